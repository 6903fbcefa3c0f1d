/*
 * Page-turning operations over a PageSession, each returning a PageTurn with the save result, the
 * page loaded, whether the page moved, and any refusal message and beep. Turns that scan the store
 * save the shown body first and stop when that fails, then find a date and load it by setting the
 * session's day and reading the page. Arrow steps in years, months, days or weeks and the turn to
 * today hand their target date to session.turnTo instead. The start-page setting is parsed into a
 * date without any save.
 */
#include "diary/navigation.h"

#include "app/page_names.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString noEarlierPageMessage()
{
    return u"これより前にページはありません。"_s;
}

QString noLaterPageMessage()
{
    return u"これより後にページはありません。"_s;
}

QString noEarlierMarkedPageMessage()
{
    return u"これより前にチェックマークのあるページはありません。"_s;
}

QString noLaterMarkedPageMessage()
{
    return u"これより後にチェックマークのあるページはありません。"_s;
}

std::optional<Date> arrowStepTarget(int yajiIdo, const Date &today, bool forward)
{
    const int y = today.year();
    const int m = today.month();
    const int d = today.day();
    // Each test lets a step through exactly when its target stays inside
    // the page range.
    switch (yajiIdo) {
    // A year step is refused only from the last page year going forward or from the first going
    // back.
    case StepYear:
        if (forward ? y < kPageLastYear : y > kPageFirstYear)
            return today.addYears(forward ? 1 : -1);
        break;
    case StepMonth:
        // A month step is refused only in December of the last year going forward, or January of
        // the first going back.
        if (forward ? (y < kPageLastYear || m != 12) : (y > kPageFirstYear || m != 1))
            return today.addMonths(forward ? 1 : -1);
        break;
    case StepDay:
        if (forward ? (y < kPageLastYear || m != 12 || d != 31) : (y > kPageFirstYear || m != 1 || d != 1))
            return today.addDays(forward ? 1 : -1);
        break;
    case StepWeek:
        // A week step forward is refused from 25 December of the last year on: 24 December plus 7
        // is 31 December, but 25 December plus 7 would be 1 January of the year after. Going back,
        // 1 to 7 January of the first year is refused the same way.
        if (forward ? (y < kPageLastYear || m != 12 || d < 25) : (y > kPageFirstYear || m != 1 || d > 7))
            return today.addDays(forward ? 7 : -7);
        break;
    default:
        break;
    }
    return std::nullopt;
}

namespace {

// Saves the page shown; a failed save stops the turn with a beep.
bool saveFirst(PageSession &session, const QString &body, PageTurn &turn)
{
    // turn.save is kept in the result whether or not it succeeded, so the caller can report the
    // failure.
    turn.save = session.NKaki(body);
    if (!turn.save.ok)
        turn.beep = true;
    return turn.save.ok;
}

void load(PageSession &session, const Date &date, PageTurn &turn)
{
    // The day is set before the read, as the read loads the page of the session's current day.
    session.setToday(date);
    turn.page = session.NYomi();
    turn.moved = true;
}

void refuse(const QString &message, PageTurn &turn)
{
    turn.refusal = message;
    turn.beep = true;
}

// A page found by a scan of the store: turn to it, or refuse with the message.
using Scan = std::optional<Date> (PageStore::*)(const Date &) const;

PageTurn scanStep(PageSession &session, const QString &body, Scan scan, const QString &refusal)
{
    PageTurn turn;
    if (!saveFirst(session, body, turn))
        return turn;
    // The scan is a member of PageStore picked by the caller, run from the session's current day;
    // it finds the next or previous page, written or check-marked.
    if (const std::optional<Date> found = (session.store()->*scan)(session.Today()))
        load(session, *found, turn);
    else
        refuse(refusal, turn);
    return turn;
}

PageTurn pageStep(PageSession &session, const QString &body, bool forward)
{
    return forward ? scanStep(session, body, &PageStore::GetNextDate, noLaterPageMessage())
                   : scanStep(session, body, &PageStore::GetPrevDate, noEarlierPageMessage());
}

PageTurn arrow(PageSession &session, const QString &body, int yajiIdo, bool forward)
{
    if (yajiIdo == StepPage) {
        // An empty diary is one without a page, whatever else the folder holds.
        if (!session.store()->hasAnyPage())
            return {};
        return pageStep(session, body, forward);
    }
    const std::optional<Date> target = arrowStepTarget(yajiIdo, session.Today(), forward);
    // A step that would leave the page range returns before any save, so the shown page is not
    // written.
    if (!target)
        return {};
    return session.turnTo(body, *target);
}

} // namespace

PageTurn GoPrevPage(PageSession &session, const QString &body)
{
    return pageStep(session, body, false);
}

PageTurn GoNextPage(PageSession &session, const QString &body)
{
    return pageStep(session, body, true);
}

PageTurn GoFirstPage(PageSession &session, const QString &body)
{
    PageTurn turn;
    if (!saveFirst(session, body, turn))
        return turn;
    // With no pages the fallback date is loaded, and the load clamps it into the page range.
    load(session, session.store()->GetFirstDate().value_or(NoPrevDate()), turn);
    return turn;
}

PageTurn GoLastPage(PageSession &session, const QString &body)
{
    PageTurn turn;
    if (!saveFirst(session, body, turn))
        return turn;
    load(session, session.store()->GetLastDate().value_or(NoNextDate()), turn);
    return turn;
}

PageTurn GoToday(PageSession &session, const QString &body)
{
    return session.turnTo(body, Clock::today());
}

PageTurn MigiYaji(PageSession &session, const QString &body, int yajiIdo)
{
    return arrow(session, body, yajiIdo, true);
}

PageTurn HidariYaji(PageSession &session, const QString &body, int yajiIdo)
{
    return arrow(session, body, yajiIdo, false);
}

PageTurn GoNextShiori(PageSession &session, const QString &body)
{
    return scanStep(session, body, &PageStore::nextMarked, noLaterMarkedPageMessage());
}

PageTurn GoPrevShiori(PageSession &session, const QString &body)
{
    return scanStep(session, body, &PageStore::prevMarked, noEarlierMarkedPageMessage());
}

Date startPageDate(const QString &twp, const Date &today, const PageStore &store)
{
    // The first two characters are lowercased so "PG", "Pg" and "pg" all match.
    const QString prefix = twp.left(2).toLower();
    const QStringView rest = QStringView(twp).mid(2);
    // Far beyond the page range either way; the load clamps it.
    const int days = std::clamp(ValueOfText(rest), -100000, 100000);
    if (prefix == u"pg") {
        // The rest is "YYYY.M.D" or "YYYY.MM.DD". For "2024.3.15" the character at index 6 is '.',
        // so the month is "3" and the day "15"; for "2024.03.15" the month is "03" and the day
        // starts at index 8.
        const int year = std::clamp(ValueOfText(rest.mid(0, 4)), 1, 9999);
        const bool oneDigitMonth = rest.size() > 6 && rest[6] == u'.';
        const int month = std::clamp(ValueOfText(oneDigitMonth ? rest.mid(5, 1) : rest.mid(5, 2)), 1, 12);
        const int day = ValueOfText(oneDigitMonth ? rest.mid(7) : rest.mid(8));
        return Date::fromYmd(year, month, day);
    }
    if (prefix == u"ze")
        return today.addDays(-days);
    if (prefix == u"go")
        return today.addDays(days);
    if (prefix == u"bp")
        return store.GetFirstDate().value_or(NoPrevDate());
    if (prefix == u"lp")
        return store.GetLastDate().value_or(NoNextDate());
    return today;
}

LoadedPage openStartPage(PageSession &session, const QString &twp)
{
    // Unlike the turns, nothing is saved first: the session has no page shown yet.
    session.setToday(startPageDate(twp, Clock::today(), *session.store()));
    return session.NYomi();
}
