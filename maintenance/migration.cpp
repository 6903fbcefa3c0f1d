/*
 * Carries a predecessor's diary into this program: it checks the old folder, converts old pages
 * into dated page files, and takes over the password and colour sets. PageConverter gets each old
 * page through forEachPage and writes it without sync, with its mark as the file's label. It
 * remembers for each page number whether that page was marked, and joins a second page of the same
 * day onto the first. finish must follow to sync the diary folder once. A note file in the data
 * folder marks a migration under way; problems and failures are gathered as lines for the user.
 */
#include "maintenance/migration.h"

#include "app/page_names.h"
#include "app/startup_files.h"
#include "colours/colour_set_file.h"
#include "diary/page_file.h"
#include "maintenance/pass_file.h"
#include "platform/atomic_file.h"
#include "platform/disk_waits.h"
#include "platform/folder_handles.h"
#include "platform/shift_jis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcMigration, "morrowleaf.maintenance.migration")

namespace Migration {

namespace {

bool entryExists(const QString &path)
{
    struct stat info;
    return FolderHandles::statBelowRoot(path, &info) == 0;
}

// A regular file read whole, never through a link, at most `limit` bytes.
std::optional<QByteArray> readSmallFile(const QString &path, qsizetype limit)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO; the fstat below then turns away anything
    // but a regular file.
    const int fd = FolderHandles::openFileBelowRoot(path, O_RDONLY | O_NONBLOCK).release();
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info;
    std::optional<QByteArray> result;
    // The read asks for limit+1 bytes, so a file that grew after fstat is still caught: with limit
    // 4096, a file now 5000 bytes reads 4097 and is rejected.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limit &&
        file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QByteArray bytes = file.read(limit + 1);
        if (bytes.size() <= limit && file.error() == QFileDevice::NoError)
            result = std::move(bytes);
        // Once QFile holds the fd with AutoCloseHandle it closes it, so only the other path closes
        // it by hand.
        return result;
    }
    ::close(fd);
    return result;
}

constexpr char kCr = '\r';

} // namespace

FolderCheck checkPredecessor(const QString &predecessorFolder)
{
    const QDir p(predecessorFolder);
    // Data is checked before Diary, so a folder lacking both gives NoData.
    if (!entryExists(p.filePath(u"Data"_s)))
        return FolderCheck::NoData;
    if (!entryExists(p.filePath(u"Diary"_s)))
        return FolderCheck::NoDiary;
    return FolderCheck::Ok;
}

namespace {

QString notePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(StartupFiles::kMigrationNoteName));
}

} // namespace

AtomicFile::Result noteUnderWay(const QString &dataFolder)
{
    // Read by no program, only seen by a user who looks into Data.
    return AtomicFile::write(notePath(dataFolder),
                             u"Fennelbrook からのデータ引き継ぎ処理の途中です。\n"_s.toUtf8());
}

bool isUnderWay(const QString &dataFolder)
{
    struct stat info;
    // Only a regular file counts as the note; a folder of that name does not.
    return FolderHandles::statBelowRoot(notePath(dataFolder), &info) == 0 && S_ISREG(info.st_mode);
}

void clearUnderWay(const QString &dataFolder)
{
    if (FolderHandles::removeBelowRoot(notePath(dataFolder)) != 0) {
        // A note already gone (ENOENT) is not worth a warning.
        if (errno != ENOENT)
            qCWarning(lcMigration) << "the migration's note stays" << std::strerror(errno);
        return;
    }
    // Gone for good: a note back after a power cut would offer the
    // migration again over a diary written since.
    const UniqueFd folder = FolderHandles::listBelowRoot(dataFolder);
    if (!folder.valid() || ::fsync(folder.get()) != 0)
        qCWarning(lcMigration) << "the removal of the migration's note is not synced" << std::strerror(errno);
}

QByteArray pageBytes(const OldPage &page, const Options &options)
{
    QString header;
    // Header lines come only from the fork: a page without one gets just its text, even with both
    // options on.
    if (page.hasFork) {
        if (options.weather) {
            const int code = ValueOfText(QString::fromLatin1(page.weather));
            header += u"【天気："_s + GetTenkiTxt(code) + u"】"_s + QChar(u'\r');
        }
        if (options.title) {
            QString title = SSjisToUtf8(page.title);
            // An empty title still gets a line, with a placeholder word.
            if (title.isEmpty())
                title = u"なし"_s;
            header += u"【タイトル："_s + title + u"】"_s + QChar(u'\r');
        }
    }
    return (header + SSjisToUtf8(page.text)).toUtf8();
}

bool isMarked(const OldPage &page)
{
    // Marked only when a fork exists and its mark field is exactly "1".
    return page.hasFork && page.mark == "1";
}

PageConverter::PageConverter(OldDiary &old, const QString &diaryFolder, const Options &options)
    : m_old(old), m_diary(diaryFolder), m_options(options)
{
}

void PageConverter::convertItem(const QString &item)
{
    m_old.forEachPage(item, [this](const OldPage &page) { convertPage(page); });
}

void PageConverter::convertPage(const OldPage &page)
{
    // The problem is recorded even when the page is still readable and converted below.
    if (!page.problem.isEmpty())
        m_problems << page.place + u"："_s + page.problem;
    if (!page.readable)
        return;

    // The file name comes from the page number through its date, so two pages with the same number
    // reach the same file, which is the case the merge below handles.
    const QString name = GetDate8Keta(OldDiary::dateOfPage(page.number));
    const QString path = QDir(m_diary).filePath(name);
    QByteArray bytes = pageBytes(page, m_options);
    bool marked = isMarked(page);
    // Bytes that are no Shift-JIS (a character of the old system's own set,
    // a damaged sector) come across as U+FFFD, which Shift-JIS never gives:
    // the page is taken all the same, and the user hears which one to
    // compare with the original, which stays as it was.
    if (bytes.contains("\xEF\xBF\xBD"))
        m_problems << page.place + u"：読めない文字を「\uFFFD」に置き換えて移しました"_s;

    // A day met twice (a page copied into two month folders): the earlier
    // text stays, a blank line, then the later one.
    if (const auto it = m_marked.constFind(page.number); it != m_marked.constEnd()) {
        bool read = false;
        // The earlier text is read back from the file already written; m_marked keeps only which
        // days were written and their mark.
        const QByteArray earlier = readRegularFile(path, &read);
        if (!read) {
            m_failures << name + u"：先に移したページを読めないため、"_s + page.place +
                              u" を加えられませんでした"_s;
            return;
        }
        // The joined page is marked when either copy was.
        marked = marked || it.value();
        if (earlier.isEmpty()) {
            // nothing to keep apart
        } else if (bytes.isEmpty()) {
            bytes = earlier;
        } else {
            // For earlier "A" and new "B", a CR is added, then another, giving "A\r\rB"; for
            // earlier "A\r", only the second CR is added, giving the same result.
            QByteArray joined = earlier;
            if (!joined.endsWith(kCr) && !joined.endsWith('\n'))
                joined += kCr;
            joined += kCr;
            bytes = joined + bytes;
        }
    }

    AtomicFile::Options options;
    options.sync = false; // finish() syncs once for every page
    options.label = marked ? 1 : 0;
    const AtomicFile::Result written = AtomicFile::write(path, bytes, options);
    if (!written) {
        qCWarning(lcMigration) << "page not written" << path << written.reason;
        m_failures << name + u"："_s + written.reason;
        return;
    }
    // The page was written but its mark was lost; it still counts as written, and the loss is
    // reported.
    if (written.labelLost)
        m_failures << name + u"："_s + written.reason;
    // Recorded only after a successful write, so a day whose first write failed is written afresh
    // later instead of being merged.
    m_marked.insert(page.number, marked);
}

bool PageConverter::finish(WorkStep *step)
{
    // syncfs flushes the file system that holds the folder, since every page went out unsynced,
    // then fsync makes the folder's entries durable; step can stop the wait.
    const DiskWait synced = waitForDisk(
        FolderHandles::listBelowRoot(m_diary).release(),
        [](int folder) { return ::syncfs(folder) == 0 && ::fsync(folder) == 0 ? 0 : -1; }, step);
    // A stopped wait returns false with nothing added to m_failures.
    if (synced.stopped)
        return false;
    const bool ok = synced.result == 0;
    const int error = synced.error;
    if (!ok) {
        qCWarning(lcMigration) << "diary folder not synced" << m_diary << std::strerror(error);
        m_failures << u"Diary："_s + QString::fromLocal8Bit(std::strerror(error));
    }
    return ok;
}

std::optional<QString> oldPassword(const QByteArray &bytes)
{
    // Strips one line ending, CRLF, CR or LF: "abc\r\n" gives "abc", while "abc\n\n" keeps one LF.
    QByteArray text = bytes;
    if (text.endsWith("\r\n"))
        text.chop(2);
    else if (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    // An empty password could never be typed into the start-up dialog.
    if (text.isEmpty())
        return std::nullopt;
    return SSjisToUtf8Exact(text);
}

StepResult migratePassword(const QString &oldDataFolder, const QString &dataFolder)
{
    const QString oldFile = QDir(oldDataFolder).filePath(u"PassW"_s);
    // Without an old password file there is nothing to take over, and the default result reports
    // no problem.
    if (!entryExists(oldFile))
        return {};
    // A file larger than 4096 bytes, unreadable or empty, is reported, and the migration goes on
    // without a password.
    const auto bytes = readSmallFile(oldFile, 4096);
    const auto password = bytes ? oldPassword(*bytes) : std::nullopt;
    if (!password) {
        qCWarning(lcMigration) << "predecessor's password not taken over" << oldFile;
        return {true,
                u"引き継ぎ元のパスワードを読み取れませんでした。パスワードは設定せずに処理を続けます。"_s};
    }
    QString error;
    if (!PassFile::write(dataFolder, *password, &error)) {
        qCWarning(lcMigration) << "password file not written" << error;
        return {false, u"パスワードを保存できませんでした（"_s + error +
                           u"）。パスワードは設定せずに処理を続けます。"_s};
    }
    return {};
}

bool migrateColourSets(const QString &oldDataFolder, const QString &dataFolder, QStringList *failures)
{
    const ColorSetStore ours(dataFolder);
    const QString target = ours.folder();
    struct stat info;
    // The folder is made 0700 only when it is missing; the second stat below catches an entry of
    // that name that is not a folder.
    if (FolderHandles::statBelowRoot(target, &info) != 0 &&
        FolderHandles::makeFolderBelowRoot(target, 0700) != 0) {
        failures->append(u"Colorset："_s + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (FolderHandles::statBelowRoot(target, &info) != 0 || !S_ISDIR(info.st_mode)) {
        failures->append(u"Colorset：フォルダではありません"_s);
        return false;
    }

    const QString source = QDir(oldDataFolder).filePath(u"Colorset"_s);
    // A missing or linked source folder, or a source that is not a folder, is no failure: there is
    // nothing to bring over.
    if (QFileInfo(source).isSymLink() || !QFileInfo(source).isDir())
        return true;
    // Links and folders are passed over; hidden files are included, taken in name order.
    const QStringList names =
        QDir(source).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    bool ok = true;
    for (const QString &name : names) {
        // Names the store would not accept are skipped without a report.
        if (!isValidColorSetName(name))
            continue;
        // Each set is read whole, at most 64 KiB; a failed read is listed, and the other sets are
        // still copied.
        const auto bytes = readSmallFile(QDir(source).filePath(name), 64 * 1024);
        if (!bytes) {
            failures->append(u"Colorset/"_s + name + u"：読めませんでした"_s);
            ok = false;
            continue;
        }
        AtomicFile::Options options;
        // Written with label 0, so no colour set carries a check mark.
        options.label = 0;
        if (const auto written = AtomicFile::write(QDir(target).filePath(name), *bytes, options); !written) {
            failures->append(u"Colorset/"_s + name + u"："_s + written.reason);
            ok = false;
        }
    }
    return ok;
}

} // namespace Migration
