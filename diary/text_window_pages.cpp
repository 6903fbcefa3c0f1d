// The diary window's life and its page turns: it hands the body to the
// page session and shows what the session answers.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "app/ok_dialog.h"
#include "diary/date_header_pane.h"
#include "diary/diary_commands.h"
#include "diary/diary_shapes.h"
#include "diary/navigation.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/window_links.h"
#include "menus/menu.h"
#include "menus/menu_marks.h"
#include "platform/beep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTextCursor>

#include "app/wait_cursor.h"

using namespace Qt::StringLiterals;

Date TextWindow::Today() const
{
    return m_session->Today();
}

void TextWindow::Open()
{
    App *a = app();
    connect(a, &App::savingForQuit, this, &TextWindow::storeForQuit);
    connect(m_session, &PageSession::markNotStorable, this, [this](const QString &reason) {
        beep();
        showStatus(reason);
    });
    // The window answers its menu items from now on.
    registerDiaryMenuHandlers(this);

    m_minW = 340;
    // A window that was never placed keeps its layout size.
    if (a->TWW > 0 && a->TWH > 0)
        setGeometry(a->TWX, a->TWY, a->TWW, a->TWH);
    else
        move(a->TWX, a->TWY);
    const QString title = a->TTL.isEmpty() ? u"Diary"_s : a->TTL;
    setWindowTitle(title);
    setMenuText(u"MAllInfo", menuCaptionOf(title) + u"について..."_s);
    m_yajiIdo = a->TWS;
    YajiSel();
    m_diary.findChoice() = FindChoice{a->FNH % 10, a->FNH / 10 != 0};
    m_session->setTxtC(false);

    const LoadedPage start = openStartPage(*m_session, a->TWP);
    m_overGrip = false;
    SetFont();
    DoSimple();
    showPage(start);
    SetBackColor();
    FontMenuCheck();
    SizeMenuCheck();
    StyleMenuCheck();
    honbun()->setFocus();
    update();
}

bool TextWindow::storeForQuit()
{
    App *a = app();
    const QRect g = geometry();
    a->TWX = g.x();
    a->TWY = g.y();
    a->TWW = g.width();
    a->TWH = g.height();
    if (a->TWP.left(2).compare(u"pg"_s, Qt::CaseInsensitive) == 0) {
        const DateHeader &shown = m_header->shownDate();
        a->TWP = u"pg"_s + shown.nen + u'.' + shown.gatu + u'.' + shown.niti;
    }
    a->TWS = m_yajiIdo;
    const FindChoice &find = m_diary.findChoice();
    a->FNH = (find.markFound ? 10 : 0) + find.scope;
    // Whatever the body holds, an emptied page included, is saved on the
    // way out; a page too long to be saved has its text kept aside.
    return reportSave(m_session->NKakiForQuit(bodyText()));
}

bool TextWindow::Close()
{
    // A page that could not be saved keeps the diary open with its text.
    // The user asked to leave and nothing seems to happen, so the reason
    // goes into the message box too: the narrow status line may show only
    // its first characters.
    if (!storeForQuit()) {
        OKDialog::notice(statusLine());
        return false;
    }
    app()->Quit();
    return true;
}

void TextWindow::closeEvent(QCloseEvent *event)
{
    if (Close())
        event->accept();
    else
        event->ignore();
}

void TextWindow::Deactivate()
{
    if (m_session && m_session->hasPage())
        NKaki();
}

bool TextWindow::reportSave(const SaveResult &result)
{
    if (result.ok)
        return true;
    // The text stays on screen; the next save tries again.
    beep();
    // The header line is narrow; the whole reason stays readable under the
    // pointer until the next message replaces it.
    m_header->showNotice(result.reason.isEmpty() ? u"ページを保存できませんでした。"_s : result.reason);
    return false;
}

SaveResult TextWindow::saveShownPage()
{
    if (!m_session->hasPage())
        return {};
    SaveResult result = m_session->NKaki(bodyText());
    reportSave(result);
    if (!result.ok && result.reason.isEmpty())
        result.reason = u"ページを保存できませんでした。"_s;
    return result;
}

bool TextWindow::openDay(const Date &date)
{
    turnTo(date);
    return Today() == date;
}

void TextWindow::bringToFront()
{
    bringForward(this);
}

bool TextWindow::NKaki()
{
    return reportSave(m_session->NKaki(bodyText()));
}

void TextWindow::NYomi()
{
    showPage(m_session->NYomi());
}

void TextWindow::showPage(const LoadedPage &page)
{
    hidukeHyoji();
    BodyEdit *body = honbun();
    body->setHeld(page.held);
    m_heldNotice = page.held ? page.notice : QString();
    m_heldNoticeShown = false;
    // An excerpt opens at its top.
    body->showPageText(page.body, !(app()->TCR || page.held));
    // What the field made of the page is the page as shown: only the
    // user's edits count as changes.
    m_session->setShownBody(bodyText());
    MarkCheck();
    if (!page.notice.isEmpty()) {
        beep();
        m_header->showNotice(page.notice);
    }
}

void TextWindow::applyTurn(const PageTurn &turn)
{
    if (!reportSave(turn.save))
        return;
    if (turn.moved) {
        showPage(turn.page);
        return;
    }
    if (turn.beep)
        beep();
    if (!turn.refusal.isEmpty())
        showStatus(turn.refusal);
}

void TextWindow::turnTo(const Date &date)
{
    applyTurn(m_session->turnTo(bodyText(), date));
}

void TextWindow::toggleMark()
{
    m_session->toggleShiori();
    MarkCheck();
}

void TextWindow::GoPrevPage()
{
    WaitCursor wait(this);
    applyTurn(::GoPrevPage(*m_session, bodyText()));
}

void TextWindow::GoNextPage()
{
    WaitCursor wait(this);
    applyTurn(::GoNextPage(*m_session, bodyText()));
}

void TextWindow::GoFirstPage()
{
    applyTurn(::GoFirstPage(*m_session, bodyText()));
}

void TextWindow::GoLastPage()
{
    applyTurn(::GoLastPage(*m_session, bodyText()));
}

void TextWindow::GoNextShiori()
{
    WaitCursor wait(this);
    applyTurn(::GoNextShiori(*m_session, bodyText()));
}

void TextWindow::GoPrevShiori()
{
    WaitCursor wait(this);
    applyTurn(::GoPrevShiori(*m_session, bodyText()));
}

void TextWindow::GoToday()
{
    applyTurn(::GoToday(*m_session, bodyText()));
}

void TextWindow::MigiYaji()
{
    applyTurn(::MigiYaji(*m_session, bodyText(), m_yajiIdo));
}

void TextWindow::HidariYaji()
{
    applyTurn(::HidariYaji(*m_session, bodyText(), m_yajiIdo));
}

void TextWindow::AnoWinOpen(int action)
{
    const DiaryWindowLinks &open = diaryWindowLinks();
    auto run = [](const std::function<void()> &link) {
        if (link)
            link();
    };
    switch (action) {
    case 0:
        run(open.monthCalendar);
        break;
    case 1:
        run(open.yearCalendar);
        break;
    case 2:
        run(open.contents);
        break;
    case 3:
        run(open.contentsTree);
        break;
    case 4:
        run(open.findDialog);
        break;
    case 5:
        if (app()->Kensakugo.isEmpty())
            run(open.findDialog);
        else if (open.findNext)
            open.findNext(m_diary.findChoice().scope);
        break;
    case 6:
        GoToday();
        break;
    default:
        break;
    }
}
