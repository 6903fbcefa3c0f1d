#include "contents/contents_list.h"

#include "app/characters.h"
#include "app/page_names.h"
#include "diary/page_store.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"
#include "platform/logging.h"

#include <QDir>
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

QString monthKey(const QString &pageName)
{
    return pageName.left(6);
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
    const QStringList names = m_store.PageNames();
    const QString folder = cacheFolder();
    if (!markedOnly && !isFolder(folder) && !QFileInfo(folder).isSymLink())
        QDir().mkdir(folder);
    // A List that is a link (or no folder) is never read or written
    // through: the caches hold page text and stay inside the data root.
    const bool cacheUsable = !markedOnly && isFolder(folder);

    // Pages per month, so a cache whose record count no longer matches its
    // month (a page added or removed behind the program's back) is rebuilt.
    QHash<QString, int> pagesOfMonth;
    if (!markedOnly)
        for (const QString &name : names)
            ++pagesOfMonth[monthKey(name)];

    QList<ContentsRow> rows;
    QSet<QString> builtMonths;
    QString loadedMonth;
    const int max = int(names.size());
    for (int i = 1; i <= max; ++i) {
        const QString &name = names.at(i - 1);
        const Date date = Get8KetaToDate(name);
        if (last < date)
            break;
        if (date < first)
            continue;
        if (markedOnly && GetFileLabel(m_store.GetPageFile(date)) != 1)
            continue;
        if (progress && i % 30 == 0)
            progress(i, max);
        const QString month = monthKey(name);
        if (!markedOnly) {
            if (month == loadedMonth)
                continue;
            const QString path = QDir(folder).filePath(ListCash::fileName(date.year(), date.month()));
            if (cacheUsable && !builtMonths.contains(month) && isRegularFile(path)) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly)) {
                    const QList<ContentsRow> cached = ListCash::read(file);
                    if (cached.size() == pagesOfMonth.value(month)) {
                        rows += cached;
                        loadedMonth = month;
                        continue;
                    }
                }
            }
            builtMonths.insert(month);
        }
        if (auto row = pageRow(name))
            rows.append(*row);
    }

    if (cacheUsable) {
        // Months built from their pages get their cache written, atomically.
        // No sync: a cache lost in a power cut is simply built again.
        qsizetype at = 0;
        while (at < rows.size()) {
            qsizetype end = at;
            while (end < rows.size() && rows.at(end).year == rows.at(at).year && rows.at(end).month == rows.at(at).month)
                ++end;
            if (rows.at(at).fromPage) {
                const QString name = ListCash::fileName(rows.at(at).year.toInt(), rows.at(at).month.toInt());
                if (!name.isEmpty()) {
                    const QList<ContentsRow> month = rows.mid(at, end - at);
                    const AtomicFile::Result written = AtomicFile::write(
                        QDir(folder).filePath(name), [&month](QIODevice &out) { return ListCash::write(out, month); },
                        {0600, false, 0});
                    if (!written)
                        qCWarning(lcContents) << "month list not cached:" << written.reason;
                }
            }
            at = end;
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
    if (y < 1950 || y > 2039)
        return days;
    const int m = month.toInt();
    for (const QString &name : m_store.PageNames()) {
        if (name.left(4) != year || name.mid(4, 2).toInt() != m)
            continue;
        const Date date = Get8KetaToDate(name);
        const QString text = pageText(m_store, date);
        days.append(Day{GetFileLabel(m_store.GetPageFile(date)) != 0, QString::number(date.month()),
                        QString::number(date.day()), QString::number(characterCount(text)),
                        contentsExcerpt(text, false)});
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
