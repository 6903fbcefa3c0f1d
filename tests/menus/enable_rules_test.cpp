/*
 * Checks the pure rules that decide which menu items are enabled. diaryEnableRule works from a
 * DiaryMenuState, appEnableRule from two counts and windowEnableRule from the front window's kind.
 * Each test fills an EnabledItems by applying rules in turn and queries isEnabled by name, with an
 * index for list items. Diary cases start from middlePage, change one thing through a lambda, and
 * list items that must be on and off. Two caption parsers turn size captions into numbers and year
 * or month captions into date ranges.
 */
#include "menus/enable_rules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A written page in the middle of the diary, nothing typed since loading.
DiaryMenuState middlePage()
{
    // body equals inhon, so the page counts as untouched. The page date lies between the first and
    // last pages and before today, so every navigation item can be on.
    DiaryMenuState s;
    s.body = u"今日は晴れ。"_s;
    s.inhon = s.body;
    s.pageDate = Date::fromYmd(2024, 5, 10);
    s.today = Date::fromYmd(2024, 6, 1);
    s.firstPage = Date::fromYmd(2024, 1, 1);
    s.lastPage = Date::fromYmd(2024, 12, 31);
    s.diaryFolderHasItems = true;
    s.stockPhrase = u"NNOTN"_s;
    // With three fonts, FontFontName indices 0 to 2 are enabled and index 3 is not.
    s.fontCount = 3;
    return s;
}

EnabledItems diaryPass(const DiaryMenuState &s)
{
    EnabledItems e;
    diaryEnableRule(s, e);
    // appEnableRule with both counts zero, so the items it owns are in their empty state.
    appEnableRule(0, 0, e);
    return e;
}

struct Case
{
    const char *what;
    // Changes a fresh copy of middlePage; on and off list the items that must then be enabled or
    // disabled.
    std::function<void(DiaryMenuState &)> change;
    QStringList on;
    QStringList off;
};

TEST(DiaryEnableRule, followsTheStateOfThePage)
{
    // Read together, these cases show MNKaki follows body differing from inhon, or a pending txtC.
    // Clearing both leaves it off, clearing only body turns it on, and typing back to the loaded
    // text turns it off again.
    const Case cases[] = {
        {"loaded page untouched", [](DiaryMenuState &) {},
         {u"EditSelectAll"_s, u"MGoToday"_s, u"MGoFirstPage"_s, u"MGoLastPage"_s, u"MBackUp"_s},
         {u"MinText"_s, u"MNKaki"_s, u"MSenFind"_s, u"MShomeiT"_s, u"MShomeiP"_s, u"MNextFind"_s,
          u"MTikan"_s}},
        {"empty body of a day without page", [](DiaryMenuState &s) { s.body.clear(); s.inhon.clear(); },
         {u"MinText"_s}, {u"EditSelectAll"_s, u"MNKaki"_s}},
        {"emptied page that had text", [](DiaryMenuState &s) { s.body.clear(); },
         {u"MinText"_s, u"MNKaki"_s}, {u"EditSelectAll"_s}},
        {"typed back to the loaded text", [](DiaryMenuState &s) { s.body += u"x"; s.body.chop(1); },
         {}, {u"MNKaki"_s}},
        {"program edit pending", [](DiaryMenuState &s) { s.txtC = true; }, {u"MNKaki"_s}, {}},
        {"selection", [](DiaryMenuState &s) { s.selectedText = u"晴れ"_s; },
         {u"MSenFind"_s, u"MShomeiT"_s}, {}},
        {"empty stock phrase counts as registered", [](DiaryMenuState &s) { s.stockPhrase.clear(); },
         {u"MShomeiP"_s}, {}},
        {"page is today", [](DiaryMenuState &s) { s.today = s.pageDate; }, {}, {u"MGoToday"_s}},
        {"page is the first page", [](DiaryMenuState &s) { s.firstPage = s.pageDate; },
         {u"MGoLastPage"_s, u"MGoNextShiori"_s}, {u"MGoFirstPage"_s, u"MGoPrevShiori"_s}},
        {"page is the last page", [](DiaryMenuState &s) { s.lastPage = s.pageDate; },
         {u"MGoFirstPage"_s, u"MGoPrevShiori"_s}, {u"MGoLastPage"_s, u"MGoNextShiori"_s}},
        {"diary without pages",
         [](DiaryMenuState &s) {
             // Without first or last page dates, all four first, last and bookmark items stay
             // enabled.
             s.firstPage.reset();
             s.lastPage.reset();
         },
         {u"MGoFirstPage"_s, u"MGoPrevShiori"_s, u"MGoLastPage"_s, u"MGoNextShiori"_s}, {}},
        {"empty page folder", [](DiaryMenuState &s) { s.diaryFolderHasItems = false; }, {}, {u"MBackUp"_s}},
        {"find word", [](DiaryMenuState &s) { s.findWord = u"晴"_s; }, {u"MNextFind"_s}, {u"MTikan"_s}},
        {"replacement ready on the found word",
         [](DiaryMenuState &s) {
             s.findWord = u"晴"_s;
             s.replaceWord = u"雨"_s;
             s.selectedText = u"晴"_s;
         },
         {u"MTikan"_s}, {}},
        {"replacement equal to the find word",
         [](DiaryMenuState &s) {
             s.findWord = u"晴"_s;
             s.replaceWord = u"晴"_s;
             s.selectedText = u"晴"_s;
         },
         {}, {u"MTikan"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own middlePage, so changes never build up across cases.
        DiaryMenuState s = middlePage();
        c.change(s);
        const EnabledItems e = diaryPass(s);
        for (const QString &name : c.on)
            EXPECT_TRUE(e.isEnabled(name)) << name.toStdString();
        for (const QString &name : c.off)
            EXPECT_FALSE(e.isEnabled(name)) << name.toStdString();
    }
}

TEST(DiaryEnableRule, leavesTheItemsOfTheFieldAndTheWindowsToOthers)
{
    const EnabledItems e = diaryPass(middlePage());
    // The diary rule leaves these off, so they are set only by the other rules.
    for (auto name : {u"MClose", u"EditUndo", u"EditCut", u"EditCopy", u"EditPaste", u"EditClear", u"FileQuit"})
        EXPECT_FALSE(e.isEnabled(name)) << QStringView(name).toString().toStdString();
    // These stay enabled for any page state.
    for (auto name : {u"MCalendar", u"MYCalendar", u"MMokuji", u"MGoWhen", u"MShiori", u"MSHazusu",
                      u"MSHanten", u"MKirikae", u"MGoPreVDay", u"MGoNextDay", u"MCPlt", u"MDateP"})
        EXPECT_TRUE(e.isEnabled(name)) << QStringView(name).toString().toStdString();
}

TEST(DiaryEnableRule, enablesOneFontItemPerInstalledFontAndEveryFormatItem)
{
    const EnabledItems e = diaryPass(middlePage());
    EXPECT_TRUE(e.isEnabled(u"FontFontName", 2));
    EXPECT_FALSE(e.isEnabled(u"FontFontName", 3));
    // MSize is enabled at indices 0 to 12, MStyle and MSoroe at 0 to 2.
    for (int i = 0; i <= 12; ++i)
        EXPECT_TRUE(e.isEnabled(u"MSize", i));
    for (int i = 0; i <= 2; ++i) {
        EXPECT_TRUE(e.isEnabled(u"MStyle", i));
        EXPECT_TRUE(e.isEnabled(u"MSoroe", i));
    }
}

TEST(AppEnableRule, enablesTheFilledElementsOnly)
{
    EnabledItems none;
    // With zero counts, the indexed items are off even at index 0, while MSaveCSet and MAllPage
    // are on anyway.
    appEnableRule(0, 0, none);
    EXPECT_FALSE(none.isEnabled(u"MMokuTuki", 0));
    EXPECT_FALSE(none.isEnabled(u"MGoM", 0));
    EXPECT_FALSE(none.isEnabled(u"MLoadCSet", 0));
    EXPECT_TRUE(none.isEnabled(u"MSaveCSet"));
    EXPECT_TRUE(none.isEnabled(u"MAllPage"));

    EnabledItems some;
    // The first count, 3, enables MMokuTuki and MGoM at indices 0 to 2; the second count, 1,
    // enables MLoadCSet at index 0 only.
    appEnableRule(3, 1, some);
    EXPECT_TRUE(some.isEnabled(u"MMokuTuki", 2));
    EXPECT_TRUE(some.isEnabled(u"MGoM", 2));
    EXPECT_FALSE(some.isEnabled(u"MGoM", 3));
    EXPECT_TRUE(some.isEnabled(u"MLoadCSet", 0));
    EXPECT_FALSE(some.isEnabled(u"MLoadCSet", 1));
}

TEST(WindowEnableRule, eachFrontWindowEnablesItsOwnItems)
{
    const struct
    {
        MenuWindowKind kind;
        bool flatList;
        QStringList on;
        QStringList off;
    } cases[] = {
        {MenuWindowKind::Other, false, {u"aboutDiary"_s, u"MSaveCSet"_s},
         {u"MClose"_s, u"MMokuji"_s, u"MNKaki"_s, u"MGoToday"_s}},
        {MenuWindowKind::GoToDate, false, {u"MClose"_s}, {u"MMokuji"_s}},
        {MenuWindowKind::MonthCalendar, false, {u"MYCalendar"_s, u"MClose"_s, u"MMokuji"_s},
         {u"MCalendar"_s, u"MShiori"_s}},
        {MenuWindowKind::YearCalendar, false, {u"MCalendar"_s, u"MClose"_s}, {u"MYCalendar"_s}},
        {MenuWindowKind::Contents, false, {u"MHShiori"_s, u"MCalendar"_s, u"MClose"_s}, {u"EditSelectAll"_s}},
        {MenuWindowKind::Contents, true, {u"EditSelectAll"_s}, {}},
        {MenuWindowKind::Find, false, {u"MClose"_s}, {u"MMokuji"_s, u"MCalendar"_s}},
        {MenuWindowKind::Statistics, false, {}, {u"MMokuji"_s, u"MCalendar"_s, u"MClose"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        EnabledItems e;
        windowEnableRule(c.kind, c.flatList, e);
        appEnableRule(0, 0, e);
        for (const QString &name : c.on)
            EXPECT_TRUE(e.isEnabled(name)) << name.toStdString();
        for (const QString &name : c.off)
            EXPECT_FALSE(e.isEnabled(name)) << name.toStdString();
    }
}

TEST(WindowEnableRule, aDialogTakesBackWhatAnEarlierRuleEnabled)
{
    EnabledItems e;
    e.enable(u"MMokuji");
    windowEnableRule(MenuWindowKind::Statistics, false, e);
    // A window rule can turn an item off as well as on, so what ends up enabled depends on the
    // order in which rules run.
    EXPECT_FALSE(e.isEnabled(u"MMokuji"));
}

TEST(Captions, sizeCaptionsReadAsNumbers)
{
    // Leading spaces are allowed, and a caption that is not a number gives 0.
    EXPECT_EQ(sizeOfCaption(u"  8"_s), 8);
    EXPECT_EQ(sizeOfCaption(u"48"_s), 48);
    EXPECT_EQ(sizeOfCaption(u"その他..."_s), 0);
}

TEST(Captions, yearAndMonthCaptionsGiveWholeYearsAndMonths)
{
    const struct
    {
        QString caption;
        Date from, to;
    } cases[] = {
        {u"2004"_s, Date::fromYmd(2004, 1, 1), Date::fromYmd(2004, 12, 31)},
        {u"2005/2"_s, Date::fromYmd(2005, 2, 1), Date::fromYmd(2005, 2, 28)},
        {u"2004/2"_s, Date::fromYmd(2004, 2, 1), Date::fromYmd(2004, 2, 29)},
        {u"2005/12"_s, Date::fromYmd(2005, 12, 1), Date::fromYmd(2005, 12, 31)},
        {u"2005/10"_s, Date::fromYmd(2005, 10, 1), Date::fromYmd(2005, 10, 31)},
    };
    for (const auto &c : cases) {
        const auto range = rangeOfYearMonthCaption(c.caption);
        ASSERT_TRUE(range) << c.caption.toStdString();
        EXPECT_EQ(range->from, c.from) << c.caption.toStdString();
        EXPECT_EQ(range->to, c.to) << c.caption.toStdString();
    }
    // A bare word, an empty caption, month 13 and a non-digit year all give no range.
    for (const QString &bad : {u"なし"_s, u""_s, u"2005/13"_s, u"200x"_s})
        EXPECT_FALSE(rangeOfYearMonthCaption(bad)) << bad.toStdString();
}

} // namespace
