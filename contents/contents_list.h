#pragma once

#include "app/characters.h"
#include "platform/date.h"
#include "platform/work_step.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PageStore;

// One row of the flat contents list: check mark, date, length and the first
// words of a page. A row read from the month cache carries its texts as they
// were stored; a row made from a page file also wants the dotted borders.
struct ContentsRow
{
    bool marked = false;
    QString year, month, day; // as shown: decimal, no leading zero
    QString count;            // characters of the whole page text
    QString excerpt;          // "（本文なし）" or "　" and the first words
    bool fromPage = false;
};

// The first words of a page: its first 94 characters with every line end (CR or LF) and then
// every ideographic space taken out (the cut comes first), "（本文なし）"
// when nothing is left. The flat list puts one ideographic space in front,
// the tree does not.
QString contentsExcerpt(const QString &text, bool leadingSpace);

// The month list cache: one record of seven lines per row, every line ended
// by CR. The excerpt has no CR (it was taken out), so no record can be split
// by its text.
namespace ListCash {
// The file name of a month, "YYYYMM"; empty for a year outside 1000…9999 or
// a month outside 1…12, so no other name is ever joined to the folder.
QString fileName(int year, int month);
// The rows of a cache file. A record whose month line is empty is dropped
// (an empty file, a record cut before its month); a record cut after it
// keeps its missing cells empty.
QList<ContentsRow> read(QIODevice &device);
bool write(QIODevice &device, const QList<ContentsRow> &rows);
} // namespace ListCash

// Called with the position of an item in the diary listing (from 1) and
// the listing's size, for progress.
using ContentsProgress = std::function<void(int i, int max)>;

// Builds the lists of the contents windows from the diary on disk. The
// month caches live in "List" in the data folder.
class ContentsBuilder
{
public:
    explicit ContentsBuilder(const PageStore &store);

    QString cacheFolder() const;

    // The row of one page; nothing when the name is no page name.
    std::optional<ContentsRow> pageRow(const QString &name, bool withText = true) const;

    // The pages from `first` to `last`, both included, ascending. Unless
    // markedOnly, a month whose cache file is there and holds as many
    // records as the month has pages comes from that file, and afterwards
    // every month built from its pages gets its cache written. markedOnly
    // lists the pages whose label is exactly 1 and leaves the caches alone;
    // a page that cannot be opened (its mark unknown) is listed as the whole
    // list lists it, an empty page without a mark. Asked by `step` to stop,
    // it stops between pages or months (each cache written is whole) and
    // lists nothing.
    QList<ContentsRow> flatList(const Date &first, const Date &last, bool markedOnly,
                                const ContentsProgress &progress = {}, WorkStep *step = nullptr) const;

    // Deletes the cache file of the date's month when it is there. A link
    // or a folder of that name is left alone.
    void DelListCash(const Date &date) const;

    // One folder row of the tree: a run of pages of one year and month.
    struct Folder
    {
        QString year;  // first four characters of the page name
        QString month; // characters 5 and 6, no leading zero
        int pages = 0;
    };
    QList<Folder> treeFolders(const ContentsProgress &progress = {}) const;

    // One day row of the tree.
    struct Day
    {
        bool marked = false;
        QString month, day, count, excerpt;
    };
    // The pages of a folder row; none for a year outside 1950…2039.
    QList<Day> treeDays(const QString &year, const QString &month) const;

private:
    const PageStore &m_store;
};

// The captions of the year/month submenus for the first and last page: one
// year item per year up to two years before the last page's year, then one
// month item per month ("2005/3") up to the last page's month. "なし" alone
// when there is no page; a page on 2037-12-31 is a page like any other.
QStringList yearMonthCaptions(std::optional<Date> first, std::optional<Date> last);

#include "platform/hsv_color.h"

// The stripe shade of a colour: value lowered by 0.1 above 0.9, raised by
// 0.1 otherwise (0.9 itself included).
HsvColor GetSimaColor(const HsvColor &colour);
