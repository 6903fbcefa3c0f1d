#pragma once

#include "platform/calls_guard.h"
#include "platform/unique_fd.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QIODevice;
class WorkStep;

// The one way this program writes a file. The bytes go to a temporary file
// in the target's folder; every write and the final flush are checked; the
// data is synced; the temporary file is renamed over the target and the
// folder is synced. When anything fails the old file is left as it was and
// the reason comes back. A symbolic link in the target's place is replaced,
// never followed, and a target whose folder is a link is refused. A target
// inside the registered data root (FolderHandles) is reached from the
// root's handle: a link at any level below the root refuses the write.
namespace AtomicFile {

struct Options
{
    // The new file's permissions (before the umask is ignored: they are set
    // exactly).
    mode_t mode = 0600;
    // fdatasync the data before the rename and fsync the folder after it.
    // Bulk copies that the user can simply make again (a backup's files,
    // the rebuildable month lists) turn this off and sync once at the end.
    bool sync = true;
    // The check-mark label of the new file: -1 carries the old file's
    // label over, 0…7 sets it.
    int label = -1;
};

struct Result
{
    bool ok = true;
    QString reason; // why it failed, in Japanese, for the user
    // The bytes were written but the label could not go with them.
    bool labelLost = false;
    // The system's own words for what failed (for callers that word the
    // reason themselves, such as "ページを保存できませんでした（…）").
    QString detail;

    explicit operator bool() const { return ok; }
    static Result failure(const QString &why, const QString &detail = QString())
    {
        return {false, why, false, detail};
    }
};

// Writes `bytes` as the whole new content of `path`.
Result write(const QString &path, const QByteArray &bytes, const Options &options = {});

// A file written in pieces, for content too large to be made in memory
// first (an export of the whole diary). The pieces go into the temporary
// file as they come, each write checked; commit() syncs it and renames it
// over the target, as write() does. After a failed piece, a cancel() or
// when the stream goes without a commit, the temporary file is removed and
// the old file stays as it was.
class Stream
{
public:
    explicit Stream(const QString &path, const Options &options = {});
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // False (from then on) once anything failed; result() says why.
    bool append(const char *data, qsizetype size);
    bool append(const QByteArray &bytes) { return append(bytes.constData(), bytes.size()); }
    // Given the step of long work, the two flushes (of the file before the
    // rename, of the folder after it) wait beside the event loop while the
    // work is asked whether to stop (see waitForDisk). Stopped in the
    // file's flush, the write is given up as abandon() does and the old
    // file stays; stopped in the folder's, the new file is in place, only
    // perhaps not yet on the disk. stopped() tells either.
    Result commit(WorkStep *step = nullptr);
    void cancel();
    // Gives the write up without waiting for the disk: the temporary file
    // is closed and removed on a thread the program's end waits for
    // (startBeforeTheEnd), here where no thread can be had. For long work
    // a quit stops: a slow stick may hold the removal of a file of many MB.
    void abandon();
    // The outcome so far: a failure to open, write or commit.
    const Result &result() const { return m_result; }
    bool committed() const { return m_committed; }
    // The work was asked to stop during commit().
    bool stopped() const { return m_stopped; }

private:
    void fail(int error);

    QString m_path;
    QString m_name;
    Options m_options;
    QByteArray m_folderPath;
    QByteArray m_nativeName;
    bool m_belowRoot = false; // the folder was walked to from the data root's handle
    QByteArray m_tempName;    // empty when no temporary file is there
    UniqueFd m_dir;
    UniqueFd m_file;
    int m_label = 0;
    Result m_result;
    bool m_committed = false;
    bool m_stopped = false;
};

// Lets `produce` write the content into the temporary file; a false return
// (or a failed write inside) cancels and keeps the old file.
Result write(const QString &path, const std::function<bool(QIODevice &)> &produce,
             const Options &options = {});

// The same, for the entry `name` of a folder the caller holds open: no path
// is resolved again, so a copy of thousands of files costs little more than
// the writes. Used by the backup with `sync` off; the caller makes the copy
// durable once at the end (syncFileSystem).
Result writeAt(int folderFd, const QByteArray &name, const QByteArray &bytes, const Options &options = {});

// Is `name` a temporary file this writer leaves behind when it is killed
// mid-write? Such files are removed at start and never copied or exported.
bool isLeftover(const QString &name);

// Removes this writer's leftovers (regular files only) from one folder,
// and those `alsoLeftover` names (an earlier writer's), in one pass: a page
// folder of decades holds tens of thousands of names. Returns how many
// were removed.
int removeLeftovers(UniqueFd folder, const std::function<bool(const QString &)> &alsoLeftover = {});
int removeLeftovers(const QString &folder);

// The system calls the writer makes, replaceable by tests so that every
// failure path runs the same as root and as a user.
struct SystemCalls
{
    std::function<ssize_t(int fd, const void *data, size_t size)> write;
    std::function<int(int fd)> fdatasync;
    std::function<int(const char *from, const char *to)> rename;
    std::function<int(int fd)> fsyncFolder;
    std::function<int(int fromFolder, const char *from, int toFolder, const char *to)> renameAt;
    // syncfs: everything written to the file system of fd reaches the disk.
    std::function<int(int fd)> syncFileSystem;
};
// The calls in force; tests change fields and restore them with the guard.
SystemCalls &systemCalls();

using SystemCallsGuard = CallsGuardOf<SystemCalls, &systemCalls>;

} // namespace AtomicFile
