/*
 * Tests moving between diary pages through a PageSession. arrowStepTarget is checked at the edges
 * of its date range, and the moves by written page, checked page, first, last and today are
 * checked too. A move that goes through saves the edited body to the page being left, while a
 * refused arrow step saves nothing. Shown puts a fixture's store behind a session and opens one
 * day. startPageDate maps the start-page setting to a date, and openStartPage loads that date
 * clamped.
 */
#include "diary_fixture.h"

#include "diary/navigation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Navigation, arrowSteps_refuseExactlyWhereTheyWouldLeaveTheRange)
{
    struct Case
    {
        int step;
        bool forward;
        Date from;
        std::optional<Date> to;
    };
    // Arrow steps stay within 1950-01-01 to 2039-12-31. A week forward from 2039-12-25 would land
    // on 2040-01-01 and is refused. Months and years keep the day when they can and otherwise
    // clamp it: 2005-01-31 plus a month is 2005-02-28, and 2024-02-29 plus a year is 2025-02-28.
    // StepPage and the unknown step 7 give no date.
    const Case cases[] = {
        {StepDay, true, ymd(2039, 12, 30), ymd(2039, 12, 31)},
        {StepDay, true, ymd(2039, 12, 31), std::nullopt},
        {StepDay, false, ymd(1950, 1, 1), std::nullopt},
        {StepDay, false, ymd(1950, 1, 2), ymd(1950, 1, 1)},
        {StepDay, true, ymd(2024, 2, 28), ymd(2024, 2, 29)},
        {StepWeek, true, ymd(2039, 12, 24), ymd(2039, 12, 31)},
        {StepWeek, true, ymd(2039, 12, 25), std::nullopt},
        {StepWeek, true, ymd(2039, 12, 31), std::nullopt},
        {StepWeek, false, ymd(1950, 1, 8), ymd(1950, 1, 1)},
        {StepWeek, false, ymd(1950, 1, 7), std::nullopt},
        {StepWeek, false, ymd(1950, 1, 1), std::nullopt},
        {StepMonth, true, ymd(2038, 12, 5), ymd(2039, 1, 5)},
        {StepMonth, true, ymd(2039, 12, 1), std::nullopt},
        {StepMonth, true, ymd(2039, 11, 30), ymd(2039, 12, 30)},
        {StepMonth, false, ymd(1951, 1, 31), ymd(1950, 12, 31)},
        {StepMonth, false, ymd(1950, 1, 31), std::nullopt},
        {StepMonth, true, ymd(2005, 1, 31), ymd(2005, 2, 28)},
        {StepMonth, false, ymd(2005, 3, 31), ymd(2005, 2, 28)},
        {StepYear, true, ymd(2039, 1, 1), std::nullopt},
        {StepYear, true, ymd(2038, 6, 15), ymd(2039, 6, 15)},
        {StepYear, false, ymd(1950, 12, 31), std::nullopt},
        {StepYear, false, ymd(1951, 1, 1), ymd(1950, 1, 1)},
        {StepYear, true, ymd(2024, 2, 29), ymd(2025, 2, 28)},
        {StepPage, true, ymd(2005, 1, 1), std::nullopt},
        {7, true, ymd(2005, 1, 1), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(arrowStepTarget(c.step, c.from, c.forward), c.to)
            << "step " << c.step << (c.forward ? " forward from " : " back from ")
            << GetDate8Keta(c.from).toStdString();
    }
}

namespace {

// A session with the page of `day` loaded.
struct Shown
{
    // Members are initialized in declaration order: the store is taken from the fixture, and the
    // session keeps a pointer to the store, so this order must stay.
    DiaryFixture fx;
    PageStore store = fx.store();
    PageSession session{&store};

    void open(const Date &day)
    {
        // Today is set before NYomi runs, so the session ends up on the page of `day`.
        session.setToday(day);
        session.NYomi();
    }
};

} // namespace

TEST(Navigation, refusedArrowStep_doesNotSave)
{
    Shown s;
    s.open(ymd(2039, 12, 31));
    // One day past 2039-12-31 is refused quietly, with no beep and no message, and the typed text
    // stays unsaved.
    const PageTurn turn = MigiYaji(s.session, u"typed"_s, StepDay);
    EXPECT_FALSE(turn.moved);
    EXPECT_FALSE(turn.beep);
    EXPECT_TRUE(turn.refusal.isEmpty());
    EXPECT_FALSE(turn.save.ran);
    EXPECT_FALSE(s.fx.has(ymd(2039, 12, 31)));
    // The next move that goes through saves it.
    const PageTurn back = HidariYaji(s.session, u"typed"_s, StepDay);
    EXPECT_TRUE(back.moved);
    EXPECT_EQ(s.fx.bytesOf(ymd(2039, 12, 31)), QByteArray("typed"));
    EXPECT_EQ(s.session.Today(), ymd(2039, 12, 30));
}

TEST(Navigation, pageSteps_moveOrRefuseWithTheirMessage)
{
    Shown s;
    s.fx.writePage(ymd(2005, 1, 10), "a");
    s.fx.writePage(ymd(2005, 2, 1), "b");
    s.open(ymd(2005, 1, 20));

    // From 2005-01-20 the next written page is 2005-02-01, which skips every day without a page,
    // and its body is loaded.
    PageTurn turn = GoNextPage(s.session, QString());
    EXPECT_TRUE(turn.moved);
    EXPECT_EQ(turn.page.date, ymd(2005, 2, 1));
    EXPECT_EQ(turn.page.body, u"b"_s);

    // On the last written page the move beeps, gives its message and leaves Today where it was.
    turn = GoNextPage(s.session, u"b"_s);
    EXPECT_FALSE(turn.moved);
    EXPECT_TRUE(turn.beep);
    EXPECT_EQ(turn.refusal, u"これより後にページはありません。"_s);
    EXPECT_EQ(s.session.Today(), ymd(2005, 2, 1));

    turn = GoPrevPage(s.session, u"b"_s);
    EXPECT_EQ(turn.page.date, ymd(2005, 1, 10));
    turn = GoPrevPage(s.session, u"a"_s);
    EXPECT_FALSE(turn.moved);
    EXPECT_EQ(turn.refusal, u"これより前にページはありません。"_s);

    // The arrow with the written-page step does the same.
    turn = MigiYaji(s.session, u"a"_s, StepPage);
    EXPECT_EQ(turn.page.date, ymd(2005, 2, 1));
}

TEST(Navigation, pageOn20371231_isReachedLikeAnyOther)
{
    Shown s;
    s.fx.writePage(ymd(2037, 12, 30), "a");
    s.fx.writePage(ymd(2037, 12, 31), "b");
    s.open(ymd(2037, 12, 30));
    // Page moves reach 2037-12-31 like any other written date.
    const PageTurn turn = GoNextPage(s.session, u"a"_s);
    EXPECT_TRUE(turn.moved);
    EXPECT_EQ(turn.page.date, ymd(2037, 12, 31));
    EXPECT_EQ(GoLastPage(s.session, u"b"_s).page.date, ymd(2037, 12, 31));
}

TEST(Navigation, writtenPageArrow_onADiaryWithoutPagesDoesNothingAtAll)
{
    Shown s;
    s.open(ymd(2005, 1, 1));
    // Stray entries do not make a diary.
    s.fx.writeRaw(u".hidden"_s, "x");
    s.fx.makeFolder(u"20050105"_s);
    // A hidden file and a folder with a date name are not pages, so with no pages at all the
    // written-page arrow neither beeps nor saves.
    for (bool forward : {true, false}) {
        const PageTurn turn = forward ? MigiYaji(s.session, u"typed"_s, StepPage)
                                      : HidariYaji(s.session, u"typed"_s, StepPage);
        EXPECT_FALSE(turn.beep);
        EXPECT_FALSE(turn.save.ran);
    }
    EXPECT_FALSE(s.fx.has(ymd(2005, 1, 1)));
    // With one page, the step runs: it saves, then refuses where nothing follows.
    s.fx.writePage(ymd(2004, 1, 1), "x");
    const PageTurn turn = MigiYaji(s.session, u"typed"_s, StepPage);
    EXPECT_TRUE(turn.save.wrote);
    EXPECT_EQ(turn.refusal, u"これより後にページはありません。"_s);
}

TEST(Navigation, firstAndLast_onAnEmptyDiaryShowTheClampedStandIns)
{
    Shown s;
    s.open(ymd(2005, 1, 1));
    // With no pages, first and last fall back to the ends of their range, 1950-01-01 and
    // 2037-12-31.
    EXPECT_EQ(GoFirstPage(s.session, QString()).page.date, ymd(1950, 1, 1));
    EXPECT_EQ(GoLastPage(s.session, QString()).page.date, ymd(2037, 12, 31));
}

TEST(Navigation, firstPage_savesAnEditedBodyBeforeMoving)
{
    Shown s;
    s.fx.writePage(ymd(2001, 1, 1), "first");
    s.open(ymd(2005, 1, 1));
    // The edit lands on the page being left, 2005-01-01, not on the first page.
    const PageTurn turn = GoFirstPage(s.session, u"edited"_s);
    EXPECT_TRUE(turn.save.wrote);
    EXPECT_EQ(turn.page.date, ymd(2001, 1, 1));
    EXPECT_EQ(s.fx.bytesOf(ymd(2005, 1, 1)), QByteArray("edited"));
}

TEST(Navigation, markedSteps_passOverUnmarkedPages)
{
    Shown s;
    // The third argument marks only 2005-01-01, so a backward step from 01-03 passes over 01-02.
    s.fx.writePage(ymd(2005, 1, 1), "a", 1);
    s.fx.writePage(ymd(2005, 1, 2), "b");
    s.fx.writePage(ymd(2005, 1, 3), "c");
    s.open(ymd(2005, 1, 3));
    PageTurn turn = GoPrevShiori(s.session, u"c"_s);
    EXPECT_EQ(turn.page.date, ymd(2005, 1, 1));
    turn = GoPrevShiori(s.session, u"a"_s);
    EXPECT_FALSE(turn.moved);
    EXPECT_EQ(turn.refusal, u"これより前にチェックマークのあるページはありません。"_s);

    // On the last marked page: the edit is saved, then the refusal.
    turn = GoNextShiori(s.session, u"a!"_s);
    EXPECT_TRUE(turn.save.wrote);
    EXPECT_TRUE(turn.beep);
    EXPECT_EQ(turn.refusal, u"これより後にチェックマークのあるページはありません。"_s);
    EXPECT_EQ(s.session.Today(), ymd(2005, 1, 1));
}

TEST(Navigation, goToday_opensThePinnedToday)
{
    Shown s;
    s.open(ymd(2005, 1, 1));
    // Today is released right after the call, so later tests see the real clock.
    Clock::pinToday(ymd(2026, 12, 12));
    const PageTurn turn = GoToday(s.session, QString());
    Clock::unpin();
    EXPECT_EQ(turn.page.date, ymd(2026, 12, 12));
}

TEST(Navigation, startPage_followsTheSetting)
{
    DiaryFixture empty;
    DiaryFixture written;
    written.writePage(ymd(1999, 4, 1), "a");
    written.writePage(ymd(2010, 7, 7), "b");
    const PageStore emptyStore = empty.store();
    const PageStore writtenStore = written.store();
    const Date today = ymd(2024, 3, 31);

    struct Case
    {
        const char16_t *twp;
        bool withPages;
        Date expected;
    };
    // "pg" with y.m.d opens that date, with a day past the month's end clamped (11.31 becomes
    // 11.30), and "pg" alone gives 1-1-1. "ze" and "go" with n go n days back or forward from
    // today, in either case. A missing number, an unknown setting or an empty one gives today.
    // "bp" and "lp" give the first and last written page, or 1904-01-01 and 2037-12-31 when there
    // are none.
    const Case cases[] = {
        {u"pg2006.5.24", false, ymd(2006, 5, 24)},
        {u"pg2006.12.3", false, ymd(2006, 12, 3)},
        {u"pg2006.11.30", false, ymd(2006, 11, 30)},
        {u"pg2006.11.31", false, ymd(2006, 11, 30)},
        {u"pg", false, ymd(1, 1, 1)},
        {u"ze0", false, today},
        {u"Ze0", false, today},
        {u"ze1", false, ymd(2024, 3, 30)},
        {u"go1", false, ymd(2024, 4, 1)},
        {u"ze", false, today},
        {u"xx", false, today},
        {u"", false, today},
        {u"bp", false, ymd(1904, 1, 1)},
        {u"lp", false, ymd(2037, 12, 31)},
        {u"bp", true, ymd(1999, 4, 1)},
        {u"lp", true, ymd(2010, 7, 7)},
    };
    for (const auto &c : cases) {
        const QString twp = QString::fromUtf16(c.twp);
        EXPECT_EQ(startPageDate(twp, today, c.withPages ? writtenStore : emptyStore), c.expected)
            << twp.toStdString();
    }
}

TEST(Navigation, openStartPage_loadsTheClampedPage)
{
    Shown s;
    // startPageDate gives 1904-01-01 for "bp" on an empty diary, and openStartPage raises it to
    // 1950-01-01.
    EXPECT_EQ(openStartPage(s.session, u"bp"_s).date, ymd(1950, 1, 1));
    Shown t;
    t.fx.writePage(ymd(2006, 5, 24), "written");
    const LoadedPage page = openStartPage(t.session, u"pg2006.5.24"_s);
    EXPECT_EQ(page.body, u"written"_s);
    // The page loaded from a written file leaves the session holding a page.
    EXPECT_TRUE(t.session.hasPage());
}
