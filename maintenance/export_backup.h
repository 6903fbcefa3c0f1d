#pragma once

#include "platform/calls_guard.h"
#include "platform/date.h"
#include "platform/work_step.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

// Carrying the diary out: the pages into one text file, the whole data
// root into a backup folder. Plain file work; the windows ask for the
// target and tell the outcome.

enum class ExportKind
{
    AllPages,    // every page file
    MarkedPages, // every page file that carries a check mark
};

struct MaintenanceResult
{
    enum Status
    {
        Done,
        NothingToDo, // no diary folder, or nothing in it: no file, no notice
        Refused,     // the target lies where the copy would reach itself
        Failed,
        Stopped, // asked to stop on the way: nothing was made, nothing is told
        // Made and under its name, but the message says what the user must
        // know: items that could not be copied, or a name that may not be
        // on the disk yet.
        DoneWithWarning,
    };
    Status status = Done;
    QString message; // why, for Refused, Failed and DoneWithWarning
    bool ok() const { return status == Done; }
};

// The export's text of one page: its date line and its stored text with one
// CR appended, each line ending with CR.
QByteArray exportRecord(const QString &pageName, const QByteArray &storedText);

// Writes the qualifying pages of diaryFolder, in name order, to target
// through the atomic writer (mode 0600; the old file stays whole when
// anything fails). Only page files count: folders, links and anything not
// named like a page are passed over. A target inside dataRoot (or, when
// none is given, inside diaryFolder) is refused: an export must never
// replace a file of the diary's own. Asked by `step` to stop, it stops
// between pages, or in the flush of the file, and its temporary file goes
// beside the event loop: the old target stays. The flushes wait beside the
// event loop while `step` is asked; stopped in the flush of the folder
// after the rename, the export is there (Done).
MaintenanceResult exportPages(const QString &diaryFolder, const QString &target, ExportKind kind,
                              const QString &dataRoot = QString(), WorkStep *step = nullptr);

// The default name of a backup folder made on that day.
QString backupDefaultName(const Date &today);

// The hidden name a new backup copy of `stem` made by process `pid` of this
// machine has while it is made: "." stem "." host "." pid "-" attempt
// ".partial", the host being hostMarkOf() this machine's name.
QByteArray hiddenBackupName(const QByteArray &stem, qint64 pid, int attempt);

// A machine's mark in those names: its host name with ASCII letters,
// digits and '-' as they are and every other byte percent-encoded ("%2E"),
// so distinct names give distinct marks, none holding a '.'; "localhost"
// for a machine without a name.
QByteArray hostMarkOf(const QByteArray &hostName);

// Copies the tree of dataRoot into target. A missing target is made under a
// hidden name beside it (hiddenBackupName() of its name, or of
// "morrowleaf-backup" where that name would be too long) and given its name
// only once it is synced; an existing folder receives the items, files of
// the same name replaced, each whole. Asked by `step` to stop, the copy
// stops between files, and the wait for the disk's closing sync stops at
// once: nothing appears under the target's name, and a folder it made is
// removed beside the event loop (see startBeforeTheEnd). Before it starts,
// the hidden folders that backups of this machine, for any target, left
// beside the target when their process was killed are removed: those of
// processes that no longer run, each file a step of the work, which stops
// there when asked and leaves the rest for the next backup. A copy that
// failed is removed the same way; stopped, the rest goes beside the event
// loop and nothing is told.
// A data root that is itself a link is copied through it; links inside it
// are neither followed nor copied. Files are made 0600 and folders 0700,
// check marks travel with the files, and the writers' temporary leftovers
// stay behind. The copy is made durable once, at the end, before success is
// reported. A target that is the data root or lies inside it is refused.
// Items that could not be copied are listed, and the copy of the rest is
// kept under the target's name (DoneWithWarning). When the copy cannot be
// given its name it is removed, and the message says that no backup was
// made, and where a hidden folder stays if it could not be removed.
MaintenanceResult backupTree(const QString &dataRoot, const QString &target, WorkStep *step = nullptr);

// The calls the backup makes on the target's folder, replaceable by tests so
// that a failing rename, folder sync or removal runs the same as root.
struct BackupCalls
{
    // Gives the finished copy the target's name, only while it is free.
    std::function<int(int folder, const char *from, const char *to)> renameNoReplace;
    // Makes the new name durable.
    std::function<int(int folder)> fsyncFolder;
    // Removes a file of the unfinished copy (thousands of them, which a
    // slow disk may take minutes to remove).
    std::function<int(int folder, const char *name)> removeFile;
    // Removes an emptied folder of the unfinished copy.
    std::function<int(int folder, const char *name)> removeFolder;
};
BackupCalls &backupCalls();

using BackupCallsGuard = CallsGuardOf<BackupCalls, &backupCalls>;

// The recursive copy behind the backup (also used to bring colour sets
// over): copies source (file or folder) to target, the same way. Each item
// that failed is appended to failures as a path. Nothing is synced here.
void DoBackUp(const QString &source, const QString &target, QStringList *failures);

// True when path is root itself or lies inside it (compared after
// resolving links of the existing part, so "a/../Main/x" is inside too).
bool isInsideFolder(const QString &path, const QString &root);
