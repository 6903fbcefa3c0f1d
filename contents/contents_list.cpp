#include "contents/contents_list.h"

#include "app/characters.h"
#include "app/page_names.h"
#include "diary/page_file.h"
#include "diary/page_folder.h"
#include "diary/page_store.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/logging.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString kNoText = u"（本文なし）"_s;
constexpr QChar kIdeographicSpace = QChar(0x3000);
constexpr int kExcerptLength = 94;

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString pageText(const PageStore &store, const Date &date)
{
    // A page that cannot be read counts as an empty one: count 0, no text.
    const StoredPage page = store.read(date);
    return page.readFailed ? QString() : page.body;
}

// The numbers "0"…"31" as the rows show them, made once.
const QString &smallNumber(int n)
{
    static const QList<QString> numbers = [] {
        QList<QString> all;
        for (int i = 0; i <= 31; ++i)
            all.append(QString::number(i));
        return all;
    }();
    return numbers.at(n);
}

// Whether the page decoder drops a leading byte-order mark, asked once.
bool decoderDropsBom()
{
    static const bool drops = decodePageBytes(QByteArrayLiteral("\xEF\xBB\xBF")).body.isEmpty();
    return drops;
}

// The character count and first words of a page from its raw bytes. Only
// the start of the text is decoded for the excerpt; the count of valid
// UTF-8 comes from the bytes (a CR LF pair reads as one line break). Text
// that is not valid UTF-8 is decoded whole, as the page is shown.
void fillTextCells(ContentsRow &row, const QByteArray &bytes, bool readable)
{
    if (!readable) {
        row.count = smallNumber(0);
        row.excerpt = contentsExcerpt(QString(), true);
        return;
    }
    if (!QByteArrayView(bytes).isValidUtf8()) {
        const QString text = decodePageBytes(bytes).body;
        row.count = QString::number(characterCount(text));
        row.excerpt = contentsExcerpt(text, true);
        return;
    }
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype characters = 0;
    qsizetype prefix = size; // bytes holding twice the excerpt's characters
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        if (characters == 2 * 94 && prefix == size)
            prefix = i;
        ++characters;
        if (c == '\n' && i > 0 && data[i - 1] == '\r')
            --characters;
    }
    if (decoderDropsBom() && size >= 3 && bytes.startsWith("\xEF\xBB\xBF"))
        --characters;
    row.count = characters <= 31 ? smallNumber(int(characters)) : QString::number(characters);
    row.excerpt = contentsExcerpt(decodePageBytes(QByteArray::fromRawData(data, prefix)).body, true);
}

// The row of a page, its text and mark read through one open file. `year`
// is the page's year as text, shared by the rows of a month.
ContentsRow rowOfPage(const PageFolder &folder, int number, const QString &year, QByteArray &buffer)
{
    ContentsRow row;
    int label = 0;
    const bool readable = folder.read(number, buffer, &label);
    row.marked = label != 0;
    row.year = year;
    row.month = smallNumber(number / 100 % 100);
    row.day = smallNumber(number % 100);
    fillTextCells(row, buffer, readable);
    row.fromPage = true;
    return row;
}

// A month's cache file as read: missing (or unreadable), whole, or not
// as the diary writes it. A damaged one is kept aside before it is
// written again, since it may be all that is left of some page's words.
struct CacheFile
{
    enum class State
    {
        Missing,
        Whole,
        Damaged
    };
    State state = State::Missing;
    QList<ContentsRow> rows;
    QByteArray bytes;
};

// One decode of the file; the month's year and month cells are shared by
// its rows and the day numbers come from a table. Every record must be
// seven CR-ended lines: a mark of 0 or 1, the file's own year and month, a
// day, a count and an empty last line.
CacheFile readCacheFile(const QString &path, int year, int month)
{
    CacheFile file;
    bool ok = false;
    file.bytes = readRegularFile(path, &ok);
    if (!ok)
        return file;
    file.state = CacheFile::State::Whole;
    const auto damaged = [&file] {
        file.state = CacheFile::State::Damaged;
        file.rows.clear();
        return file;
    };
    if (!QByteArrayView(file.bytes).isValidUtf8() || (!file.bytes.isEmpty() && !file.bytes.endsWith('\r')))
        return damaged();
    const QString text = QString::fromUtf8(file.bytes);
    const QString yearText = QString::number(year);
    const QString &monthText = smallNumber(month);
    QList<ContentsRow> &rows = file.rows;
    rows.reserve(31);
    const QStringView all(text);
    qsizetype at = 0;
    const qsizetype end = text.size();
    while (at < end) {
        QStringView cells[7];
        for (int k = 0; k < 7; ++k) {
            if (at >= end)
                return damaged(); // a record cut short
            const qsizetype cr = text.indexOf(QChar(13), at);
            cells[k] = all.mid(at, cr - at);
            at = cr + 1;
        }
        bool isDay = false;
        const int day = cells[3].toInt(&isDay);
        bool isCount = false;
        const qlonglong count = cells[4].toLongLong(&isCount);
        if ((cells[0] != u"0" && cells[0] != u"1") || cells[1] != yearText || cells[2] != monthText ||
            !isDay || day < 1 || day > 31 || cells[3] != smallNumber(day) || !isCount || count < 0 ||
            !cells[6].isEmpty())
            return damaged();
        ContentsRow row;
        row.marked = cells[0] == u"1";
        row.year = yearText;
        row.month = monthText;
        row.day = smallNumber(day);
        row.count = cells[4].toString();
        row.excerpt = cells[5].toString();
        rows.append(std::move(row));
    }
    return file;
}

} // namespace

QString contentsExcerpt(const QString &text, bool leadingSpace)
{
    QString excerpt = leftCharacters(text, kExcerptLength);
    // A page's lines end in CR on disk; the store hands them over as LF, so
    // both are line ends here and neither stays in the first words.
    excerpt.remove(QChar(13));
    excerpt.remove(QChar(10));
    excerpt.remove(kIdeographicSpace);
    if (excerpt.isEmpty())
        return kNoText;
    return leadingSpace ? QString(kIdeographicSpace) + excerpt : excerpt;
}

namespace ListCash {

QString fileName(int year, int month)
{
    if (year < 1000 || year > 9999 || month < 1 || month > 12)
        return {};
    return QString::number(year) + ZeroSet(month);
}

QList<ContentsRow> read(QIODevice &device)
{
    const QString text = QString::fromUtf8(device.readAll());
    QStringList lines = text.split(QChar(13));
    // The last line end leaves one empty piece behind it.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QList<ContentsRow> rows;
    for (qsizetype at = 0; at < lines.size(); at += 7) {
        auto line = [&](int k) { return at + k < lines.size() ? lines.at(at + k) : QString(); };
        ContentsRow row;
        row.marked = line(0) == u"1";
        row.year = line(1);
        row.month = line(2);
        row.day = line(3);
        row.count = line(4);
        row.excerpt = line(5);
        if (!row.month.isEmpty())
            rows.append(row);
    }
    return rows;
}

bool write(QIODevice &device, const QList<ContentsRow> &rows)
{
    QByteArray out;
    const char cr = '\r';
    for (const ContentsRow &row : rows) {
        for (const QString &cell : {row.marked ? u"1"_s : u"0"_s, row.year, row.month, row.day, row.count,
                                    QString(row.excerpt).remove(QChar(13)), QString()}) {
            out += cell.toUtf8();
            out += cr;
        }
    }
    return device.write(out) == out.size();
}

} // namespace ListCash

ContentsBuilder::ContentsBuilder(const PageStore &store)
    : m_store(store)
{
}

QString ContentsBuilder::cacheFolder() const
{
    return QDir(m_store.dataFolder()).filePath(u"List"_s);
}

std::optional<ContentsRow> ContentsBuilder::pageRow(const QString &name, bool withText) const
{
    if (!BOKFIleName(name))
        return std::nullopt;
    const Date date = Get8KetaToDate(name);
    ContentsRow row;
    row.marked = GetFileLabel(m_store.GetPageFile(date)) != 0;
    row.year = QString::number(date.year());
    row.month = QString::number(date.month());
    row.day = QString::number(date.day());
    if (withText) {
        const QString text = pageText(m_store, date);
        row.count = QString::number(characterCount(text));
        row.excerpt = contentsExcerpt(text, true);
    }
    row.fromPage = true;
    return row;
}

QList<ContentsRow> ContentsBuilder::flatList(const Date &first, const Date &last, bool markedOnly,
                                             const ContentsProgress &progress) const
{
    QList<ContentsRow> rows;
    if (!first.isValid() || !last.isValid() || last < first)
        return rows;
    // A copy: writing the caches below must not disturb the walk.
    const std::vector<int> numbers = m_store.pageNumbers();
    const int from = PageNumber::ofDate(first);
    const int to = PageNumber::ofDate(last);
    const auto begin = std::lower_bound(numbers.begin(), numbers.end(), from);
    const auto end = std::upper_bound(begin, numbers.end(), to);
    if (begin == end)
        return rows;

    const PageFolder folder(m_store.diaryFolder());
    const QString cache = cacheFolder();
    // The caches hold page text: only the owner may read them.
    if (!markedOnly && !isFolder(cache) && !QFileInfo(cache).isSymLink() &&
        ::mkdir(QFile::encodeName(cache).constData(), 0700) != 0)
        qCWarning(lcContents) << "cannot make the month list folder" << cache;
    // A List that is a link (or no folder) is never read or written
    // through: the caches hold page text and stay inside the data root.
    const bool cacheUsable = !markedOnly && isFolder(cache);
    QByteArray buffer;
    const auto told = [&](std::vector<int>::const_iterator at, bool everyItem) {
        const int i = int(at - numbers.begin()) + 1;
        if (progress && (!everyItem || i % 30 == 0))
            progress(i, int(numbers.size()));
    };

    if (markedOnly) {
        for (auto it = begin; it != end; ++it) {
            told(it, true);
            if (folder.label(*it) == 1)
                rows.append(rowOfPage(folder, *it, QString::number(*it / 10000), buffer));
        }
        return rows;
    }

    // Month by month: a month whose cache holds as many records as the
    // month has pages comes from the cache; any other month is built whole
    // from its pages (so its new cache is complete) and written back. Either
    // way only the days inside the range are listed.
    for (auto it = begin; it != end;) {
        const int month = *it / 100;
        const auto monthBegin = std::lower_bound(numbers.begin(), numbers.end(), month * 100);
        const auto monthEnd = std::upper_bound(monthBegin, numbers.end(), month * 100 + 99);
        const QString name = ListCash::fileName(month / 100, month % 100);
        const QString path = QDir(cache).filePath(name);
        QList<ContentsRow> monthRows;
        const CacheFile cached =
            name.isEmpty() || !cacheUsable ? CacheFile{} : readCacheFile(path, month / 100, month % 100);
        if (cached.state == CacheFile::State::Whole && cached.rows.size() == monthEnd - monthBegin) {
            monthRows = cached.rows;
        } else {
            const QString year = QString::number(month / 100);
            for (auto page = monthBegin; page != monthEnd; ++page)
                monthRows.append(rowOfPage(folder, *page, year, buffer));
            bool writable = !name.isEmpty() && cacheUsable;
            if (writable && cached.state == CacheFile::State::Damaged) {
                const DamagedFile::Outcome aside =
                    DamagedFile::keepAside(m_store.dataFolder(), u"List "_s + name, cached.bytes);
                // Never written over before it is kept: the rows are listed
                // from the pages all the same.
                writable = aside.reason.isEmpty();
            }
            if (writable) {
                // Rebuildable: no sync of its own, a cache lost in a power
                // cut is simply built again.
                const AtomicFile::Result written = AtomicFile::write(
                    path, [&monthRows](QIODevice &out) { return ListCash::write(out, monthRows); }, {0600, false, 0});
                if (!written)
                    qCWarning(lcContents) << "month list not cached:" << written.reason;
            }
        }
        for (const ContentsRow &row : std::as_const(monthRows)) {
            const int day = month * 100 + row.day.toInt();
            if (day >= from && day <= to)
                rows.append(row);
        }
        told(monthEnd - 1, false);
        it = std::max(monthEnd, it + 1);
    }
    return rows;
}

void ContentsBuilder::DelListCash(const Date &date) const
{
    if (!date.isValid())
        return;
    const QString name = ListCash::fileName(date.year(), date.month());
    if (name.isEmpty())
        return;
    if (!isFolder(cacheFolder()))
        return; // never through a List that is a link
    const QString path = QDir(cacheFolder()).filePath(name);
    if (isRegularFile(path) && !QFile::remove(path))
        qCWarning(lcContents) << "cannot remove the stale month list" << path;
}

QList<ContentsBuilder::Folder> ContentsBuilder::treeFolders(const ContentsProgress &progress) const
{
    const QStringList names = m_store.PageNames();
    QList<Folder> folders;
    const int max = int(names.size());
    for (int i = 1; i <= max; ++i) {
        const QString &name = names.at(i - 1);
        if (progress && i % 40 == 0)
            progress(i, max);
        const QString year = name.left(4);
        const QString month = QString::number(name.mid(4, 2).toInt());
        if (folders.isEmpty() || folders.constLast().year != year || folders.constLast().month != month)
            folders.append(Folder{year, month, 0});
        ++folders.last().pages;
    }
    return folders;
}

QList<ContentsBuilder::Day> ContentsBuilder::treeDays(const QString &year, const QString &month) const
{
    QList<Day> days;
    const int y = year.toInt();
    if (y < kPageFirstYear || y > kPageLastYear)
        return days;
    const int m = month.toInt();
    const std::vector<int> &numbers = m_store.pageNumbers();
    const auto begin = std::lower_bound(numbers.begin(), numbers.end(), (y * 100 + m) * 100);
    const auto end = std::upper_bound(begin, numbers.end(), (y * 100 + m) * 100 + 99);
    const std::vector<int> pages(begin, end);
    const PageFolder folder(m_store.diaryFolder());
    QByteArray buffer;
    for (const int number : pages) {
        const ContentsRow row = rowOfPage(folder, number, year, buffer);
        // The tree shows the first words without the flat list's leading space.
        days.append(Day{row.marked, row.month, row.day, row.count, row.excerpt == kNoText ? row.excerpt : row.excerpt.mid(1)});
    }
    return days;
}

QStringList yearMonthCaptions(std::optional<Date> first, std::optional<Date> last)
{
    if (!first || !last || *last < *first)
        return {u"なし"_s};
    const int lastYear = last->year();
    const int lastMonth = last->month();
    int y = first->year();
    int m = first->month();
    QStringList captions;
    while (y < lastYear || (y == lastYear && m <= lastMonth)) {
        if (lastYear - y >= 2) {
            captions.append(QString::number(y));
            ++y;
            m = 1;
        } else {
            captions.append(QString::number(y) + u'/' + QString::number(m));
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return captions;
}

HsvColor GetSimaColor(const HsvColor &colour)
{
    HsvColor out = colour;
    out.v = colour.v > 0.9 ? colour.v - 0.1 : colour.v + 0.1;
    return out;
}
