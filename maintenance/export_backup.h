#pragma once

#include "platform/date.h"

#include <QString>
#include <QStringList>

// Carrying the diary out: the pages into one text file, the whole data
// root into a backup folder. Plain file work; the windows ask for the
// target and tell the outcome.

// The date form of the export's date lines and of the statistics window.
QString shortDateText(const Date &date);

enum class ExportKind {
    AllPages,    // every item whose name is a page name
    MarkedPages, // every regular file that carries a check mark
};

struct MaintenanceResult
{
    enum Status {
        Done,
        NothingToDo, // no diary folder, or nothing in it: no file, no notice
        Refused,     // the target lies where the copy would reach itself
        Failed,
    };
    Status status = Done;
    QString message; // why, for Refused and Failed
    bool ok() const { return status == Done; }
};

// The export's text of one page: its date line and its stored text with one
// CR appended, each line ending with CR.
QByteArray exportRecord(const QString &pageName, const QByteArray &storedText);

// Writes the qualifying pages of diaryFolder, in name order, to target
// (replaced atomically). A target inside diaryFolder is refused.
MaintenanceResult exportPages(const QString &diaryFolder, const QString &target, ExportKind kind);

// The default name of a backup folder made on that day.
QString backupDefaultName(const Date &today);

// Copies the tree of dataRoot into target (created when missing; an
// existing folder receives the items, files of the same name replaced).
// Symbolic links are neither followed nor copied. Check marks travel with
// the files. A target that is the data root or lies inside it is refused;
// every folder, file and mark that could not be made is reported.
MaintenanceResult backupTree(const QString &dataRoot, const QString &target);

// The recursive copy behind the backup (also used to bring colour sets
// over): copies source (file or folder) to target. Each item that failed
// is appended to failures as a path.
void DoBackUp(const QString &source, const QString &target, QStringList *failures);

// True when path is root itself or lies inside it (compared after
// resolving links of the existing part, so "a/../Main/x" is inside too).
bool isInsideFolder(const QString &path, const QString &root);
