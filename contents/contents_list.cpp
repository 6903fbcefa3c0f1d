#include "contents/contents_list.h"

#include "app/characters.h"
#include "app/page_names.h"
#include "diary/page_file.h"
#include "diary/page_folder.h"
#include "diary/page_threads.h"
#include "diary/page_store.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kNoText = u"（本文なし）"_s;
constexpr QChar kIdeographicSpace = QChar(0x3000);
constexpr int kExcerptLength = 94;

bool isRegularFile(const QString &path)
{
    struct stat st;
    return FolderHandles::statBelowRoot(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString &path)
{
    struct stat st;
    return FolderHandles::statBelowRoot(path, &st) == 0 && S_ISDIR(st.st_mode);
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

// A count as the rows show it; the counts of most pages come from a table
// made once, so a row does not make a number of its own.
QString countText(qsizetype n)
{
    static const QList<QString> counts = [] {
        QList<QString> all;
        all.reserve(4096);
        for (int i = 0; i < 4096; ++i)
            all.append(QString::number(i));
        return all;
    }();
    return n < counts.size() ? counts.at(n) : QString::number(n);
}

// Whether the page decoder drops a leading byte-order mark, asked once.
bool decoderDropsBom()
{
    static const bool drops = decodePageBytes(QByteArrayLiteral("\xEF\xBB\xBF")).body.isEmpty();
    return drops;
}

// The character at p in strict UTF-8, as the page decoder accepts it: no
// overlong form, no surrogate, nothing above U+10FFFF, nothing cut off at
// the end. p moves past it; kNotUtf8 (p unmoved) when the bytes there are
// no such character.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

inline char32_t takeCharacter(const unsigned char *&p, const unsigned char *end)
{
    const char32_t c = *p;
    if (c < 0x80) {
        ++p;
        return c;
    }
    const qsizetype left = end - p;
    const auto follows = [p, left](qsizetype k) { return k < left && (p[k] & 0xC0) == 0x80; };
    if (c < 0xC2)
        return kNotUtf8;
    if (c < 0xE0) {
        if (!follows(1))
            return kNotUtf8;
        const char32_t u = (c & 0x1F) << 6 | (p[1] & 0x3F);
        p += 2;
        return u;
    }
    if (c < 0xF0) {
        if (!follows(1) || !follows(2) || (c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return kNotUtf8;
        const char32_t u = (c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        p += 3;
        return u;
    }
    if (c < 0xF5) {
        if (!follows(1) || !follows(2) || !follows(3) || (c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return kNotUtf8;
        const char32_t u =
            (c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        p += 4;
        return u;
    }
    return kNotUtf8;
}

// The character count and first words of a page from its raw bytes, in one
// pass that also checks the bytes are UTF-8: only the characters the row
// shows are turned into text. Counted as the page is shown: CR LF is one
// line break, and a leading byte-order mark only when the decoder keeps it.
// The first words are what contentsExcerpt makes of the decoded text, with
// the flat list's leading space. False for bytes that are not UTF-8.
bool textCellsOfUtf8(QByteArrayView bytes, qsizetype &characters, QString &excerpt)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    if (decoderDropsBom() && bytes.startsWith("\xEF\xBB\xBF"))
        p += 3;
    // Each shown character is at most a surrogate pair.
    char16_t shown[1 + 2 * kExcerptLength];
    shown[0] = kIdeographicSpace.unicode();
    qsizetype used = 1;
    qsizetype n = 0;
    bool afterCr = false;
    while (p < end && n < kExcerptLength) {
        const char32_t c = takeCharacter(p, end);
        if (c == kNotUtf8)
            return false;
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        ++n;
        if (c == '\r' || c == '\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == kIdeographicSpace.unicode())
            continue;
        if (QChar::requiresSurrogates(c)) {
            shown[used++] = QChar::highSurrogate(c);
            shown[used++] = QChar::lowSurrogate(c);
        } else {
            shown[used++] = char16_t(c);
        }
    }
    // The rest is only counted and checked. Most of a Japanese page is
    // three-byte characters of the common range (lead E1…EC or EE…EF, which
    // can be neither overlong nor a surrogate): they skip the full check.
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            n += !(c == '\n' && afterCr);
            afterCr = c == '\r';
            ++p;
            continue;
        }
        afterCr = false;
        ++n;
        if (c > 0xE0 && c < 0xF0 && c != 0xED && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            p += 3;
            continue;
        }
        if (takeCharacter(p, end) == kNotUtf8)
            return false;
    }
    characters = n;
    excerpt = used == 1 ? kNoText : QString(reinterpret_cast<const QChar *>(shown), used);
    return true;
}

// The count and first words of a page from its raw bytes. Text that is not
// valid UTF-8 is decoded whole, as the page is shown.
void fillTextCells(ContentsRow &row, const QByteArray &bytes, bool readable)
{
    if (!readable) {
        row.count = smallNumber(0);
        row.excerpt = contentsExcerpt(QString(), true);
        return;
    }
    qsizetype characters = 0;
    if (textCellsOfUtf8(bytes, characters, row.excerpt)) {
        row.count = countText(characters);
        return;
    }
    const QString text = decodePageBytes(bytes).body;
    row.count = QString::number(characterCount(text));
    row.excerpt = contentsExcerpt(text, true);
}

// The row of a page from what was read of it: its bytes when `readable`,
// else the row of an empty page. `year` is the page's year as text, shared
// by the rows of a month.
ContentsRow rowOfBytes(int number, const QString &year, const QByteArray &bytes, bool readable, int label)
{
    ContentsRow row;
    row.marked = label != 0;
    row.year = year;
    row.month = smallNumber(number / 100 % 100);
    row.day = smallNumber(number % 100);
    fillTextCells(row, bytes, readable);
    row.fromPage = true;
    return row;
}

// The row of a page, its text and mark read through one open file.
// `readable` (when given) says whether the page could be read.
ContentsRow rowOfPage(const PageFolder &folder, int number, const QString &year, QByteArray &buffer,
                      bool *readable = nullptr)
{
    int label = 0;
    const bool read = folder.read(number, buffer, &label);
    if (readable)
        *readable = read;
    return rowOfBytes(number, year, buffer, read, label);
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

// The whole of a regular file in the open folder, never through a link.
bool readEntry(int folderFd, const char *name, QByteArray &bytes)
{
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool good = readOpenRegularFile(fd, bytes);
    if (!good)
        bytes.clear();
    ::close(fd);
    return good;
}

// The text of a cell of ASCII digits with no leading zero, or -1.
int smallDecimal(QByteArrayView cell, int max)
{
    if (cell.isEmpty() || cell.size() > 2 || cell.front() == '0')
        return -1;
    int value = 0;
    for (const char c : cell) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : -1;
}

bool isDigits(QByteArrayView cell)
{
    if (cell.isEmpty() || cell.size() > 18)
        return false;
    for (const char c : cell)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Decodes strict UTF-8 into `text`; false when the bytes are not UTF-8.
bool decodeStrictUtf8(QByteArrayView bytes, QString &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    // Never more UTF-16 units than UTF-8 bytes. The text is made once at
    // its exact size: a string of the bytes' size cut down afterwards would
    // keep the room, and thousands of rows would hold it.
    QChar local[512];
    std::unique_ptr<QChar[]> large;
    QChar *out = local;
    if (bytes.size() > qsizetype(std::size(local))) {
        large = std::make_unique<QChar[]>(std::size_t(bytes.size()));
        out = large.get();
    }
    qsizetype used = 0;
    while (p < end) {
        const char32_t c = takeCharacter(p, end);
        if (c == kNotUtf8)
            return false;
        if (QChar::requiresSurrogates(c)) {
            out[used++] = QChar(QChar::highSurrogate(c));
            out[used++] = QChar(QChar::lowSurrogate(c));
        } else {
            out[used++] = QChar(char16_t(c));
        }
    }
    text = QString(out, used);
    return true;
}

// The rows of a month's cache, parsed from its bytes without decoding the
// whole file: the month's year and month cells are shared by its rows and
// the day numbers come from a table. Every record must be seven CR-ended
// lines: a mark of 0 or 1, the file's own year and month, a day, a count
// and an empty last line, all but the first words in ASCII digits; the
// first words must be UTF-8.
CacheFile readCacheFile(int folderFd, const QByteArray &name, int year, int month)
{
    CacheFile file;
    if (folderFd < 0 || !readEntry(folderFd, name.constData(), file.bytes))
        return file;
    file.state = CacheFile::State::Whole;
    const auto damaged = [&file] {
        file.state = CacheFile::State::Damaged;
        file.rows.clear();
        return file;
    };
    const QByteArray &bytes = file.bytes;
    if (!bytes.isEmpty() && !bytes.endsWith('\r'))
        return damaged();
    const QByteArray yearText = QByteArray::number(year);
    const QByteArray monthText = QByteArray::number(month);
    const QString yearCell = QString::fromLatin1(yearText);
    const QString &monthCell = smallNumber(month);
    QList<ContentsRow> &rows = file.rows;
    rows.reserve(31);
    const QByteArrayView all(bytes);
    qsizetype at = 0;
    const qsizetype end = bytes.size();
    while (at < end) {
        QByteArrayView cells[7];
        for (int k = 0; k < 7; ++k) {
            if (at >= end)
                return damaged(); // a record cut short
            const qsizetype cr = all.indexOf('\r', at);
            cells[k] = all.sliced(at, cr - at);
            at = cr + 1;
        }
        const int day = smallDecimal(cells[3], 31);
        if ((cells[0] != "0" && cells[0] != "1") || cells[1] != yearText || cells[2] != monthText || day < 1 ||
            !isDigits(cells[4]) || !cells[6].isEmpty())
            return damaged();
        ContentsRow row;
        if (!decodeStrictUtf8(cells[5], row.excerpt))
            return damaged();
        row.marked = cells[0] == "1";
        row.year = yearCell;
        row.month = monthCell;
        row.day = smallNumber(day);
        // A count written as the diary writes it (no leading zero) shares
        // the table's text; any other is kept as it stands.
        const bool plain = cells[4].size() <= 4 && (cells[4].size() == 1 || cells[4].front() != '0');
        row.count = plain ? countText(cells[4].toInt()) : QString::fromLatin1(cells[4]);
        rows.append(std::move(row));
    }
    return file;
}

// Appends one cell and its CR, in UTF-8, without a string of its own.
void appendCell(QByteArray &out, QStringView cell)
{
    const qsizetype at = out.size();
    out.resize(at + 3 * cell.size() + 1);
    char *to = out.data() + at;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char32_t c = cell[i].unicode();
        if (c < 0x80) {
            *to++ = char(c);
        } else if (c < 0x800) {
            *to++ = char(0xC0 | c >> 6);
            *to++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < cell.size() && cell[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(char16_t(c), cell[++i].unicode());
            *to++ = char(0xF0 | u >> 18);
            *to++ = char(0x80 | (u >> 12 & 0x3F));
            *to++ = char(0x80 | (u >> 6 & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            *to++ = '?'; // half a pair has no UTF-8 form (as QString::toUtf8 writes it)
        } else {
            *to++ = char(0xE0 | c >> 12);
            *to++ = char(0x80 | (c >> 6 & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        }
    }
    *to++ = '\r';
    out.resize(to - out.data());
}

// The cache's records of the rows, appended to `out`.
void appendRecords(QByteArray &out, const QList<ContentsRow> &rows)
{
    for (const ContentsRow &row : rows) {
        out += row.marked ? "1\r" : "0\r";
        appendCell(out, row.year);
        appendCell(out, row.month);
        appendCell(out, row.day);
        appendCell(out, row.count);
        // A CR inside the first words would split the record.
        appendCell(out, row.excerpt.contains(QChar(13)) ? QString(row.excerpt).remove(QChar(13)) : row.excerpt);
        out += '\r';
    }
}

// The month list folder held open for one build: the caches are read and
// written relative to it, and a List that is a link is never opened.
class CacheFolder
{
public:
    CacheFolder(const QString &path, bool create)
    {
        // The caches hold page text: only the owner may read them.
        if (create && FolderHandles::makeFolderBelowRoot(path, 0700) != 0 && errno != EEXIST)
            qCWarning(lcContents) << "cannot make the month list folder" << path;
        m_fd = FolderHandles::listBelowRoot(path, true).release();
    }
    ~CacheFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CacheFolder(const CacheFolder &) = delete;
    CacheFolder &operator=(const CacheFolder &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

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
    appendRecords(out, rows);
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
                                             const ContentsProgress &progress, WorkStep *step) const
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
    QByteArray buffer;
    const auto told = [&](std::vector<int>::const_iterator at, bool everyItem) {
        const int i = int(at - numbers.begin()) + 1;
        if (progress && (!everyItem || i % 30 == 0))
            progress(i, int(numbers.size()));
    };

    if (markedOnly) {
        for (auto it = begin; it != end; ++it) {
            told(it, true);
            if (step && step->stopRequested())
                return {};
            // The mark and the text come through one open file, and an
            // unchecked page's text is never read. A page that cannot be
            // opened may well be checked: it is listed as the whole list
            // lists it (an empty page, no mark) rather than left out.
            int label = 0;
            const PageFolder::Marked taken = folder.readIfMarked(*it, buffer, &label);
            if (taken == PageFolder::Marked::No || (taken == PageFolder::Marked::Read && label != 1))
                continue;
            rows.append(rowOfBytes(*it, QString::number(*it / 10000), buffer,
                                   taken == PageFolder::Marked::Read, label));
        }
        return rows;
    }

    // A List that is a link (or no folder) is never read or written
    // through: the caches hold page text and stay inside the data root.
    const CacheFolder cache(cacheFolder(), true);
    // Month by month: a month whose cache holds as many records as the
    // month has pages comes from the cache; any other month is built whole
    // from its pages (so its new cache is complete) and written back. Either
    // way only the days inside the range are listed.
    struct Month
    {
        int month = 0; // YYYYMM
        std::vector<int>::const_iterator begin, end;
        QByteArray name;
        CacheFile damaged; // a cache not as the diary writes it, still to be kept aside
        QList<ContentsRow> rows;
    };
    std::vector<Month> months;
    for (auto it = begin; it != end;) {
        Month m;
        m.month = *it / 100;
        m.begin = std::lower_bound(numbers.begin(), numbers.end(), m.month * 100);
        m.end = std::upper_bound(m.begin, numbers.end(), m.month * 100 + 99);
        m.name = ListCash::fileName(m.month / 100, m.month % 100).toLatin1();
        it = std::max(m.end, it + 1);
        months.push_back(std::move(m));
    }

    // A month made from its pages, its cache written unless `writable` is
    // false. A page that could not be read is listed as an empty one, but
    // its month is not cached: the list would still hold as many records as
    // the month has pages, and would show the page empty at every later
    // opening after the page can be read again.
    const auto buildMonth = [&](Month &m, const PageFolder &pages, QByteArray &bytes, QByteArray &records,
                                bool writable) {
        const QString year = QString::number(m.month / 100);
        m.rows.reserve(m.end - m.begin);
        bool everyPageRead = true;
        for (auto page = m.begin; page != m.end; ++page) {
            bool readable = false;
            m.rows.append(rowOfPage(pages, *page, year, bytes, &readable));
            everyPageRead = everyPageRead && readable;
        }
        if (writable && !m.name.isEmpty() && cache.fd() >= 0) {
            if (!everyPageRead) {
                qCWarning(lcContents) << "month list not cached: a page of" << m.month << "could not be read";
                return;
            }
            records.resize(0);
            appendRecords(records, m.rows);
            // Rebuildable: no sync of its own, a list lost in a power cut
            // is simply built again.
            const AtomicFile::Result written =
                AtomicFile::writeAt(cache.fd(), m.name, records, {0600, false, 0});
            if (!written)
                qCWarning(lcContents) << "month list not cached:" << written.reason;
        }
    };

    // The months are read on a few threads at once: reading hundreds of
    // month lists, or thousands of pages where no list is kept yet, is
    // mostly the system's work per file, which runs side by side, and a
    // diary of decades with no month list is listed in a fraction of the
    // time. Each thread has its own handle on the page folder and takes the
    // next month not yet taken; a month's cache goes through the one writer
    // as before. Only this thread talks to the progress display and asks
    // whether to stop; the others look at the answer before each month they
    // take, so a stop leaves every cache written whole and waits for no more
    // than a month per thread. A damaged cache is left to this thread, after
    // the others: it is kept aside before its month is written again.
    std::atomic<std::size_t> nextMonth{0};
    std::atomic<int> pagesDone{0};
    std::atomic<bool> stop{step && step->stopRequested()};
    const auto takeMonths = [&](const PageFolder &pages, bool here) {
        QByteArray bytes, records;
        for (std::size_t k; !stop.load() && (k = nextMonth.fetch_add(1)) < months.size();) {
            Month &m = months[k];
            CacheFile cached =
                m.name.isEmpty() ? CacheFile{} : readCacheFile(cache.fd(), m.name, m.month / 100, m.month % 100);
            if (cached.state == CacheFile::State::Whole && cached.rows.size() == m.end - m.begin)
                m.rows = std::move(cached.rows);
            else if (cached.state == CacheFile::State::Damaged)
                m.damaged = std::move(cached);
            else
                buildMonth(m, pages, bytes, records, true);
            const int done = pagesDone.fetch_add(int(m.end - m.begin)) + int(m.end - m.begin);
            if (here) {
                if (progress)
                    progress(int(begin - numbers.begin()) + done, int(numbers.size()));
                if (step && step->stopRequested())
                    stop = true;
            }
        }
    };
    onPageThreads(folder, pageThreadCount(months.size()), takeMonths);
    if (stop)
        return {};
    for (Month &m : months) {
        if (m.damaged.state != CacheFile::State::Damaged)
            continue;
        if (step && step->stopRequested())
            return {};
        const DamagedFile::Outcome aside = DamagedFile::keepAside(
            m_store.dataFolder(), u"List "_s + QString::fromLatin1(m.name), m.damaged.bytes);
        // Never written over before it is kept: the rows are listed from
        // the pages all the same.
        QByteArray records;
        buildMonth(m, folder, buffer, records, aside.reason.isEmpty());
    }

    rows.reserve(end - begin);
    for (Month &m : months) {
        // The month's rows are its own: they move into the list.
        const bool wholeMonth = m.month * 100 + 1 >= from && m.month * 100 + 31 <= to;
        for (ContentsRow &row : m.rows) {
            if (wholeMonth || (m.month * 100 + row.day.toInt() >= from && m.month * 100 + row.day.toInt() <= to))
                rows.append(std::move(row));
        }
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
    if (isRegularFile(path) && FolderHandles::removeBelowRoot(path) != 0)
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
