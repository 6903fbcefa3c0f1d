#include "platform/atomic_file.h"

#include "platform/disk_waits.h"
#include "platform/file_label.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/unique_fd.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace AtomicFile {
namespace {

// A temporary file is named ".mwtmp-" and twelve random letters, whatever
// the target's name: a target of 255 bytes (the longest a name can be) must
// still have a temporary name the system takes. 62^12 names make a clash
// with another writer's file a matter of retrying, not of luck.
constexpr char kTempPrefix[] = ".mwtmp-";
constexpr int kTempRandomLength = 12;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString failureText(const QString &name, const QString &detail)
{
    return u"「"_s + name + u"」を保存できませんでした（"_s + detail + u"）。"_s;
}

Result failed(const QString &name, const QString &detail)
{
    return Result::failure(failureText(name, detail), detail);
}

QByteArray temporaryName()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Two draws give the twelve letters (62^12 < 2^72): a backup names
    // tens of thousands of temporary files.
    quint64 bits[2];
    QRandomGenerator::global()->fillRange(bits);
    QByteArray name(kTempPrefix);
    for (int i = 0; i < kTempRandomLength; ++i) {
        quint64 &from = bits[i % 2];
        name += kChars[from % 62];
        from /= 62;
    }
    return name;
}

// The label of the regular file `name` in `folder`, read from the file
// itself (a link in its place carries none).
int labelOfOld(int folder, const char *name)
{
    const UniqueFd old(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    return old.valid() ? fileLabelOf(old.get()) : 0;
}

bool writeAll(int fd, const char *data, size_t left, int *error)
{
    while (left > 0) {
        const ssize_t n = systemCalls().write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

// A flush of `fd`: here, or, for long work (`step`), beside the event loop
// on a handle of its own, the work asked meanwhile whether to stop.
DiskWait flushOf(int fd, const std::function<int(int)> &call, WorkStep *step)
{
    if (step)
        return waitForDisk(::fcntl(fd, F_DUPFD_CLOEXEC, 0), call, step);
    DiskWait done;
    done.result = call(fd);
    done.error = errno;
    return done;
}

} // namespace

SystemCalls &systemCalls()
{
    static SystemCalls calls{
        [](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fdatasync(fd); },
        [](const char *from, const char *to) { return ::rename(from, to); },
        [](int fd) { return ::fsync(fd); },
        [](int fromFolder, const char *from, int toFolder, const char *to) {
            return ::renameat(fromFolder, from, toFolder, to);
        },
        [](int fd) { return ::syncfs(fd); },
    };
    return calls;
}

Stream::Stream(const QString &path, const Options &options) : m_path(path), m_options(options)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash > 0 ? path.left(slash) : (slash == 0 ? u"/"_s : u"."_s);
    m_name = path.mid(slash + 1);
    if (m_name.isEmpty() || m_name == u"."_s || m_name == u".."_s) {
        m_result = failed(path, u"ファイル名がありません"_s);
        return;
    }

    m_folderPath = QFile::encodeName(folder);
    struct stat info;
    // Inside the data root the folder is reached from the root's handle,
    // level by level, and everything after works relative to it.
    FolderHandles::Parent parent = FolderHandles::folderOf(path);
    m_belowRoot = parent.belowRoot;
    if (m_belowRoot && !parent.valid()) {
        const int error = errno;
        qCWarning(lcPlatform) << "no folder of the diary's own for" << path << errnoText(error);
        m_result = failed(m_name, error == ELOOP || error == ENOTDIR
                                      ? u"保存先のフォルダがリンクかフォルダではありません"_s
                                      : errnoText(error));
        return;
    }
    if (m_belowRoot) {
        m_dir = parent.take();
        if (!m_dir.valid()) {
            m_result = failed(m_name, errnoText(errno));
            return;
        }
    } else if (::lstat(m_folderPath.constData(), &info) != 0) {
        const int error = errno;
        qCWarning(lcPlatform) << "no folder for" << path << errnoText(error);
        m_result = failed(m_name, errnoText(error));
        return;
    }
    if (!m_belowRoot) {
        if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
            qCWarning(lcPlatform) << "folder is a link or no folder:" << folder;
            m_result = failed(m_name, u"保存先のフォルダがリンクかフォルダではありません"_s);
            return;
        }
        m_dir.reset(::open(m_folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (m_dir.get() < 0) {
            m_result = failed(m_name, errnoText(errno));
            return;
        }
    }

    // A folder in the target's place is not replaced.
    m_nativeName = QFile::encodeName(m_name);
    const bool present = ::fstatat(m_dir.get(), m_nativeName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && S_ISDIR(info.st_mode)) {
        m_result = failed(m_name, u"同じ名前のフォルダがあります"_s);
        return;
    }

    m_label = options.label;
    if (m_label < 0) {
        // The old file's label, from the folder already open.
        m_label = present && S_ISREG(info.st_mode) ? labelOfOld(m_dir.get(), m_nativeName.constData()) : 0;
    }

    for (int attempt = 0; attempt < 100 && m_file.get() < 0; ++attempt) {
        m_tempName = temporaryName();
        m_file.reset(::openat(m_dir.get(), m_tempName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (m_file.get() < 0 && errno != EEXIST)
            break;
    }
    if (m_file.get() < 0) {
        const int error = errno;
        m_tempName.clear();
        qCWarning(lcPlatform) << "cannot create a temporary file in" << folder << errnoText(error);
        m_result = failed(m_name, errnoText(error));
        return;
    }
    if (::fchmod(m_file.get(), options.mode) != 0)
        fail(errno);
}

Stream::~Stream()
{
    cancel();
}

void Stream::fail(int error)
{
    m_file.reset();
    if (!m_tempName.isEmpty())
        ::unlinkat(m_dir.get(), m_tempName.constData(), 0);
    m_tempName.clear();
    qCWarning(lcPlatform) << "writing" << m_path << "failed:" << errnoText(error);
    m_result = failed(m_name, errnoText(error));
}

bool Stream::append(const char *data, qsizetype size)
{
    if (!m_result.ok || m_file.get() < 0)
        return false;
    int error = 0;
    if (!writeAll(m_file.get(), data, size_t(size), &error)) {
        fail(error);
        return false;
    }
    return true;
}

void Stream::cancel()
{
    if (m_tempName.isEmpty())
        return;
    m_file.reset();
    ::unlinkat(m_dir.get(), m_tempName.constData(), 0);
    m_tempName.clear();
    if (m_result.ok)
        m_result = failed(m_name, u"書き込みを中止しました"_s);
}

void Stream::abandon()
{
    if (m_tempName.isEmpty())
        return;
    if (m_result.ok)
        m_result = failed(m_name, u"書き込みを中止しました"_s);
    const auto file = std::make_shared<UniqueFd>(m_file.release());
    const auto folder = std::make_shared<UniqueFd>(::fcntl(m_dir.get(), F_DUPFD_CLOEXEC, 0));
    const QByteArray name = std::exchange(m_tempName, QByteArray());
    // Only the handles and the name go along: the thread may outlive the
    // program's end, which it must find nothing of to touch.
    if (folder->valid() && startBeforeTheEnd([file, folder, name](const std::function<void()> &stepped) {
            file->reset();
            stepped();
            ::unlinkat(folder->get(), name.constData(), 0);
        }))
        return;
    file->reset();
    ::unlinkat(m_dir.get(), name.constData(), 0);
}

Result Stream::commit(WorkStep *step)
{
    if (!m_result.ok || m_file.get() < 0)
        return m_result;
    if (m_options.sync) {
        const DiskWait flushed = flushOf(m_file.get(), systemCalls().fdatasync, step);
        if (flushed.stopped) {
            m_stopped = true;
            abandon();
            return m_result;
        }
        if (flushed.result != 0) {
            fail(flushed.error);
            return m_result;
        }
    }
    Result result;
    if (m_label > 0) {
        if (const int labelError = setFileLabelOf(m_file.get(), m_label); labelError != 0) {
            result.labelLost = true;
            result.reason = u"チェックマークを保存できませんでした（"_s + errnoText(labelError) + u"）。"_s;
            qCWarning(lcPlatform) << "label lost on" << m_path << errnoText(labelError);
        }
    }
    if (::close(m_file.release()) != 0) {
        fail(errno);
        return m_result;
    }
    const int renamed = m_belowRoot ? systemCalls().renameAt(m_dir.get(), m_tempName.constData(), m_dir.get(),
                                                             m_nativeName.constData())
                                    : systemCalls().rename((m_folderPath + '/' + m_tempName).constData(),
                                                           QFile::encodeName(m_path).constData());
    if (renamed != 0) {
        fail(errno);
        return m_result;
    }
    m_tempName.clear(); // it is the target now
    const DiskWait named =
        m_options.sync ? flushOf(m_dir.get(), systemCalls().fsyncFolder, step) : DiskWait{};
    if (named.stopped) {
        // In place all the same; nothing waits to say whether on the disk.
        m_stopped = true;
        m_result = result;
        m_committed = true;
        return m_result;
    }
    if (named.result != 0) {
        // The new file is in place; only its durability is in doubt.
        const int syncError = named.error;
        qCWarning(lcPlatform) << "folder sync failed after writing" << m_path << errnoText(syncError);
        m_result = failed(m_name, errnoText(syncError));
        return m_result;
    }
    m_result = result;
    m_committed = true;
    return m_result;
}

Result write(const QString &path, const QByteArray &bytes, const Options &options)
{
    Stream stream(path, options);
    if (!stream.append(bytes))
        return stream.result();
    return stream.commit();
}

Result write(const QString &path, const std::function<bool(QIODevice &)> &produce, const Options &options)
{
    // The content is made in memory first: a producer that fails half-way
    // never touches the disk. Every file of the diary is small enough.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!produce(buffer)) {
        const qsizetype slash = path.lastIndexOf(u'/');
        return failed(path.mid(slash + 1), u"内容を作れませんでした"_s);
    }
    buffer.close();
    return write(path, bytes, options);
}

Result writeAt(int folderFd, const QByteArray &name, const QByteArray &bytes, const Options &options)
{
    // The name is decoded for a message only: a copy of thousands of files
    // pays nothing for it while every write succeeds.
    const auto shown = [&name] { return QFile::decodeName(name); };
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return failed(shown(), u"ファイル名がありません"_s);
    int label = options.label;
    if (label < 0) {
        // Carrying the old label over needs the old file; a caller that names
        // the label saves this look-up (the rename below still refuses to put
        // a file over a folder).
        struct stat info;
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(info.st_mode))
                return failed(shown(), u"同じ名前のフォルダがあります"_s);
            if (S_ISREG(info.st_mode))
                label = labelOfOld(folderFd, name.constData());
        }
    }

    QByteArray tempName;
    UniqueFd file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        tempName = temporaryName();
        file.reset(::openat(folderFd, tempName.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0) {
        const int error = errno;
        qCWarning(lcPlatform) << "cannot create a temporary file for" << shown() << errnoText(error);
        return failed(shown(), errnoText(error));
    }
    auto fail = [&](int error) {
        file.reset();
        ::unlinkat(folderFd, tempName.constData(), 0);
        qCWarning(lcPlatform) << "writing" << shown() << "failed:" << errnoText(error);
        if (error == EISDIR || error == ENOTEMPTY)
            return failed(shown(), u"同じ名前のフォルダがあります"_s);
        return failed(shown(), errnoText(error));
    };
    int error = 0;
    if ((options.mode != 0600 && ::fchmod(file.get(), options.mode) != 0))
        return fail(errno);
    if (!writeAll(file.get(), bytes.constData(), size_t(bytes.size()), &error))
        return fail(error);
    if (options.sync && systemCalls().fdatasync(file.get()) != 0)
        return fail(errno);
    Result result;
    if (label > 0) {
        if (const int labelError = setFileLabelOf(file.get(), label); labelError != 0) {
            result.labelLost = true;
            result.reason = u"チェックマークを保存できませんでした（"_s + errnoText(labelError) + u"）。"_s;
            qCWarning(lcPlatform) << "label lost on" << shown() << errnoText(labelError);
        }
    }
    if (::close(file.release()) != 0)
        return fail(errno);
    if (systemCalls().renameAt(folderFd, tempName.constData(), folderFd, name.constData()) != 0)
        return fail(errno);
    if (options.sync && systemCalls().fsyncFolder(folderFd) != 0) {
        const int syncError = errno;
        qCWarning(lcPlatform) << "folder sync failed after writing" << shown() << errnoText(syncError);
        return failed(shown(), errnoText(syncError));
    }
    return result;
}

bool isLeftover(const QString &name)
{
    // The second form is the one earlier versions used (the target's name
    // in it), still removed when such a version was killed mid-write.
    static const QRegularExpression pattern(u"^\\.mwtmp-[A-Za-z0-9]{12}$|^\\..+\\.mwtmp-[A-Za-z0-9]{6}$"_s);
    return pattern.match(name).hasMatch();
}

int removeLeftovers(const QString &folder)
{
    if (FolderHandles::isBelowRoot(folder))
        return removeLeftovers(FolderHandles::listBelowRoot(folder));
    return removeLeftovers(UniqueFd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
}

int removeLeftovers(UniqueFd dir, const std::function<bool(const QString &)> &alsoLeftover)
{
    if (dir.get() < 0)
        return 0;
    DIR *stream = ::fdopendir(::dup(dir.get()));
    if (!stream)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(stream)) {
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!isLeftover(name) && !(alsoLeftover && alsoLeftover(name)))
            continue;
        struct stat info;
        if (::fstatat(dir.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(dir.get(), entry->d_name, 0) == 0)
            ++removed;
        else
            qCWarning(lcPlatform) << "cannot remove leftover" << entry->d_name << errnoText(errno);
    }
    ::closedir(stream);
    return removed;
}

} // namespace AtomicFile
