#pragma once

#include <QString>
#include <QStringView>

// How large a page each of the body's two fields takes without a stall.
// The plain text field lays out only what it shows, but filling it costs
// time for every character and every line of the page, and a line is laid
// out whole, so one very long line stalls every key typed into it. A page
// beyond its limits goes to the large page field (app/long_text_edit.h),
// which holds the text as it is and lays out only the lines on screen, up
// to kMaxEditChars. The limits come from bench/window_turn_bench
// (BM_Window_TurnToLargePage): a page within them turns, scrolls and takes
// typing in well under half a second.
namespace LargePage {

// The plain field: characters of the whole page, lines, and characters of
// its longest line.
inline constexpr qsizetype kMaxChars = 2'500'000;
inline constexpr qsizetype kMaxLines = 60'000;
inline constexpr qsizetype kMaxLineChars = 64 * 1024;

// Characters of the largest page either field edits: 20 MB of text of any
// kind, as a page of plain letters is one character to a byte.
inline constexpr qsizetype kMaxEditChars = 20 * 1024 * 1024;

// What the field shows of a page beyond the limits: its beginning, as it
// is (the field it goes to breaks long lines for the eye alone, so a copy
// of it is the page's own text).
inline constexpr qsizetype kExcerptChars = 256 * 1024;

// The page (with "\n" between lines) is beyond what the plain field takes.
bool tooLargeForPlainField(QStringView body);

// The page is beyond what either field edits: it is shown as it is.
bool tooLargeToEdit(QStringView body);

// The beginning of such a page as the field shows it; `whole` is set when
// it holds every character of the page. Only a view: the page itself is
// never rebuilt from it.
QString excerpt(QStringView body, bool *whole = nullptr);

// Why a page edited beyond what either field edits is not saved: `chars`
// is its length.
QString tooLargeToSave(qsizetype chars);

// The word in the status line when such a page is shown; `bytes` is the
// size of its file, `whole` tells whether the excerpt holds all its text.
QString notice(qint64 bytes, bool whole);

} // namespace LargePage
