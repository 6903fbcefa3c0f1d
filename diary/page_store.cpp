#include "diary/page_store.h"

#include "app/page_names.h"
#include "diary/large_page.h"
#include "diary/page_file.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Page days lie between these names; a scan never needs to look outside.
const Date kFirstNameDay = Date::fromYmd(1900, 1, 1);
const Date kLastNameDay = Date::fromYmd(2098, 12, 31);

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString markFailure(int error)
{
    return u"チェックマークを保存できませんでした（"_s + errnoText(error) + u"）。"_s;
}

QString saveFailure(const QString &detail)
{
    return u"ページを保存できませんでした（"_s + detail + u"）。"_s;
}

// Writes bytes through the one atomic writer: the old file stays whole
// until the new one is complete and synced, and the folder is synced after
// the rename so a saved page survives a power cut. The label is given to
// the new file before it takes the old one's place.
StoreResult replaceFile(const QString &folder, const QString &name, const QByteArray &bytes, int label)
{
    const AtomicFile::Result written = AtomicFile::write(folder + u'/' + name, bytes, {0600, true, label});
    if (!written) {
        qCWarning(lcDiary) << "page file" << name << "not written:" << written.reason;
        return StoreResult::failure(saveFailure(written.detail.isEmpty() ? written.reason : written.detail));
    }
    StoreResult result;
    if (written.labelLost) {
        // The text matters more than its mark: it is saved all the same.
        result.markLost = true;
        result.reason = written.reason;
    }
    return result;
}

// Makes the folder when it is missing, but never its parents: when the
// data root itself has gone (a disk unplugged, a folder moved away) a save
// must fail and say so. Made again from scratch, the root would hold the
// page where the diary no longer looks once the disk is back.
bool ensureFolder(const QString &folder)
{
    return FolderHandles::makeFolderBelowRoot(folder, 0700) == 0 || errno == EEXIST;
}

} // namespace

PageStore::PageStore(const QString &diaryFolder, const QString &dataFolder)
    : m_diary(diaryFolder), m_data(dataFolder), m_index(diaryFolder)
{
}

QString PageStore::GetPageFile(const Date &date) const
{
    return m_diary + u'/' + GetDate8Keta(date);
}

bool PageStore::nameTakenByOther(const Date &date) const
{
    if (!date.isValid() || date < kFirstNameDay || date > kLastNameDay)
        return false;
    struct stat info;
    return FolderHandles::statBelowRoot(GetPageFile(date), &info) == 0 && !S_ISREG(info.st_mode);
}

bool PageStore::exists(const Date &date) const
{
    if (!date.isValid() || date < kFirstNameDay || date > kLastNameDay)
        return false;
    struct stat info;
    return FolderHandles::statBelowRoot(GetPageFile(date), &info) == 0 && S_ISREG(info.st_mode);
}

StoredPage PageStore::read(const Date &date) const
{
    return readPage(date, false);
}

StoredPage PageStore::readShown(const Date &date) const
{
    return readPage(date, true);
}

StoredPage PageStore::readPage(const Date &date, bool shown) const
{
    StoredPage page;
    if (!date.isValid() || date < kFirstNameDay || date > kLastNameDay)
        return page;
    // One open gives the text and the mark. A folder, link or pipe under
    // the day's name is no page, but the day can be neither read nor
    // saved: the user hears so before typing a whole entry into it; and so
    // does a page folder that cannot be reached (a link in its place).
    const UniqueFd fd = FolderHandles::openFileBelowRoot(GetPageFile(date), O_RDONLY | O_NONBLOCK);
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        page.readFailed = fd.valid() || (errno != ENOENT && errno != ENOTDIR);
        return page;
    }
    page.exists = true;
    // A page held as it is shows only its beginning: its file is read no
    // further than that, and no further than it takes to know it is held.
    // A character takes one to four bytes of a page file (a byte that is
    // not UTF-8 stands for one), so the size alone tells most pages.
    const qsizetype limit = LargePage::kMaxEditChars;
    if (shown && info.st_size > limit) {
        const PageHead head = readPageHead(fd.get(), info.st_size > 4 * qint64(limit) ? -1 : limit,
                                           LargePage::kExcerptChars);
        if (!head.ok) {
            page.readFailed = true;
            return page;
        }
        if (head.beyond) {
            page.held = true;
            page.bytes = info.st_size;
            page.body = head.head;
            page.lossy = head.lossy;
            page.marked = fileLabelOf(fd.get()) != 0;
            return page;
        }
        if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
            page.readFailed = true;
            return page;
        }
    }
    bool ok = false;
    const QByteArray bytes = readRegularFd(fd.get(), &ok);
    if (!ok) {
        page.readFailed = true;
        return page;
    }
    const DecodedPage decoded = decodePageBytes(bytes);
    page.bytes = bytes.size();
    page.body = decoded.body;
    page.lossy = decoded.lossy;
    page.form = decoded.form;
    page.marked = fileLabelOf(fd.get()) != 0;
    return page;
}

StoreResult PageStore::keepOriginalAside(const Date &date) const
{
    if (!exists(date))
        return {};
    bool ok = false;
    const QByteArray bytes = readRegularFile(GetPageFile(date), &ok);
    if (!ok)
        return StoreResult::failure(saveFailure(u"元のページを読めません"_s));
    if (!decodePageBytes(bytes).lossy)
        return {};
    if (m_data.isEmpty())
        return StoreResult::failure(saveFailure(u"元のページを残す場所がありません"_s));
    const QString what = u"Diary "_s + GetDate8Keta(date);
    const DamagedFile::Outcome aside = DamagedFile::keepAside(m_data, what, bytes, false);
    if (!aside.reason.isEmpty())
        return StoreResult::failure(saveFailure(u"元のページを残せません。"_s + aside.reason));
    qCInfo(lcDiary) << "original bytes of" << what << "kept as" << aside.copyName;
    return {};
}

UnsavedText::Outcome PageStore::keepUnsavedText(const Date &date, const QString &body) const
{
    // As a save would have written it, so that, shortened, it can be put
    // back as the page.
    return UnsavedText::keepForNextStart(m_data, u"Diary "_s + GetDate8Keta(date), encodePageText(body));
}

DiaryOpenCall &diaryOpenCall()
{
    static DiaryOpenCall call = [](const char *path) -> DIR * {
        UniqueFd folder = FolderHandles::listBelowRoot(QFile::decodeName(path));
        DIR *dir = folder.valid() ? ::fdopendir(folder.get()) : nullptr;
        if (dir)
            folder.release(); // closedir closes it
        return dir;
    };
    return call;
}

bool PageStore::diaryUnreadable() const
{
    struct stat info;
    if (FolderHandles::statBelowRoot(m_diary, &info) != 0)
        return false; // no folder yet: an empty diary
    DIR *dir = diaryOpenCall()(QFile::encodeName(m_diary).constData());
    if (!dir) {
        qCWarning(lcDiary) << "cannot list the diary folder" << m_diary << errnoText(errno);
        return true;
    }
    closedir(dir);
    return false;
}

StoreResult PageStore::write(const Date &date, const QString &body, std::optional<bool> marked)
{
    return writeBytes(date, encodePageText(body), marked);
}

StoreResult PageStore::writeStoredText(const Date &date, const QString &text, std::optional<bool> marked)
{
    return writeBytes(date, text.toUtf8(), marked);
}

StoreResult PageStore::writeBytes(const Date &date, const QByteArray &bytes, std::optional<bool> marked)
{
    if (bytes.isEmpty())
        return remove(date);
    if (!date.isValid())
        return StoreResult::failure(saveFailure(u"日付がありません"_s));
    const QString name = GetDate8Keta(date);
    if (!BOKFIleName(name))
        return StoreResult::failure(saveFailure(u"この日付のページは作れません"_s));
    if (!ensureFolder(m_diary))
        return StoreResult::failure(saveFailure(u"日記フォルダを作れません"_s));

    const QString path = GetPageFile(date);
    struct stat info;
    int label = 0;
    if (FolderHandles::statBelowRoot(path, &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return StoreResult::failure(saveFailure(u"同じ名前のフォルダかリンクがあります"_s));
        label = GetFileLabel(path);
    }
    if (marked)
        label = !*marked ? 0 : label > 0 ? label : 1;
    m_index.beforeOwnChange();
    StoreResult result = replaceFile(m_diary, name, bytes, label);
    if (result.ok)
        m_index.pageWritten(PageNumber::ofDate(date));
    return result;
}

StoreResult PageStore::remove(const Date &date)
{
    if (!date.isValid() || date < kFirstNameDay || date > kLastNameDay)
        return {};
    struct stat info;
    if (FolderHandles::statBelowRoot(GetPageFile(date), &info) != 0) {
        // The folder itself cannot be reached (a link in its place): the
        // page may well be there, and is not gone.
        if (errno != ENOENT)
            return StoreResult::failure(u"ページを削除できませんでした（"_s + errnoText(errno) + u"）。"_s);
        return {};
    }
    if (!S_ISREG(info.st_mode))
        return {};
    m_index.beforeOwnChange();
    if (FolderHandles::removeBelowRoot(GetPageFile(date)) != 0)
        return StoreResult::failure(u"ページを削除できませんでした（"_s + errnoText(errno) + u"）。"_s);
    m_index.pageRemoved(PageNumber::ofDate(date));
    return {};
}

bool PageStore::isMarked(const Date &date) const
{
    return exists(date) && GetFileLabel(GetPageFile(date)) != 0;
}

StoreResult PageStore::NShioriKaki(const Date &date, bool marked)
{
    if (!exists(date))
        return {};
    if (const int error = SetFileLabel(GetPageFile(date), marked ? 1 : 0); error != 0)
        return StoreResult::failure(markFailure(error));
    return {};
}

std::optional<Date> PageStore::GetFirstDate() const
{
    return nearestPage(kFirstNameDay.addDays(-1), +1);
}

std::optional<Date> PageStore::GetLastDate() const
{
    return nearestPage(kLastNameDay.addDays(1), -1);
}

std::optional<Date> PageStore::GetNextDate(const Date &date) const
{
    return nearestPage(date, +1);
}

std::optional<Date> PageStore::GetPrevDate(const Date &date) const
{
    return nearestPage(date, -1);
}

std::optional<Date> PageStore::nextMarked(const Date &date) const
{
    return nearestMarked(date, +1);
}

std::optional<Date> PageStore::prevMarked(const Date &date) const
{
    return nearestMarked(date, -1);
}

std::optional<Date> PageStore::nearestPage(const Date &date, int step) const
{
    if (!date.isValid())
        return std::nullopt;
    const std::vector<int> &numbers = m_index.numbers();
    // Dates outside the name range still compare rightly as numbers.
    const int from = PageNumber::ofDate(date);
    if (step > 0) {
        const auto after = std::upper_bound(numbers.begin(), numbers.end(), from);
        if (after == numbers.end())
            return std::nullopt;
        return PageNumber::toDate(*after);
    }
    const auto notBefore = std::lower_bound(numbers.begin(), numbers.end(), from);
    if (notBefore == numbers.begin())
        return std::nullopt;
    return PageNumber::toDate(*std::prev(notBefore));
}

std::optional<Date> PageStore::nearestMarked(const Date &date, int step) const
{
    for (std::optional<Date> d = nearestPage(date, step); d; d = nearestPage(*d, step)) {
        if (isMarked(*d))
            return d;
    }
    return std::nullopt;
}

QStringList PageStore::PageNames() const
{
    const std::vector<int> &numbers = m_index.numbers();
    QStringList names;
    names.reserve(qsizetype(numbers.size()));
    for (int number : numbers)
        names.append(PageNumber::toName(number));
    return names;
}

bool PageStore::hasAnyPage() const
{
    return !m_index.numbers().empty();
}

StoreResult PageStore::TmpKaki(const Date &date, const QString &body)
{
    if (!ensureFolder(m_data))
        return StoreResult::failure(
            u"取り消し用のファイルを保存できませんでした（データフォルダを作れません）。"_s);
    const QString path = m_data + u"/temp"_s;
    struct stat info;
    if (FolderHandles::statBelowRoot(path, &info) == 0 && !S_ISREG(info.st_mode))
        return StoreResult::failure(
            u"取り消し用のファイルを保存できませんでした（同じ名前のフォルダかリンクがあります）。"_s);
    // The first line ties the buffer to its page.
    const QByteArray bytes = GetDate8Keta(date).toLatin1() + '\n' + encodePageText(body);
    const AtomicFile::Result written = AtomicFile::write(path, bytes, {0600, true, 0});
    if (!written) {
        qCWarning(lcDiary) << "undo buffer not written:" << written.reason;
        // The system's own words say why (a full disk, a read-only folder).
        return StoreResult::failure(u"取り消し用のファイルを保存できませんでした（"_s +
                                    (written.detail.isEmpty() ? written.reason : written.detail) + u"）。"_s);
    }
    return {};
}

std::optional<QString> PageStore::TmpYomi(const Date &date) const
{
    bool ok = false;
    const QByteArray bytes = readRegularFile(m_data + u"/temp"_s, &ok);
    if (!ok)
        return std::nullopt;
    const qsizetype newline = bytes.indexOf('\n');
    if (newline != 8 || bytes.left(8) != GetDate8Keta(date).toLatin1())
        return std::nullopt;
    return decodePageBytes(bytes.mid(9)).body;
}
