#pragma once

#include "diary/page_session.h"
#include "platform/date.h"

#include <QString>

#include <optional>

// Turning the page: by written page, to the first, last and today's page,
// one arrow step (written page, year, month, day, week) inside the page
// range, to the next or previous check-marked page, and to the start page.
// Each saves the page shown first and stops when that save fails.

// Arrow steps (YajiIdo).
enum ArrowStep : int { StepPage = 0, StepYear = 1, StepMonth = 2, StepDay = 3, StepWeek = 4 };

// The status-line texts of the refusals.
QString noEarlierPageMessage();       // "これより前にページはありません。"
QString noLaterPageMessage();         // "これより後にページはありません。"
QString noEarlierMarkedPageMessage(); // "これより前にチェックマークのあるページはありません。"
QString noLaterMarkedPageMessage();   // "これより後にチェックマークのあるページはありません。"

// The date one year, month, day or week step leads to, or nothing when the
// step would leave the page range (or the step is not 1…4). Year and month
// steps keep the day where the target month has it, else its last day.
std::optional<Date> arrowStepTarget(int yajiIdo, const Date &today, bool forward);

PageTurn GoPrevPage(PageSession &session, const QString &body);
PageTurn GoNextPage(PageSession &session, const QString &body);
// The first / last written page; on an empty diary 1904-01-01 / 2037-12-31,
// which the load turns into 1950-01-01 / 2037-12-31.
PageTurn GoFirstPage(PageSession &session, const QString &body);
PageTurn GoLastPage(PageSession &session, const QString &body);
PageTurn GoToday(PageSession &session, const QString &body);
// The arrows: forward (MigiYaji) and back (HidariYaji). A step that would
// leave the page range does nothing at all (no save, no beep); the written-
// page step does nothing on a diary without pages.
PageTurn MigiYaji(PageSession &session, const QString &body, int yajiIdo);
PageTurn HidariYaji(PageSession &session, const QString &body, int yajiIdo);
PageTurn GoNextShiori(PageSession &session, const QString &body);
PageTurn GoPrevShiori(PageSession &session, const QString &body);

// The page the start-page setting (TWP) opens, read against `today`:
// "pgY.M.D" that day, "zeN" N days before, "goN" N days after, "bp" the
// first written page, "lp" the last, anything else today. The prefixes are
// matched ignoring case. The result may lie outside the page range; the
// load clamps it.
Date startPageDate(const QString &twp, const Date &today, const PageStore &store);
// Loads the start page into a session that has shown no page yet.
LoadedPage openStartPage(PageSession &session, const QString &twp);
