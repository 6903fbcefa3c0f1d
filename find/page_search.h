#pragma once

#include "platform/date.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class PageStore;

// Which pages a search looks at; the values are those the find options
// store in the preferences.
enum class FindScope { AllPages = 0, ThisPage = 1, MarkedPages = 2 };

// Any stored value other than 1 or 2 means every page.
FindScope findScopeFromInt(int value);

// The 0-based index of the first occurrence of the word at or after `from`,
// or -1. Exact and case-sensitive; an empty word is never found.
qsizetype findWord(const QString &text, const QString &word, qsizetype from);

// The names of the pages, ascending, whose text holds the word; in the
// marked scope only check-marked pages. The list find next walks. An empty
// word or a missing diary gives an empty list.
QStringList makeFindNextList(const PageStore &store, const QString &word, FindScope scope);

// The page find next turns to from `today`: the first listed page after
// it, or the first listed page when none follows. Nothing for an empty
// list or rows that are not page names.
std::optional<Date> chooseNextPage(const QStringList &pageNames, const Date &today);

// Up to `length` characters of the text from `before` characters ahead of
// the occurrence at 0-based `index`, with the line breaks taken out. Near
// the start of the text the window simply begins at the first character.
QString occurrenceContext(const QString &text, qsizetype index, int before, int length);

// One occurrence found by find-all.
struct FindHit
{
    Date date;
    QString pageName;
    int position = 0;  // character index counted from 1
    QString context;   // 50 characters from 10 before the occurrence
    bool marked = false; // the page's check mark when the row was made
};

struct FindAllOptions
{
    QString word;
    FindScope scope = FindScope::AllPages;
    Date reference;          // the page shown: the one page of the this-page scope
    bool markFound = false;  // give every page holding the word its check mark
};

struct FindAllResult
{
    std::vector<FindHit> hits;
    std::vector<Date> markedPages; // pages whose mark the search wrote (their month caches are stale)
    int markFailures = 0;          // marks the file system refused
};

// Every occurrence of the word in the pages of the scope, pages ascending
// and occurrences within a page ascending, never overlapping. `progress`
// (may be empty) is told the item count first (step 0) and then every 24th
// item.
FindAllResult findAll(PageStore &store, const FindAllOptions &options,
                      const std::function<void(int step, int count)> &progress = {});

// Calls visit(date) for each page of the scope, ascending, whose text held
// the word when it was read; `progress` (may be empty) is told the item
// count first (step 0) and then every item. The walk runs over the pages
// listed when it began, so `visit` may rewrite or delete its page; once
// `visit` returns false no further page is read or visited.
void forEachPageHolding(const PageStore &store, const QString &word, FindScope scope, const Date &reference,
                        const std::function<void(int step, int count)> &progress,
                        const std::function<bool(const Date &date)> &visit);
