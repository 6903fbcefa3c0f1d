#pragma once

#include <QString>

#include <vector>

// One occurrence replaced by the replace-all, as its result list shows it.
struct Replacement
{
    // Where the occurrence stood, 0-based, in the text as the replacements
    // before it had left it: where the body's selection goes to replace it.
    qsizetype index = 0;
    // The 30 characters from 6 before the occurrence, line breaks taken out.
    QString before;
    // The same stretch with this occurrence replaced.
    QString after;
};

struct PageReplacement
{
    QString text; // the text with every occurrence replaced
    std::vector<Replacement> replacements;
};

// Every occurrence of the word replaced, left to right. The search goes on
// behind each inserted text, so a replacement that holds the word is never
// replaced again and the loop always ends. An empty word replaces nothing.
PageReplacement replaceEveryOccurrence(const QString &text, const QString &word, const QString &replacement);

// The replace-all's question: the scope's phrase (0 all pages, 1 this page,
// 2 marked pages, none for any other value), then what is replaced by what,
// or what is deleted when the replacement is empty. CR breaks the lines, as
// the message box expects.
QString replaceAllQuestion(int scope, const QString &word, const QString &replacement);

// The title of the replace-all's result window, with its row count.
QString replaceAllTitle(const QString &word, const QString &replacement, int rows);
