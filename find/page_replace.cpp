#include "find/page_replace.h"

#include "find/page_search.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBefore = 6;
constexpr int kLength = 30;

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

PageReplacement replaceEveryOccurrence(const QString &text, const QString &word, const QString &replacement)
{
    PageReplacement result{text, {}};
    QString &edited = result.text;
    qsizetype index = findWord(edited, word, 0);
    while (index >= 0) {
        // Near the top of the page the stretch simply begins at its first
        // character, as find-all's does.
        const qsizetype start = std::max<qsizetype>(0, index - kBefore);
        const QString stretch = edited.mid(start, kLength);
        // The row shows the stretch as it stands and the same stretch with
        // its first occurrence of the word replaced, as the list always has.
        const QString before = withoutLineBreaks(stretch);
        QString after = before;
        if (const qsizetype first = findWord(after, word, 0); first >= 0)
            after.replace(first, word.size(), replacement);
        result.replacements.push_back({index, before, after});
        edited.replace(index, word.size(), replacement);
        index = findWord(edited, word, index + replacement.size());
    }
    return result;
}

QString replaceAllQuestion(int scope, const QString &word, const QString &replacement)
{
    QString phrase;
    switch (scope) {
    case 0:
        phrase = u"すべてのページの"_s;
        break;
    case 1:
        phrase = u"このページの"_s;
        break;
    case 2:
        phrase = u"チェックのあるページの"_s;
        break;
    default:
        break;
    }
    if (replacement.isEmpty())
        return phrase + u"「"_s + word + u"」を削除します。\rよろしいですか。"_s;
    return phrase + u"\r「"_s + word + u"」を「"_s + replacement + u"」に置き換えます。\rよろしいですか。"_s;
}

QString replaceAllTitle(const QString &word, const QString &replacement, int rows)
{
    const QString count = QString::number(rows);
    if (replacement.isEmpty())
        return u"Replace :「"_s + word + u"」→＜削除＞（"_s + count + u"）"_s;
    // A narrow closing bracket here and a wide one after ＜削除＞: both are
    // the titles' exact wording, not a slip to mend.
    return u"Replace :「"_s + word + u"」→「"_s + replacement + u"」（"_s + count + u")"_s;
}
