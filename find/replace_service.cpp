// The replace-all, acting on the diary window; what it replaces and lists
// is find/page_replace.
#include "find/replace_service.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "app/wait_cursor.h"
#include "app/long_work.h"
#include "app/wait_dialog.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "find/page_replace.h"
#include "find/page_search.h"

#include <QLabel>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

struct ReplacedRow
{
    Date date;
    Replacement replacement;
};

} // namespace

void ZentikanItiran()
{
    TextWindow *w = textWindow();
    const QString word = settings().Kensakugo;
    const QString replacement = settings().Tikango;
    if (word.isEmpty())
        return;
    Diary &diary = w->diary();
    // The scan reads the pages from disk: the page shown goes there first,
    // and when it cannot, nothing is asked or replaced (the reason is in the
    // status line, the text stays on screen).
    if (!diary.saveShownPage().ok)
        return;
    const FindChoice choice = diary.findChoice();
    if (!OKDialog::question(replaceAllQuestion(choice.scope, word, replacement)))
        return;

    WaitCursor wait(w);
    auto *window = new List(diary, WindowKind::ReplaceResult, word);
    window->setUpReplaceList();
    const Date reference = w->Today();
    LongWork work;
    waitModule::initWait();

    std::vector<ReplacedRow> rows;
    QStringList heldPages;
    Date failedPage;
    QString failure;
    forEachPageHolding(
        diary.store(), word, findScopeFromInt(choice.scope), reference,
        [](int step, int count) {
            if (step == 0)
                waitModule::PMax = count;
            else if (waitModule::PMax > 0)
                waitModule::WaitHyoji(step);
        },
        [&](const Date &date) {
            // A quit asked for meanwhile stops the work between pages: each
            // page visited so far is saved whole.
            if (work.stopRequested())
                return false;
            // Each page edited here has been saved before the next is
            // loaded, and the page shown was saved above.
            w->showStoredPage(date);
            // A page too large for the body is shown as an excerpt and never
            // rewritten: replacing in it would list edits that are not stored.
            if (w->session()->held()) {
                heldPages << dateModule::fennelLongDate(date);
                return true;
            }
            const PageReplacement page = replaceEveryOccurrence(w->bodyText(), word, replacement);
            if (page.replacements.empty())
                return true;
            if (w->honbun()->showsLarge()) {
                // The large page field takes the replaced page as one edit:
                // an edit there costs milliseconds however small, and a
                // page may hold hundreds of thousands of occurrences.
                w->honbun()->selectWholePage();
                w->replaceSelection(page.text);
            } else {
                for (const Replacement &r : page.replacements) {
                    w->showFoundWord(r.index, word.size());
                    w->replaceSelection(replacement);
                }
            }
            // Without the mark option the page keeps the mark it has.
            if (choice.markFound)
                w->session()->setShiori(true);
            // Only a body that came out exactly as planned is saved: the
            // rows say what the page now holds.
            const SaveResult saved =
                w->bodyText() == page.text
                    ? diary.saveShownPage()
                    : SaveResult{.ok = false, .reason = u"ページの本文を置き換えられませんでした。"_s};
            if (!saved.ok) {
                // The page on disk is as it was: so is the page on screen,
                // and the list shows only what was stored.
                w->showStoredPage(date);
                failedPage = date;
                failure = saved.reason;
                return false;
            }
            for (const Replacement &r : page.replacements)
                rows.push_back({date, r});
            return true;
        });

    w->showStoredPage(reference);
    waitModule::finishWait();
    // Keys typed meanwhile reach the page shown again before anything is
    // shown or told; a stopped work shows and tells nothing.
    work.end();
    if (work.stopped()) {
        delete window;
        return;
    }
    for (const ReplacedRow &row : rows) {
        // The box shows the mark the page carries now that it is saved.
        window->addReplaceRow(row.date, diary.store().isMarked(row.date), row.replacement.before,
                              row.replacement.after, choice.markFound);
    }
    const int count = int(rows.size());
    window->setWindowTitle(replaceAllTitle(word, replacement, count));
    window->show();
    window->STCount->setText(u"- / "_s + QString::number(count));
    window->itiran->show();
    if (!heldPages.isEmpty())
        OKDialog::notice(heldPages.join(u'\r') + u"\rのページは大きすぎるため、置き換えませんでした。"_s);
    if (failedPage.isValid())
        OKDialog::notice(dateModule::fennelLongDate(failedPage) +
                         u"のページを保存できなかったため、置換をそこで止めました。\r"_s + failure);
}
