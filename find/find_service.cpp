// Find next, find-all and the replacement of the selection, acting on the
// diary window; the searching itself is find/page_search.
#include "find/find_service.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "app/ok_dialog.h"
#include "app/progress_pace.h"
#include "app/wait_cursor.h"
#include "app/wait_dialog.h"
#include "contents/contents_window.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "find/find_dialog.h"
#include "find/page_search.h"
#include "menus/menu_handlers.h"
#include "platform/beep.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

} // namespace

void showFindDialog()
{
    FindIn *dialog = FindIn::instance();
    dialog->setBackColor(settings().TBC);
    bringForward(dialog);
}

void closeFindDialog()
{
    if (FindIn *dialog = FindIn::existing())
        dialog->close();
}

void makeFindNextLB()
{
    TextWindow *w = textWindow();
    const QString word = settings().Kensakugo;
    FindNextList &list = w->diary().findNext();
    const int scope = w->diary().findChoice().scope;
    list.pages = makeFindNextList(w->diary().store(), word, findScopeFromInt(scope));
    list.word = word;
    list.scope = scope;
}

void FindWordThisPage(int scope)
{
    const QString word = settings().Kensakugo;
    if (word.isEmpty())
        return;
    TextWindow *w = textWindow();
    WaitCursor wait(w);
    w->update();
    // Whatever the body holds is saved first, an emptied page included; a
    // page that cannot be saved stays on screen and the search stops.
    if (!w->NKaki())
        return;
    const QString text = w->bodyText();
    if (!text.isEmpty() && (w->session()->Shiori() || scope != 2)) {
        const qsizetype hit = findWord(text, word, w->searchPosition());
        if (hit >= 0) {
            w->showFoundWord(hit, word.size());
            return;
        }
    }
    if (scope == 1) {
        beep();
        w->showStatus(u"ページ末尾まで検索しました。"_s);
        return;
    }
    FindWordNextPage();
}

void FindWordNextPage()
{
    TextWindow *w = textWindow();
    const QString word = settings().Kensakugo;
    if (!w->diary().findNext().madeFor(word, w->diary().findChoice().scope))
        makeFindNextLB();
    const std::optional<Date> next = chooseNextPage(w->diary().findNext().pages, w->Today());
    if (!next) {
        OKDialog::notice(u"「"_s + word + u"」は見つかりませんでした。"_s);
        return;
    }
    w->showStoredPage(*next);
    w->searchFromTop();
    FindWordThisPage(1);
}

void FindItiran()
{
    TextWindow *w = textWindow();
    const QString word = settings().Kensakugo;
    if (word.isEmpty())
        return;
    if (!w->NKaki())
        return;
    const Date reference = w->Today();
    const FindChoice &choice = w->diary().findChoice();
    FindAllOptions options{word, findScopeFromInt(choice.scope), reference, choice.markFound};
    waitModule::initWait();
    ProgressPace pace;
    const FindAllResult result = findAll(w->diary().store(), options, [&pace](int step, int count) {
        if (step == 0)
            waitModule::PMax = count;
        else if (waitModule::PMax > 0)
            pace.step(step);
    });
    for (const Date &date : result.markedPages)
        w->diary().tellChanged(date);
    // The page shown may have been given its mark: read it again.
    w->showStoredPage(reference);
    // The hits go into a contents window of their own kind, which keeps the
    // word: a later search does not change what its rows select.
    auto *window = new List(w->diary(), WindowKind::FindResult, word);
    window->DefoCell();
    for (const FindHit &hit : result.hits)
        window->addFindRow(hit.date, hit.marked, hit.position, hit.context, options.markFound);
    window->itiran->show();
    window->setWindowTitle(u"検索結果 : "_s + word);
    window->STCount->setText(u"- / "_s + QString::number(window->itiran->topLevelItemCount()));
    waitModule::finishWait();
    if (result.markFailures > 0) {
        beep();
        w->showStatus(QString::number(result.markFailures) +
                      u"ページにチェックマークを付けられませんでした。"_s);
    }
    bringForward(window);
}

void TikanWord()
{
    // Without a word there is nothing to find on, and the selection is
    // left as it is.
    if (settings().Kensakugo.isEmpty())
        return;
    TextWindow *w = textWindow();
    w->replaceSelection(settings().Tikango);
    w->update();
    FindWordThisPage(w->diary().findChoice().scope);
}

void registerFindHandlers(TextWindow &window, MenuHandlerTable &handlers)
{
    QPointer<TextWindow> w(&window);
    handlers.add(u"MFind"_s, [](int) {
        closeFindDialog();
        showFindDialog();
        return false;
    });
    handlers.add(u"MNextFind"_s, [w](int) {
        if (w)
            FindWordThisPage(w->diary().findChoice().scope);
        return false;
    });
    handlers.add(u"MTikan"_s, [](int) {
        TikanWord();
        return false;
    });
}
