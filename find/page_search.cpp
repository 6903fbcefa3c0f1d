#include "find/page_search.h"

#include "app/page_names.h"
#include "diary/page_file.h"
#include "diary/page_folder.h"
#include "diary/page_threads.h"
#include "diary/page_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Characters whose bytes on disk differ from the decoded text: line breaks
// (stored as CR, shown as LF, and the separators an edit field may hold) and
// what stands for bytes that were not UTF-8.
bool changedByDecoding(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(QChar::ParagraphSeparator) || c == QChar(QChar::LineSeparator) ||
           c == QChar(QChar::ReplacementCharacter) || c.isSurrogate();
}

// The UTF-8 bytes of the longest run of the word that decoding leaves as it
// is. Wherever the decoded page holds the word, the raw page holds these
// bytes, so a page without them needs no decoding. Empty when no such run
// exists (the word is all line breaks): then every page is decoded.
QByteArray rawProbe(const QString &word)
{
    QStringView best;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        bool cut = i == word.size();
        if (!cut) {
            const QChar c = word.at(i);
            // A whole surrogate pair is one character and stays in the run.
            if (c.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            cut = changedByDecoding(c);
        }
        if (cut) {
            const QStringView run = QStringView(word).mid(start, i - start);
            if (run.size() > best.size())
                best = run;
            start = i + 1;
        }
    }
    return best.toUtf8();
}

// Calls hit(number, bytes, label) for each page, ascending, whose raw bytes
// may hold the word; skip(number) may pass a page over before it is read.
// Pages are read through one open folder and decoded by the caller only
// when they hit. In the checked-pages scope a page's mark and text come
// from one open file and only a checked page's text is read; elsewhere
// label() reads the mark of a page that hit. A page that cannot be read is
// passed over in every scope.
// Reads the page into `bytes` when it is to be searched (in the checked
// scope only a checked page, its mark in `mark`) and its raw bytes may hold
// the word's `probe`.
bool readIfItMayHold(const PageFolder &folder, int number, bool markedOnly, const QByteArray &probe,
                     QByteArray &bytes, int *mark)
{
    if (markedOnly ? folder.readIfMarked(number, bytes, mark) != PageFolder::Marked::Read
                   : !folder.read(number, bytes))
        return false;
    return probe.isEmpty() ||
           ::memmem(bytes.constData(), size_t(bytes.size()), probe.constData(), size_t(probe.size()));
}

template <typename Skip, typename Hit>
void scanPages(const PageStore &store, const QString &word, bool markedOnly, Skip skip, Hit hit,
               const std::function<void(int, int)> &progress, int progressStep)
{
    // A copy: marking a found page must not disturb the walk.
    const std::vector<int> numbers = store.pageNumbers();
    const int count = int(numbers.size());
    if (progress)
        progress(0, count);
    if (word.isEmpty())
        return;
    const PageFolder folder(store.diaryFolder());
    const QByteArray probe = rawProbe(word);
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        if (progress && progressStep > 0 && i % progressStep == 0)
            progress(i, count);
        const int number = numbers[size_t(i - 1)];
        if (skip(number))
            continue;
        int mark = 0;
        if (readIfItMayHold(folder, number, markedOnly, probe, bytes, &mark))
            hit(number, bytes, [&] { return markedOnly ? mark : folder.label(number); });
    }
}

// The same walk, for a `skip` that only looks at the page number: the pages
// are read ahead on a few threads at once, in runs, and only those whose raw
// bytes may hold the word are kept. Reading thousands of small files is
// mostly the system's work per file, which runs side by side. This thread
// tells the progress and calls hit() and label() exactly as the walk above
// does, ascending, as the runs come in order.
template <typename Skip, typename Hit>
void scanPagesReadAhead(const PageStore &store, const QString &word, bool markedOnly, Skip skip, Hit hit,
                        const std::function<void(int, int)> &progress, int progressStep)
{
    if (word.isEmpty()) {
        scanPages(store, word, markedOnly, skip, hit, progress, progressStep);
        return;
    }
    const std::vector<int> numbers = store.pageNumbers();
    const int count = int(numbers.size());
    if (progress)
        progress(0, count);
    const PageFolder folder(store.diaryFolder());
    const QByteArray probe = rawProbe(word);
    struct Found
    {
        int i; // from 0
        QByteArray bytes;
        int mark;
    };
    // The pages of each run that may hold the word, until the run is taken.
    std::vector<std::vector<Found>> found(std::size_t((count + kPageRun - 1) / kPageRun));
    onPageThreadsInOrder(
        folder, count,
        [&](const PageFolder &pages, QByteArray &buffer, int run, int first, int end) {
            for (int i = first; i < end; ++i) {
                const int number = numbers[size_t(i)];
                int mark = 0;
                if (!skip(number) && readIfItMayHold(pages, number, markedOnly, probe, buffer, &mark))
                    found[std::size_t(run)].push_back({i, buffer, mark});
            }
        },
        [&](int run, int first, int end) {
            auto next = found[std::size_t(run)].cbegin();
            for (int i = first; i < end; ++i) {
                if (progress && progressStep > 0 && (i + 1) % progressStep == 0)
                    progress(i + 1, count);
                if (next == found[std::size_t(run)].cend() || next->i != i)
                    continue;
                const int number = numbers[size_t(i)];
                const int mark = next->mark;
                hit(number, next->bytes, [&] { return markedOnly ? mark : folder.label(number); });
                ++next;
            }
            found[std::size_t(run)] = {};
        });
}

} // namespace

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
    scanPagesReadAhead(
        store, word, scope == FindScope::MarkedPages, [](int) { return false; },
        [&](int number, const QByteArray &bytes, const auto &) {
            if (findWord(decodePageBytes(bytes).body, word, 0) >= 0)
                found.append(PageNumber::toName(number));
        },
        {}, 0);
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
    const int reference = options.reference.isValid() ? PageNumber::ofDate(options.reference) : 0;
    const bool thisPage = options.scope == FindScope::ThisPage;
    scanPagesReadAhead(
        store, options.word, options.scope == FindScope::MarkedPages,
        [&](int number) { return thisPage && number != reference; },
        [&](int number, const QByteArray &bytes, const auto &label) {
            const QString body = decodePageBytes(bytes).body;
            qsizetype index = findWord(body, options.word, 0);
            if (index < 0)
                return;
            bool marked = label() != 0;
            const Date date = PageNumber::toDate(number);
            if (options.markFound) {
                if (store.NShioriKaki(date, true).ok) {
                    result.markedPages.push_back(date);
                    marked = true;
                } else {
                    ++result.markFailures;
                }
            }
            const QString name = PageNumber::toName(number);
            while (index >= 0) {
                result.hits.push_back({date, name, static_cast<int>(index + 1),
                                       occurrenceContext(body, index, 10, 50), marked});
                index = findWord(body, options.word, index + options.word.size());
            }
        },
        progress, 24);
    return result;
}

void forEachPageHolding(const PageStore &store, const QString &word, FindScope scope, const Date &reference,
                        const std::function<void(int, int)> &progress,
                        const std::function<bool(const Date &)> &visit)
{
    const int shown = reference.isValid() ? PageNumber::ofDate(reference) : 0;
    const bool thisPage = scope == FindScope::ThisPage;
    bool stopped = false;
    scanPages(
        store, word, scope == FindScope::MarkedPages,
        [&](int number) { return stopped || (thisPage && number != shown); },
        [&](int number, const QByteArray &bytes, const auto &) {
            if (findWord(decodePageBytes(bytes).body, word, 0) < 0)
                return;
            stopped = !visit(PageNumber::toDate(number));
        },
        progress, 1);
}
