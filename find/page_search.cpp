#include "find/page_search.h"

#include "app/page_names.h"
#include "diary/page_store.h"

using namespace Qt::StringLiterals;

FindScope findScopeFromInt(int value)
{
    switch (value) {
    case 1:
        return FindScope::ThisPage;
    case 2:
        return FindScope::MarkedPages;
    default:
        return FindScope::AllPages;
    }
}

qsizetype findWord(const QString &text, const QString &word, qsizetype from)
{
    if (word.isEmpty() || from < 0 || from > text.size())
        return -1;
    return text.indexOf(word, from, Qt::CaseSensitive);
}

QStringList makeFindNextList(const PageStore &store, const QString &word, FindScope scope)
{
    QStringList found;
    if (word.isEmpty())
        return found;
    const QStringList names = store.PageNames();
    for (const QString &name : names) {
        const Date date = Get8KetaToDate(name);
        const StoredPage page = store.read(date);
        if (!page.exists || findWord(page.body, word, 0) < 0)
            continue;
        if (scope == FindScope::MarkedPages && !page.marked)
            continue;
        found.append(name);
    }
    return found;
}

std::optional<Date> chooseNextPage(const QStringList &pageNames, const Date &today)
{
    std::optional<Date> first;
    for (const QString &name : pageNames) {
        if (!BOKFIleName(name))
            continue;
        const Date date = Get8KetaToDate(name);
        if (!first)
            first = date;
        if (today < date)
            return date;
    }
    return first;
}

QString occurrenceContext(const QString &text, qsizetype index, int before, int length)
{
    const qsizetype start = std::max<qsizetype>(0, index - before);
    QString context = text.mid(start, length);
    context.remove(u'\r');
    context.remove(u'\n');
    return context;
}

FindAllResult findAll(PageStore &store, const FindAllOptions &options,
                      const std::function<void(int, int)> &progress)
{
    FindAllResult result;
    const QStringList names = store.PageNames();
    const int count = static_cast<int>(names.size());
    if (progress)
        progress(0, count);
    if (options.word.isEmpty())
        return result;
    for (int i = 1; i <= count; ++i) {
        if (progress && i % 24 == 0)
            progress(i, count);
        const QString &name = names.at(i - 1);
        const Date date = Get8KetaToDate(name);
        if (options.scope == FindScope::ThisPage && !(date == options.reference))
            continue;
        if (options.scope == FindScope::MarkedPages && !store.isMarked(date))
            continue;
        const StoredPage page = store.read(date);
        qsizetype index = findWord(page.body, options.word, 0);
        if (!page.exists || index < 0)
            continue;
        bool marked = page.marked;
        if (options.markFound) {
            if (store.NShioriKaki(date, true).ok) {
                result.markedPages.push_back(date);
                marked = true;
            } else {
                ++result.markFailures;
            }
        }
        while (index >= 0) {
            result.hits.push_back({date, name, static_cast<int>(index + 1),
                                   occurrenceContext(page.body, index, 10, 50), marked});
            index = findWord(page.body, options.word, index + options.word.size());
        }
    }
    return result;
}
