#include "maintenance/export_backup.h"

#include "app/page_names.h"
#include "app/startup_files.h"
#include "diary/page_folder.h"
#include "platform/atomic_file.h"
#include "platform/disk_waits.h"
#include "platform/file_label.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/quit_signals.h"
#include "platform/regular_file.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Resolves the deepest existing ancestor through its links, then appends
// the rest, so a target that does not exist yet still compares truly.
QString canonicalOf(const QString &path)
{
    QString rest;
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The page writer's temporary copy of a page, ".YYYYMMDD.XXXXXX", left
// behind when the program was killed mid-save.
bool isPageTemporary(const char *name)
{
    if (name[0] != '.')
        return false;
    for (int i = 1; i <= 8; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    if (name[9] != '.')
        return false;
    int n = 0;
    for (const char *c = name + 10; *c; ++c, ++n)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')))
            return false;
    return n == 6;
}

// A half-written file of one of the program's writers, or the running
// copy's lock: never copied.
bool isWritersLeftover(const char *name)
{
    return name[0] == '.' && (isPageTemporary(name) || AtomicFile::isLeftover(QFile::decodeName(name)) ||
                              std::strcmp(name, StartupFiles::kDataRootLockName) == 0);
}

int labelOf(int fd)
{
    char value[8];
    const ssize_t n = ::fgetxattr(fd, fileLabelAttribute().constData(), value, sizeof value);
    return n == 1 && value[0] >= '0' && value[0] <= '7' ? value[0] - '0' : 0;
}

// Copies folders through open handles: each entry is opened relative to
// its folder, never through a link, and each file is written by the atomic
// writer without a sync of its own (the whole copy is synced once).
class TreeCopy
{
public:
    explicit TreeCopy(QStringList *failures, WorkStep *step = nullptr) : m_failures(failures), m_step(step) {}

    // Asked to stop: no further item is copied.
    bool stopped() const { return m_stopped; }

    // Each item is listed with the system's words for what went wrong, so a
    // full or read-only target says so.
    void failed(const QString &path, const QString &why)
    {
        qCWarning(lcMaintenance) << "backup:" << path << why;
        m_failures->append(why.isEmpty() ? path : path + u"（"_s + why + u"）"_s);
    }

    // Makes `name` a folder inside `parent` (or uses the one there) and
    // opens it; -1 after a failure, which is recorded.
    int makeFolder(int parent, const char *name, const QString &shown)
    {
        if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
            failed(shown, errnoText(errno));
            return -1;
        }
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            failed(shown, errnoText(errno));
        return fd;
    }

    // The path shown in a failure, made only when something failed.
    static QString itemPath(const QString &folder, const char *name)
    {
        return folder + u'/' + QFile::decodeName(name);
    }

    void copyFile(int from, int to, const char *name, const QString &folderShown)
    {
        UniqueFd source(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (source.get() < 0 || !readOpenRegularFile(source.get(), m_buffer)) {
            const int error = errno;
            failed(itemPath(folderShown, name), errnoText(error));
            return;
        }
        AtomicFile::Options options;
        options.mode = 0600;
        options.sync = false;
        options.label = labelOf(source.get());
        const AtomicFile::Result result = AtomicFile::writeAt(
            to, QByteArray::fromRawData(name, qsizetype(std::strlen(name))), m_buffer, options);
        if (!result.ok || result.labelLost)
            failed(itemPath(folderShown, name), result.detail.isEmpty() ? result.reason : result.detail);
    }

    // False when the folder could not be listed (and nothing was copied).
    bool copyFolder(int from, int to, const QString &shown)
    {
        const int listFd = ::dup(from);
        DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
        if (!dir) {
            if (listFd >= 0)
                ::close(listFd);
            failed(shown, errnoText(errno));
            return false;
        }
        while (const struct dirent *entry = ::readdir(dir)) {
            if (m_stopped || (m_step && m_step->stopRequested())) {
                m_stopped = true;
                break;
            }
            const char *name = entry->d_name;
            if ((name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) ||
                isWritersLeftover(name))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(from, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    const int error = errno;
                    failed(itemPath(shown, name), errnoText(error));
                    continue;
                }
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
            if (type == DT_DIR) {
                const QString itemShown = itemPath(shown, name);
                UniqueFd sub(::openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (sub.get() < 0) {
                    failed(itemShown, errnoText(errno));
                    continue;
                }
                UniqueFd target(makeFolder(to, name, itemShown));
                if (target.get() >= 0)
                    copyFolder(sub.get(), target.get(), itemShown);
            } else if (type == DT_REG) {
                copyFile(from, to, name, shown);
            }
            // Links, sockets and the like are neither followed nor copied.
        }
        ::closedir(dir);
        return true;
    }

private:
    QStringList *m_failures;
    WorkStep *m_step;
    bool m_stopped = false;
    QByteArray m_buffer;
};

// Opens a source for the copy: the data root may itself be a link (a diary
// kept on another disk), which is followed; what lies inside it never is.
int openSource(const QString &path)
{
    // The running diary's own root, and all inside it, from the root's
    // handle.
    if (FolderHandles::isBelowRoot(path))
        return FolderHandles::openFileBelowRoot(path, O_RDONLY | O_NONBLOCK).release();
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Creates the target folder (its parents are the user's) or takes the one
// there; a link in its place is not followed.
int openTargetFolder(const QString &target, QStringList *failures)
{
    const QByteArray native = QFile::encodeName(target);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        failures->append(target + u"（"_s + errnoText(error) + u"）"_s);
        return -1;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        failures->append(target + u"（"_s + errnoText(error) + u"）"_s);
    }
    return fd;
}

// Writes the copies back while they are made: a thread asks the target's
// file system to sync every 200 ms, so the closing sync, whose success is
// what the user is told, finds little left to write. These syncs only save
// time; their own failures mean nothing, and a backup without a thread for
// them goes on without them.
class SyncAlong
{
public:
    // `folder`: any folder on the target's file system; it is not kept.
    explicit SyncAlong(int folder)
    {
        auto state = std::make_shared<State>();
        state->fd.reset(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (state->fd.valid() && startDetached([state] { state->run(); }))
            m_state = std::move(state);
    }
    ~SyncAlong() { stop(); }
    SyncAlong(const SyncAlong &) = delete;
    SyncAlong &operator=(const SyncAlong &) = delete;

    // Tells the thread to end, without waiting for it: it may be inside a
    // sync that a slow disk holds for seconds, and it ends once that is
    // over.
    void stop()
    {
        if (!m_state)
            return;
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->stop = true;
        }
        m_state->wake.notify_all();
        m_state.reset();
    }

private:
    struct State
    {
        UniqueFd fd;
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;

        void run()
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop; })) {
                lock.unlock();
                ::syncfs(fd.get());
                lock.lock();
            }
        }
    };
    std::shared_ptr<State> m_state;
};

// How the removal of a folder with all it holds ended.
enum class Removal
{
    Done,
    Stays,   // the folder could not be removed (errno says why)
    Stopped, // asked to stop between items: the rest stays for later
};

// Removes the folder `name` inside `parent` with all it holds, from
// handles and never through a link: a backup's unfinished copy, or one a
// killed backup left. `goOn` is asked before each item goes. It says
// nothing itself: it may run on a thread that the program's end does not
// wait for, where the program's logging may be gone.
Removal removeTreeAt(int parent, const char *name, const BackupCalls &calls,
                     const std::function<bool()> &goOn)
{
    UniqueFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() >= 0) {
        const int listFd = ::dup(folder.get());
        if (DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd)) {
            std::vector<std::pair<std::string, bool>> entries;
            while (const struct dirent *entry = ::readdir(dir)) {
                const char *n = entry->d_name;
                if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                    continue;
                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat info;
                    isFolder =
                        ::fstatat(folder.get(), n, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
                }
                entries.emplace_back(n, isFolder);
            }
            ::closedir(dir);
            for (const auto &[entryName, isFolder] : entries) {
                if (!goOn())
                    return Removal::Stopped;
                if (!isFolder)
                    calls.removeFile(folder.get(), entryName.c_str());
                else if (removeTreeAt(folder.get(), entryName.c_str(), calls, goOn) == Removal::Stopped)
                    return Removal::Stopped;
            }
        } else if (listFd >= 0) {
            ::close(listFd);
        }
    }
    if (calls.removeFolder(parent, name) == 0 || errno == ENOENT)
        return Removal::Done;
    return Removal::Stays;
}

// The same, on the event loop's thread, for long work: each item is a
// step of the work, which is asked whether to stop. A folder that stays is
// logged.
Removal removeTreeFor(WorkStep *step, int parent, const char *name)
{
    const Removal removal = removeTreeAt(parent, name, backupCalls(), [step] {
        renewQuitGrace();
        return !(step && step->stopRequested());
    });
    if (removal == Removal::Stays)
        qCWarning(lcMaintenance) << "backup: the hidden copy" << name << "stays:" << errnoText(errno);
    return removal;
}

// Removes the unfinished copy of the backup a quit stopped: beside the
// event loop, so the quit saves the page and the settings before anything
// waits on a slow disk, and the program sees the removal to its end before
// it ends. Where no thread can be had, here and now, each item removed a
// step of the unwinding.
void removeStoppedCopy(int parent, const QByteArray &name)
{
    const auto folder = std::make_shared<UniqueFd>(::fcntl(parent, F_DUPFD_CLOEXEC, 0));
    const BackupCalls calls = backupCalls();
    if (folder->valid() && startBeforeTheEnd([folder, name, calls](const std::function<void()> &stepped) {
            removeTreeAt(folder->get(), name.constData(), calls, [&stepped] {
                stepped();
                return true;
            });
        }))
        return;
    removeTreeFor(nullptr, parent, name.constData());
}

// A hidden name of the backups too long to be named after their target.
constexpr char kShortStem[] = "morrowleaf-backup";

// This machine's mark in the hidden names (see hostMarkOf()).
QByteArray hostMark()
{
    char host[256] = {};
    return hostMarkOf(::gethostname(host, sizeof host - 1) == 0 ? QByteArray(host) : QByteArray());
}

// A decimal number as hiddenBackupName() writes it (no sign, no leading
// zero) and no greater than `limit`.
bool isNumber(std::string_view digits, qulonglong limit, qulonglong *value)
{
    if (digits.empty() || (digits[0] == '0' && digits.size() > 1))
        return false;
    qulonglong n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + qulonglong(c - '0');
        if (n > limit)
            return false;
    }
    *value = n;
    return true;
}

// The process that made `name` on the machine of `host`, when `name` is
// exactly a hidden name a backup gives a new copy there, for any target;
// 0 otherwise. Read from the end, as the target's name may hold anything.
pid_t partialMaker(std::string_view name, std::string_view host)
{
    constexpr std::string_view suffix = ".partial";
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(suffix))
        return 0;
    name.remove_suffix(suffix.size());
    const std::size_t dash = name.rfind('-');
    qulonglong attempt = 0;
    if (dash == std::string_view::npos || !isNumber(name.substr(dash + 1), 1000000, &attempt))
        return 0;
    name = name.substr(0, dash);
    const std::size_t dot = name.rfind('.');
    qulonglong pid = 0;
    if (dot == std::string_view::npos || !isNumber(name.substr(dot + 1), 0x7fffffff, &pid) || pid == 0)
        return 0;
    name = name.substr(0, dot); // "." stem "." host
    if (!name.ends_with(host))
        return 0;
    name.remove_suffix(host.size());
    if (name.size() < 3 || !name.ends_with('.'))
        return 0; // a stem of one byte at least
    return pid_t(pid);
}

// Removes the hidden copies that backups of this machine left in `parent`
// when their process was killed, whatever their target: only folders of
// this user under exactly such a name, and only when their process no
// longer runs. A process that runs (this one, or another that took the
// number again) keeps its folder, and so does every copy another machine
// made in a folder both share: its process numbers mean nothing here.
// Each file removed is a step of the backup's work: asked to stop, the
// sweep leaves the rest for the next backup and says false.
bool removeKilledPartials(int parent, WorkStep *step)
{
    const int listFd = ::dup(parent);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return true;
    }
    std::vector<std::string> stale;
    const QByteArray host = hostMark();
    const std::string_view ours(host.constData(), std::size_t(host.size()));
    while (const struct dirent *entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        const pid_t maker = partialMaker(entry->d_name, ours);
        if (maker == 0 || maker == ::getpid() || ::kill(maker, 0) == 0 || errno != ESRCH)
            continue;
        stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string &name : stale) {
        struct stat info;
        if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        qCInfo(lcMaintenance) << "backup: removing the copy a killed backup left:" << name.c_str();
        if (removeTreeFor(step, parent, name.c_str()) == Removal::Stopped)
            return false;
    }
    return true;
}

void copyInto(int source, const QString &sourcePath, const QString &target, QStringList *failures)
{
    TreeCopy copy(failures);
    struct stat info;
    if (::fstat(source, &info) != 0) {
        copy.failed(sourcePath, errnoText(errno));
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        UniqueFd to(openTargetFolder(target, failures));
        if (to.get() >= 0)
            copy.copyFolder(source, to.get(), target);
        return;
    }
    if (!S_ISREG(info.st_mode))
        return;
    // A single file: copied into the target's folder under the target's name.
    const QFileInfo t(target);
    UniqueFd folder(
        ::open(QFile::encodeName(t.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        copy.failed(target, errnoText(errno));
        return;
    }
    QByteArray bytes;
    if (!readOpenRegularFile(source, bytes)) {
        copy.failed(target, errnoText(errno));
        return;
    }
    AtomicFile::Options options;
    options.sync = false;
    options.label = labelOf(source);
    const AtomicFile::Result result =
        AtomicFile::writeAt(folder.get(), QFile::encodeName(t.fileName()), bytes, options);
    if (!result.ok || result.labelLost)
        copy.failed(target, result.detail.isEmpty() ? result.reason : result.detail);
}

// What the export gathers before each write: large enough that the writes
// cost little beside the reads, small enough to stay in the cache.
constexpr qsizetype kExportChunk = 256 * 1024;

// The date line of the export: the system's short date of the page's day
// and its CR.
QByteArray dateLine(const Date &day)
{
    QByteArray line = systemShortDate(day).toUtf8();
    line += '\r';
    return line;
}

} // namespace

bool isInsideFolder(const QString &path, const QString &root)
{
    const QString p = canonicalOf(path);
    const QString r = canonicalOf(root);
    return p == r || p.startsWith(r + u'/');
}

QByteArray exportRecord(const QString &pageName, const QByteArray &storedText)
{
    QByteArray out = dateLine(Get8KetaToDate(pageName));
    out += storedText;
    out += "\r\r";
    return out;
}

MaintenanceResult exportPages(const QString &diaryFolder, const QString &target, ExportKind kind,
                              const QString &dataRoot, WorkStep *step)
{
    const PageFolder folder(diaryFolder);
    int items = 0;
    const std::vector<int> pages = folder.pages(&items);
    if (!folder.isOpen() || items == 0 || QFileInfo(diaryFolder).isSymLink())
        return {MaintenanceResult::NothingToDo, {}};
    if (isInsideFolder(target, dataRoot.isEmpty() ? diaryFolder : dataRoot))
        return {MaintenanceResult::Refused, dataRoot.isEmpty() ? u"日記帳フォルダの中には書き出せません。"_s
                                                               : u"データフォルダの中には書き出せません。"_s};

    // The export goes out in pieces of a bounded buffer used again and
    // again: the memory it takes is the same for a year as for forty, and
    // no run touches fresh memory for the whole export.
    AtomicFile::Options options;
    options.mode = 0600;
    options.label = 0;
    AtomicFile::Stream out(target, options);
    if (!out.result().ok)
        return {MaintenanceResult::Failed, out.result().reason};
    QByteArray chunk;
    chunk.reserve(kExportChunk + 64);
    QByteArray text;
    QStringList unread;
    // A checked page's mark and text come through one open file; an
    // unchecked one is opened for its mark and its text is not read.
    const auto take = [&](int number) {
        if (kind == ExportKind::MarkedPages)
            return folder.readIfMarked(number, text);
        return folder.read(number, text) ? PageFolder::Marked::Read : PageFolder::Marked::Unreadable;
    };
    const int total = int(pages.size());
    int done = 0;
    for (const int number : pages) {
        // A stop leaves the old target as it was: the stream's temporary
        // file goes, beside the event loop.
        if (stopAt(step, ++done, total)) {
            out.abandon();
            return {MaintenanceResult::Stopped, {}};
        }
        const PageFolder::Marked taken = take(number);
        if (taken == PageFolder::Marked::No)
            continue;
        if (taken == PageFolder::Marked::Unreadable) {
            unread << PageNumber::toName(number);
            continue;
        }
        if (!unread.isEmpty())
            continue; // the export fails: the rest is only read for the list
        chunk += dateLine(PageNumber::toDate(number));
        // A page larger than the buffer goes out on its own.
        if (chunk.size() + text.size() + 2 > kExportChunk) {
            if (!out.append(chunk) || !out.append(text))
                break;
            chunk.resize(0);
        } else {
            chunk += text;
        }
        chunk += "\r\r";
        if (chunk.size() >= kExportChunk) {
            if (!out.append(chunk))
                break;
            chunk.resize(0);
        }
    }
    if (!unread.isEmpty()) {
        out.abandon();
        return {MaintenanceResult::Failed, u"読めないページがありました: "_s + unread.join(u", "_s)};
    }
    if (out.result().ok)
        out.append(chunk);
    // The flushes of an export of many MB to a USB stick take seconds: the
    // work is asked meanwhile whether to stop. Stopped before the rename,
    // the old target stays; after it, the export is there, only perhaps
    // not yet on the disk, as with a backup's name.
    const AtomicFile::Result written = out.commit(step);
    if (!written.ok)
        return {out.stopped() ? MaintenanceResult::Stopped : MaintenanceResult::Failed, written.reason};
    return {};
}

QByteArray hostMarkOf(const QByteArray &hostName)
{
    if (hostName.isEmpty())
        return QByteArray("localhost");
    // Percent-encoded, not made '_': "my.pc" and "my_pc" are two machines
    // that may share a folder, and each would sweep what the other makes.
    // No '.' in the mark: it is read back from the end of a name whatever
    // the target's name holds, and one machine's mark never ends another's.
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray mark;
    mark.reserve(hostName.size());
    for (const char c : hostName) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            mark += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            mark += '%';
            mark += kHex[byte >> 4];
            mark += kHex[byte & 0xF];
        }
    }
    return mark;
}

QByteArray hiddenBackupName(const QByteArray &stem, qint64 pid, int attempt)
{
    return '.' + stem + '.' + hostMark() + '.' + QByteArray::number(pid) + '-' + QByteArray::number(attempt) +
           ".partial";
}

QString backupDefaultName(const Date &today)
{
    return u"バックアップ("_s + GetDate8Keta(today) + u')';
}

void DoBackUp(const QString &source, const QString &target, QStringList *failures)
{
    struct stat info;
    // A link given as the source is followed only when it is the root of
    // the copy's caller's choosing; here a link source is passed over.
    if (FolderHandles::statBelowRoot(source, &info) != 0 || S_ISLNK(info.st_mode))
        return;
    UniqueFd from(openSource(source));
    if (from.get() < 0) {
        failures->append(target);
        return;
    }
    copyInto(from.get(), source, target, failures);
}

BackupCalls &backupCalls()
{
    static BackupCalls calls{
        [](int folder, const char *from, const char *to) {
            const int renamed = ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
            if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) // a file system without the flag
                return ::renameat(folder, from, folder, to);
            return renamed;
        },
        [](int folder) { return ::fsync(folder); },
        [](int folder, const char *name) { return ::unlinkat(folder, name, 0); },
        [](int folder, const char *name) { return ::unlinkat(folder, name, AT_REMOVEDIR); },
    };
    return calls;
}

MaintenanceResult backupTree(const QString &dataRoot, const QString &target, WorkStep *step)
{
    if (isInsideFolder(target, dataRoot))
        return {MaintenanceResult::Refused, u"データフォルダの中にはバックアップできません。"_s};
    QStringList failures;
    UniqueFd root(openSource(dataRoot));
    struct stat info;
    if (root.get() < 0 || ::fstat(root.get(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {MaintenanceResult::Failed, u"データフォルダを読めませんでした。"_s};

    const QFileInfo targetInfo(target);
    UniqueFd parent(
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.get() < 0) {
        const int error = errno;
        return {MaintenanceResult::Failed, target + u"（"_s + errnoText(error) + u"）"_s};
    }
    const QByteArray finalName = QFile::encodeName(targetInfo.fileName());
    if (!removeKilledPartials(parent.get(), step))
        return {MaintenanceResult::Stopped, {}};
    struct stat existing;
    const bool intoExisting =
        ::fstatat(parent.get(), finalName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    // A new backup is made under a hidden name of its own beside the
    // target, so nothing under the target's name is ever a part copy. A
    // target name near the longest a name can be leaves no room for the
    // hidden name's additions: that backup takes a short one.
    QByteArray madeName = finalName;
    if (!intoExisting) {
        QByteArray stem = finalName;
        for (int attempt = 0;; ++attempt) {
            madeName = hiddenBackupName(stem, ::getpid(), attempt);
            if (::mkdirat(parent.get(), madeName.constData(), 0700) == 0)
                break;
            if (errno == ENAMETOOLONG && stem != kShortStem) {
                stem = kShortStem;
                attempt = -1;
                continue;
            }
            if (errno != EEXIST || attempt >= 100) {
                const int error = errno;
                return {MaintenanceResult::Failed, target + u"（"_s + errnoText(error) + u"）"_s};
            }
        }
    }
    // Stopped: the quit that asked for it is answered before the copy made
    // so far goes, which may take a slow disk minutes.
    const auto stopped = [&]() -> MaintenanceResult {
        if (!intoExisting)
            removeStoppedCopy(parent.get(), madeName);
        return {MaintenanceResult::Stopped, {}};
    };
    // A failure after the copy was made: the copy goes, and the notice says
    // why, and where the hidden folder stays when it cannot be removed. The
    // removal is long work like the copy: stopped, the rest goes beside the
    // event loop, and nothing is told.
    const auto failedDropping = [&](const QString &why) -> MaintenanceResult {
        if (intoExisting)
            return {MaintenanceResult::Failed, why};
        switch (removeTreeFor(step, parent.get(), madeName.constData())) {
        case Removal::Done:
            return {MaintenanceResult::Failed, why};
        case Removal::Stopped:
            return stopped();
        case Removal::Stays:
            break;
        }
        return {MaintenanceResult::Failed,
                why + u"\n隠しフォルダ「%1」が残っています。不要なら削除してください。"_s.arg(
                          targetInfo.absolutePath() + u'/' + QFile::decodeName(madeName))};
    };
    bool complete = true;
    bool listed = false;
    {
        SyncAlong syncing(parent.get());
        TreeCopy copy(&failures, step);
        UniqueFd to(intoExisting ? UniqueFd(openTargetFolder(target, &failures))
                                 : UniqueFd(::openat(parent.get(), madeName.constData(),
                                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
        if (to.get() < 0) {
            if (failures.isEmpty())
                copy.failed(target, errnoText(errno));
        } else {
            listed = copy.copyFolder(root.get(), to.get(), target);
            complete = !copy.stopped();
        }
    }
    if (!complete)
        return stopped();
    const QString notCopied =
        u"コピーできなかった項目があります（%1件）:\n"_s.arg(failures.size()) + failures.join(u'\n');
    // Nothing was copied: there is no backup to keep.
    if (!listed)
        return failedDropping(notCopied);
    // The copies were written without a sync each: one sync of the target's
    // file system makes them durable before they take the target's name and
    // the user is told they are there. A slow disk takes seconds over it,
    // a hung one for ever: the work is asked meanwhile whether to stop.
    const DiskWait sync = waitForDisk(
        ::openat(parent.get(), madeName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
        AtomicFile::systemCalls().syncFileSystem, step);
    if (sync.stopped)
        return stopped();
    if (sync.result != 0) {
        const int error = sync.error;
        qCWarning(lcMaintenance) << "backup: sync of" << target << "failed:" << errnoText(error);
        return failedDropping(u"バックアップをディスクに書き込めませんでした（"_s + errnoText(error) +
                              u"）。"_s);
    }
    // A backup short of some items is still kept: the rest of the diary is
    // there, and the notice lists what is missing.
    QString warning = failures.isEmpty() ? QString() : u"バックアップを作りましたが、"_s + notCopied;
    if (!intoExisting) {
        // The name is taken only when still free: a folder made there
        // meanwhile is not replaced.
        if (backupCalls().renameNoReplace(parent.get(), madeName.constData(), finalName.constData()) != 0) {
            const int error = errno;
            qCWarning(lcMaintenance) << "backup: the copy could not take its name" << target
                                     << errnoText(error);
            return failedDropping(
                u"バックアップは作られていません。できあがったコピーを「%1」として置けませんでした（%2）。"_s
                    .arg(target, errnoText(error)));
        }
        // The complete copy has its name; the name itself is made durable
        // before success is told. Where that fails, the backup is there
        // all the same, only perhaps not yet on the disk. Stopped while the
        // disk takes its time, it is there as well, and nothing is told.
        const DiskWait named =
            waitForDisk(::fcntl(parent.get(), F_DUPFD_CLOEXEC, 0), backupCalls().fsyncFolder, step);
        if (!named.stopped && named.result != 0) {
            const int error = named.error;
            qCWarning(lcMaintenance) << "backup: sync of the folder of" << target
                                     << "failed:" << errnoText(error);
            warning =
                warning.isEmpty()
                    ? u"バックアップを作りましたが、まだディスクに書き込まれていないおそれがあります（%1）。"_s
                          .arg(errnoText(error))
                    : warning + u"\nまた、まだディスクに書き込まれていないおそれがあります（%1）。"_s.arg(
                                    errnoText(error));
        }
    }
    if (!warning.isEmpty())
        return {MaintenanceResult::DoneWithWarning, warning};
    return {};
}
