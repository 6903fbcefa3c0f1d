#include "diary/page_store.h"

#include "app/page_names.h"
#include "diary/page_file.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>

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

// Days probed one by one before the next/previous scans fall back to one
// listing of the folder: a few hundred missing-file tests cost less than
// reading a listing of decades of pages.
constexpr int kProbeDays = 400;

// The value of an 8-byte name made of digits that names a real day in the
// page range, else 0. Works on the raw directory entry, no allocation.
int pageValue(const char *name)
{
    int value = 0;
    for (int i = 0; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        value = value * 10 + (name[i] - '0');
    }
    if (name[8] != '\0')
        return 0;
    if (value <= 19000000 || value >= 20990000)
        return 0;
    if (!QDate::isValid(value / 10000, value / 100 % 100, value % 100))
        return 0;
    return value;
}

Date dateOfValue(int value)
{
    return Date::fromYmd(value / 10000, value / 100 % 100, value % 100);
}

int valueOfDate(const Date &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

bool isRegularEntry(int dirFd, const struct dirent *entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// Calls f(value) for every page of the folder, in listing order, until f
// answers false. A missing folder is an empty diary.
template <typename F> void forEachPage(const QString &folder, F f)
{
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = opendir(native.constData());
    if (!dir)
        return;
    const int fd = dirfd(dir);
    while (const struct dirent *entry = readdir(dir)) {
        const int value = pageValue(entry->d_name);
        if (value != 0 && isRegularEntry(fd, entry) && !f(value))
            break;
    }
    closedir(dir);
}

// Tests for the page of a day inside an open diary folder: only the
// 8-character name is looked up, not the whole path, and no QString is
// built per test, so the day-by-day scans cost little more than their
// stat calls.
class PageProbe
{
public:
    explicit PageProbe(const QString &folder)
        : m_dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        m_name[8] = '\0';
    }
    ~PageProbe()
    {
        if (m_dir >= 0)
            ::close(m_dir);
    }
    PageProbe(const PageProbe &) = delete;
    PageProbe &operator=(const PageProbe &) = delete;

    // A regular file named by the day's PageName is there.
    bool hasPage(const Date &date)
    {
        if (m_dir < 0)
            return false;
        int value = valueOfDate(date);
        for (int i = 7; i >= 0; --i) {
            m_name[i] = char('0' + value % 10);
            value /= 10;
        }
        struct stat info;
        return fstatat(m_dir, m_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    }

private:
    int m_dir;
    char m_name[9];
};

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

} // namespace

PageStore::PageStore(const QString &diaryFolder, const QString &dataFolder)
    : m_diary(diaryFolder), m_data(dataFolder)
{
}

QString PageStore::GetPageFile(const Date &date) const
{
    return m_diary + u'/' + GetDate8Keta(date);
}

bool PageStore::exists(const Date &date) const
{
    if (!date.isValid() || date < kFirstNameDay || date > kLastNameDay)
        return false;
    struct stat info;
    return lstat(QFile::encodeName(GetPageFile(date)).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

StoredPage PageStore::read(const Date &date) const
{
    StoredPage page;
    if (!exists(date))
        return page;
    const QString path = GetPageFile(date);
    page.exists = true;
    bool ok = false;
    const QByteArray bytes = readRegularFile(path, &ok);
    if (!ok) {
        page.readFailed = true;
        return page;
    }
    const DecodedPage decoded = decodePageBytes(bytes);
    page.body = decoded.body;
    page.lossy = decoded.lossy;
    page.marked = GetFileLabel(path) != 0;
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

bool PageStore::diaryUnreadable() const
{
    struct stat info;
    if (::lstat(QFile::encodeName(m_diary).constData(), &info) != 0)
        return false; // no folder yet: an empty diary
    DIR *dir = opendir(QFile::encodeName(m_diary).constData());
    if (!dir) {
        qCWarning(lcDiary) << "cannot list the diary folder" << m_diary << errnoText(errno);
        return true;
    }
    closedir(dir);
    return false;
}

StoreResult PageStore::write(const Date &date, const QString &body)
{
    if (body.isEmpty())
        return remove(date);
    if (!date.isValid())
        return StoreResult::failure(saveFailure(u"日付がありません"_s));
    const QString name = GetDate8Keta(date);
    if (!BOKFIleName(name))
        return StoreResult::failure(saveFailure(u"この日付のページは作れません"_s));
    if (!QDir().mkpath(m_diary))
        return StoreResult::failure(saveFailure(u"日記フォルダを作れません"_s));

    const QString path = GetPageFile(date);
    struct stat info;
    int label = 0;
    if (lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return StoreResult::failure(saveFailure(u"同じ名前のフォルダかリンクがあります"_s));
        label = GetFileLabel(path);
    }
    return replaceFile(m_diary, name, encodePageText(body), label);
}

StoreResult PageStore::remove(const Date &date)
{
    if (!exists(date))
        return {};
    if (::unlink(QFile::encodeName(GetPageFile(date)).constData()) != 0)
        return StoreResult::failure(u"ページを削除できませんでした（"_s + errnoText(errno) + u"）。"_s);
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
    const bool forward = step > 0;
    // The end of the name range in the direction of the scan, and the day
    // just outside the other end to start from when the date lies beyond it.
    const Date end = forward ? kLastNameDay : kFirstNameDay;
    const Date outside = forward ? kFirstNameDay.addDays(-1) : kLastNameDay.addDays(1);
    const auto before = [forward](const Date &a, const Date &b) { return forward ? a < b : a > b; };
    if (!before(date, end))
        return std::nullopt;

    Date d = before(date, outside) ? outside : date;
    // The first and last page come from the listing alone.
    if (d != outside) {
        PageProbe probe(m_diary);
        for (int i = 0; i < kProbeDays && before(d, end); ++i) {
            d = d.addDays(step);
            if (probe.hasPage(d))
                return d;
        }
        if (!before(d, end))
            return std::nullopt;
    }
    const int from = valueOfDate(d);
    int best = 0;
    forEachPage(m_diary, [&](int value) {
        if ((forward ? value > from : value < from) && (best == 0 || (forward ? value < best : value > best)))
            best = value;
        return true;
    });
    if (best == 0)
        return std::nullopt;
    return dateOfValue(best);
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
    QList<int> values;
    forEachPage(m_diary, [&](int value) {
        values.append(value);
        return true;
    });
    std::sort(values.begin(), values.end());
    QStringList names;
    names.reserve(values.size());
    for (int value : values)
        names.append(QString::number(value));
    return names;
}

bool PageStore::hasAnyPage() const
{
    bool any = false;
    forEachPage(m_diary, [&](int) {
        any = true;
        return false;
    });
    return any;
}

StoreResult PageStore::TmpKaki(const Date &date, const QString &body)
{
    if (!QDir().mkpath(m_data))
        return StoreResult::failure(u"取り消し用のファイルを保存できませんでした（データフォルダを作れません）。"_s);
    const QString path = m_data + u"/temp"_s;
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return StoreResult::failure(u"取り消し用のファイルを保存できませんでした（同じ名前のフォルダかリンクがあります）。"_s);
    // The first line ties the buffer to its page.
    const QByteArray bytes = GetDate8Keta(date).toLatin1() + '\n' + encodePageText(body);
    StoreResult result = replaceFile(m_data, u"temp"_s, bytes, 0);
    if (!result.ok)
        result.reason = u"取り消し用のファイルを保存できませんでした。"_s;
    return result;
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
