/*
 * Decides which menu items are enabled. diaryEnableRule reads a DiaryMenuState. appEnableRule adds
 * the items that hold whatever window is in front. windowEnableRule adds a fixed list per window
 * kind, and for Find and Statistics it disables two items; those are the only disable calls here.
 * The two caption parsers turn a size item's text into a number and a year/month caption into a
 * date range.
 */
#include "menus/enable_rules.h"

using namespace Qt::StringLiterals;

void diaryEnableRule(const DiaryMenuState &s, EnabledItems &e)
{
    const bool hasSelection = !s.selectedText.isEmpty();
    e.enable(u"aboutDiary");
    e.enable(u"MYomi");
    if (s.body.isEmpty())
        e.enable(u"MinText");
    for (auto name : {u"MShioriPage", u"MStartSet", u"MColorSet", u"MCSList"})
        e.enable(name);
    if (!s.body.isEmpty())
        e.enable(u"EditSelectAll");
    if (hasSelection)
        e.enable(u"MSenFind");
    // Writing the page is offered when a program edit is pending or the body differs from the
    // loaded or explicitly saved text.
    if (s.txtC || s.body != s.inhon)
        e.enable(u"MNKaki");
    // Enables entries 0 to 12 of the size array in one entry, not thirteen.
    e.enableFirst(u"MSize", 13);
    e.enable(u"MDefort");
    e.enableFirst(u"MStyle", 3);
    e.enable(u"MFontColor");
    e.enableFirst(u"MSoroe", 3);
    e.enable(u"MDateP");
    e.enable(u"MTimeP");
    if (s.stockPhrase != u"NNOTN")
        e.enable(u"MShomeiP");
    if (hasSelection)
        e.enable(u"MShomeiT");
    for (auto name : {u"MCont", u"MMokuji", u"MMMokuji", u"MHMokuji", u"MMarkMokuji", u"MCalendar",
                      u"MYCalendar", u"MFind", u"MGoPreVDay", u"MGoNextDay", u"MAllInfo", u"MKirikae"})
        e.enable(name);
    if (s.pageDate != s.today)
        e.enable(u"MGoToday");
    // An empty diary has no first or last page; the rule then compares with
    // the far dates that stand for "none", so every page date lies between.
    const Date first = s.firstPage.value_or(Date::fromYmd(1904, 1, 1));
    const Date last = s.lastPage.value_or(Date::fromYmd(2037, 12, 31));
    // The comparisons are strict, so on the first page itself the previous and first-page items
    // stay off.
    if (first < s.pageDate) {
        e.enable(u"MGoPrevShiori");
        e.enable(u"MGoFirstPage");
    }
    if (s.pageDate < last) {
        e.enable(u"MGoNextShiori");
        e.enable(u"MGoLastPage");
    }
    if (s.diaryFolderHasItems)
        e.enable(u"MBackUp");
    if (!s.findWord.isEmpty())
        e.enable(u"MNextFind");
    // Replacing is offered only when the selection is exactly the find word and the replacement is
    // non-empty and different.
    if (!s.findWord.isEmpty() && !s.replaceWord.isEmpty() && s.replaceWord != s.findWord &&
        s.selectedText == s.findWord)
        e.enable(u"MTikan");
    e.enableFirst(u"FontFontName", s.fontCount);
    for (auto name : {u"MCPlt", u"MGoWhen", u"MHShiori", u"MShiori", u"MSHazusu", u"MSHanten", u"MGoTuki"})
        e.enable(name);
}

void appEnableRule(int yearMonthCount, int colourSetCount, EnabledItems &e)
{
    e.enable(u"aboutDiary");
    e.enable(u"MOutText");
    e.enable(u"MAllPage");
    e.enableFirst(u"MMokuTuki", yearMonthCount);
    e.enableFirst(u"MGoM", yearMonthCount);
    e.enableFirst(u"MLoadCSet", colourSetCount);
    e.enable(u"MSaveCSet");
}

void windowEnableRule(MenuWindowKind kind, bool flatListVisible, EnabledItems &e)
{
    switch (kind) {
    case MenuWindowKind::Other:
        break;
    case MenuWindowKind::GoToDate:
        e.enable(u"MClose");
        break;
    case MenuWindowKind::MonthCalendar:
        for (auto name : {u"MCont", u"MMokuji", u"MMMokuji", u"MHMokuji", u"MYCalendar", u"MMarkMokuji",
                          u"MStartSet", u"MAllInfo", u"MShioriPage", u"MClose"})
            e.enable(name);
        break;
    case MenuWindowKind::YearCalendar:
        for (auto name : {u"MCont", u"MMokuji", u"MHMokuji", u"MMMokuji", u"MCalendar", u"MMarkMokuji",
                          u"MStartSet", u"MAllInfo", u"MShioriPage", u"MClose"})
            e.enable(name);
        break;
    case MenuWindowKind::Contents:
        for (auto name : {u"MHMokuji", u"MMMokuji", u"MCalendar", u"MYCalendar", u"MCont", u"MMokuji",
                          u"MMarkMokuji", u"MStartSet", u"MAllInfo", u"MShioriPage", u"MClose", u"MHShiori"})
            e.enable(name);
        if (flatListVisible)
            e.enable(u"EditSelectAll");
        break;
    case MenuWindowKind::Find:
        // A disable wins over any enable, whatever the order, because isEnabled checks the off set
        // last.
        e.disable(u"MMokuji");
        e.disable(u"MCalendar");
        e.enable(u"MClose");
        break;
    case MenuWindowKind::Statistics:
        e.disable(u"MMokuji");
        e.disable(u"MCalendar");
        break;
    }
}

int sizeOfCaption(const QString &caption)
{
    bool ok = false;
    // Surrounding spaces are trimmed: "  8" gives 8, and "abc" or "" gives 0.
    const int size = caption.trimmed().toInt(&ok);
    return ok ? size : 0;
}

std::optional<DateRange> rangeOfYearMonthCaption(const QString &caption)
{
    bool okYear = false;
    // A caption of exactly four characters is read whole as a year: "2004" covers 2004-01-01 to
    // 2004-12-31.
    if (caption.size() == 4) {
        const int year = caption.toInt(&okYear);
        if (!okYear)
            return std::nullopt;
        return DateRange{Date::fromYmd(year, 1, 1), Date::fromYmd(year, 12, 31)};
    }
    // A month caption needs a slash after four year digits and at least one more character:
    // "2005/" is rejected, "2005/3" gives year 2005 and month 3.
    if (caption.size() < 6 || caption.at(4) != u'/')
        return std::nullopt;
    bool okMonth = false;
    const int year = caption.left(4).toInt(&okYear);
    const int month = caption.mid(5).toInt(&okMonth);
    if (!okYear || !okMonth || month < 1 || month > 12)
        return std::nullopt;
    const Date first = Date::fromYmd(year, month, 1);
    // Date::fromYmd may yield an invalid date, which is refused here.
    if (!first.isValid())
        return std::nullopt;
    // The range ends the day before the first of the next month, so "2005/3" runs from 2005-03-01
    // to the last day of March.
    return DateRange{first, first.addMonths(1).addDays(-1)};
}
