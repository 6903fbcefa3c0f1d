#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/controls.h"
#include "app/long_text_edit.h"
#include "app/page_names.h"
#include "diary/large_page.h"
#include "diary/date_header.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "diary/text_window_controls.h"
#include "diary/when_go.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/damaged_file.h"
#include "platform/file_label.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QWindow>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TextWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWX = 40;
        app.TWY = 60;
        app.TWW = 481;
        app.TWH = 403;
        app.TWP = u"ze0"_s;
        app.TSZ = 12;
        app.TxtColor = {0.05, 0.9, 0.25};
        app.TFC = {0, 0, 1};
        app.TBC = {0.122, 0.1, 1};
        app.THC = {0, 0, 1};
        app.TWC = {0.05, 0.9, 0.25};
        app.AbtnColor = {0, 1, 1};
        app.CBtnColor = {0.66, 1, 0.5};
        app.YajiColor = {0.083, 0.9, 1};
        app.DateSelColor = {0.1, 0.5, 1};
    }

    void TearDown() override
    {
        if (WhenGo::exists())
            delete WhenGo::instance();
        if (TextWindow::exists())
            delete TextWindow::instance();
        Clock::unpin();
    }

    QString diary() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    QString pageFile(int y, int m, int d) const
    {
        return QDir(diary()).filePath(GetDate8Keta(Date::fromYmd(y, m, d)));
    }
    void writePage(int y, int m, int d, const QByteArray &text)
    {
        QDir().mkpath(diary());
        QFile f(pageFile(y, m, d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readPage(int y, int m, int d) const
    {
        QFile f(pageFile(y, m, d));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static void type(const QString &text)
    {
        // What the user types goes in at the caret, like keys would.
        textWindow()->honbun()->insertPlainText(text);
    }
    // The window's parts, found by their names in the widget tree as the
    // program builds it.
    template <typename T = QWidget>
    static T *part(Ctl id)
    {
        T *found = textWindow()->findChild<T *>(QString::fromUtf16(controlLayout(id).name));
        EXPECT_TRUE(found) << QString::fromUtf16(controlLayout(id).name).toStdString();
        return found;
    }
    static QString shown(Ctl id) { return part<QLabel>(id)->text(); }
    static QString body() { return textWindow()->honbun()->toPlainText(); }
    static QString status() { return textWindow()->statusLine(); }

    // The pointer moves onto a part: what it rested on before is left, the
    // part is entered and the pointer moves over it.
    void pointAt(QWidget *target, QPoint at)
    {
        if (m_under != target) {
            if (m_under) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(m_under, &leave);
            }
            QEnterEvent enter(at, target->mapTo(target->window(), at), target->mapToGlobal(at));
            QApplication::sendEvent(target, &enter);
            m_under = target;
        }
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    void pointAt(Ctl id) { pointAt(part(id), part(id)->rect().center()); }
    // The pointer goes to a part and clicks there.
    void clickOn(QWidget *target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pointAt(target, at);
        QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       modifiers);
        QApplication::sendEvent(target, &up);
    }
    void clickOn(Ctl id, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clickOn(part(id), part(id)->rect().center(), modifiers);
    }
    // A press on a date part sets the arrows' step: nen a year, gatu a
    // month, niti a day, yobi a week.
    void chooseStep(Ctl datePart) { clickOn(datePart); }

    TempHome home;
    App app;
    QPointer<QWidget> m_under;
};

TEST_F(TextWindowTest, open_showsTheStartPageUnderItsHeader)
{
    writePage(2024, 3, 4, "昨日のこと");
    app.TWP = u"ze1"_s;
    TextWindow *w = textWindow();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 4));
    EXPECT_EQ(shown(Ctl::nen), u"2024"_s);
    EXPECT_EQ(shown(Ctl::gatu), u"3"_s);
    EXPECT_EQ(shown(Ctl::niti), u"4"_s);
    EXPECT_EQ(body(), u"昨日のこと"_s);
    EXPECT_EQ(w->geometry(), QRect(40, 60, 481, 403));
    EXPECT_EQ(w->windowTitle(), u"Diary"_s);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TextWindowTest, open_followsTheStartPageRuleOnAnEmptyDiary)
{
    struct Case { const char16_t *rule; Date shown; const char16_t *nen; };
    const Case cases[] = {
        {u"bp", Date::fromYmd(1950, 1, 1), u"1950"}, {u"lp", Date::fromYmd(2037, 12, 31), u"2037"},
        {u"go1", Date::fromYmd(2024, 3, 6), u"2024"}, {u"Ze0", Date::fromYmd(2024, 3, 5), u"2024"},
        {u"xx", Date::fromYmd(2024, 3, 5), u"2024"},  {u"pg2006.11.31", Date::fromYmd(2006, 11, 30), u"2006"},
    };
    for (const auto &c : cases) {
        app.TWP = QString::fromUtf16(c.rule);
        TextWindow *w = textWindow();
        EXPECT_EQ(w->Today(), c.shown) << app.TWP.toStdString();
        EXPECT_EQ(shown(Ctl::nen), QString::fromUtf16(c.nen));
        delete w;
    }
}

TEST_F(TextWindowTest, typedPage_survivesATurnAndComesBack)
{
    TextWindow *w = textWindow();
    chooseStep(Ctl::niti);
    ASSERT_EQ(w->arrowStep(), 3);
    type(u"日記を書く\n二行目"_s);
    w->MigiYaji();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 6));
    EXPECT_EQ(body(), QString());
    // Pages keep their line breaks as CR.
    EXPECT_EQ(readPage(2024, 3, 5), u"日記を書く\r二行目"_s.toUtf8());

    w->HidariYaji();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(body(), u"日記を書く\n二行目"_s);
}

TEST_F(TextWindowTest, writtenPageTurns_refuseAtTheEndsWithBeepAndMessage)
{
    writePage(2024, 3, 1, "one");
    TextWindow *w = textWindow();
    w->GoPrevPage();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 1));

    int beeps = beepCount();
    w->GoPrevPage();
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(status(), u"これより前にページはありません。"_s);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 1));

    beeps = beepCount();
    w->GoNextPage();
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(status(), u"これより後にページはありません。"_s);
    EXPECT_EQ(body(), u"one"_s);
}

TEST_F(TextWindowTest, arrowAtTheEndOfTheRange_doesNothingAtAll)
{
    app.TWP = u"pg2039.12.31"_s;
    TextWindow *w = textWindow();
    chooseStep(Ctl::niti);
    type(u"last day"_s);
    const int beeps = beepCount();
    w->MigiYaji();
    EXPECT_EQ(w->Today(), Date::fromYmd(2039, 12, 31));
    EXPECT_EQ(beepCount(), beeps);
    EXPECT_EQ(readPage(2039, 12, 31), QByteArray("<none>")); // not even saved
    EXPECT_EQ(body(), u"last day"_s);
}

TEST_F(TextWindowTest, failedSave_beepsSaysSoAndKeepsTheText)
{
    // A folder where the page file should go: the page cannot be written.
    QDir().mkpath(pageFile(2024, 3, 5));
    TextWindow *w = textWindow();
    chooseStep(Ctl::niti);
    type(u"大事な文"_s);
    const int beeps = beepCount();
    w->MigiYaji();
    EXPECT_GT(beepCount(), beeps);
    EXPECT_FALSE(status().isEmpty());
    EXPECT_EQ(part(Ctl::NanNoHi)->toolTip(), status());

    // Nor does the diary close over a page it could not keep; the refusal
    // says why in the message box.
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    OKDialog::setModalHook(nullptr);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(notices, QStringList{status()});
    EXPECT_TRUE(TextWindow::exists());
    EXPECT_EQ(body(), u"大事な文"_s);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(body(), u"大事な文"_s);
}

// A page that is not UTF-8 used to be shown with replacement characters
// and no word; the first keystroke then rewrote it with every original
// character lost.
TEST_F(TextWindowTest, pageThatIsNotUtf8_isSaidWhenShownAndItsBytesSurviveAnEdit)
{
    const QByteArray shiftJis("\x93\xfa\x8b\x4c");
    writePage(2024, 3, 5, shiftJis);
    const int beeps = beepCount();
    TextWindow *w = textWindow();
    EXPECT_GT(beepCount(), beeps);
    EXPECT_TRUE(status().contains(u"UTF-8"_s)) << status().toStdString();
    type(u"追記"_s);
    chooseStep(Ctl::niti);
    w->MigiYaji();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 6));
    const QString data = QDir(home.dataRoot()).filePath(u"Data"_s);
    QFile original(QDir(data).filePath(DamagedFile::copyName(u"Diary 20240305"_s, shiftJis)));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), shiftJis);
}

TEST_F(TextWindowTest, turnFromAMarkedPage_leavesNoTickOnScreen)
{
    writePage(2024, 3, 4, "before");
    writePage(2024, 3, 5, "text");
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->honbun()->setFocus();
    clickOn(Ctl::MarkRect);
    ASSERT_TRUE(w->session()->Shiori());

    QRect around;
    for (Ctl id : {Ctl::MarkRect, Ctl::CheckLine0, Ctl::CheckLine1})
        around |= QRect(part(id)->mapTo(w, QPoint(0, 0)), part(id)->size());
    around.adjust(-2, -2, 2, 2);
    // What the window last painted there, as the screen shows it, against
    // the same place drawn afresh.
    auto onScreen = [&] {
        return w->screen()
            ->grabWindow(w->winId(), around.x(), around.y(), around.width(), around.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto drawnAfresh = [&] { return w->grab(around).toImage().convertToFormat(QImage::Format_RGB32); };
    auto screenShows = [&](const QImage &want) { return QTest::qWaitFor([&] { return onScreen() == want; }, 2000); };
    const QImage ticked = drawnAfresh();
    ASSERT_TRUE(screenShows(ticked));

    QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_EQ(w->Today(), Date::fromYmd(2024, 3, 4));
    const QImage unticked = drawnAfresh();
    EXPECT_NE(unticked, ticked);
    EXPECT_TRUE(screenShows(unticked));
}

// A page takes no tab characters: with no other control in the window to
// move to, Tab and Shift+Tab type nothing, and the keyboard stays on the page.
TEST_F(TextWindowTest, tabKeysInTheBody_typeNothingAndTheBodyKeepsTheKeyboard)
{
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->honbun()->setFocus();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        w->honbun()->clear();
        QTest::keyClicks(w->honbun(), u"ab"_s);
        QTest::keyClick(w->honbun(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *keyboard = QApplication::focusWidget();
        ASSERT_EQ(keyboard, w->honbun()) << key;
        QTest::keyClicks(keyboard, u"c"_s);
        EXPECT_EQ(body(), u"abc"_s) << key;
    }
}

// A menu of the bar opened with the mouse and left with Escape gives the
// keys back to the body: the next letter typed is on the page.
TEST_F(TextWindowTest, menuLeftWithEscape_givesTheKeysBackToTheBody)
{
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->honbun()->setFocus();
    QMenuBar *bar = w->menuBar();
    for (QAction *title : bar->actions()) {
        w->honbun()->clear();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        QWidget *open = QApplication::activePopupWidget();
        ASSERT_EQ(open, title->menu()) << title->text().toStdString();
        // The window system's news arrives while the menu is open; a window
        // manager keeps the diary window active throughout.
        QCoreApplication::processEvents();
        QTest::keyClick(open, Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_FALSE(QApplication::activePopupWidget());
        ASSERT_TRUE(w->isActiveWindow());
        // Typed as the keyboard does: to the window, which hands the key
        // to whatever holds the keyboard.
        QTest::keyClick(w->windowHandle(), Qt::Key_X);
        EXPECT_EQ(body(), u"x"_s) << title->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->honbun()) << title->text().toStdString();
    }
}

TEST_F(TextWindowTest, deactivation_savesAnEditedPage)
{
    TextWindow *w = textWindow();
    type(u"途中"_s);
    // Another window comes to the front.
    ASSERT_FALSE(w->isActiveWindow());
    QEvent away(QEvent::ActivationChange);
    QApplication::sendEvent(w, &away);
    EXPECT_EQ(readPage(2024, 3, 5), u"途中"_s.toUtf8());
}

TEST_F(TextWindowTest, markBox_togglesTheMarkAndTheTick)
{
    writePage(2024, 3, 5, "text");
    TextWindow *w = textWindow();
    EXPECT_FALSE(part(Ctl::CheckLine0)->isVisibleTo(w));
    clickOn(Ctl::MarkRect);
    EXPECT_TRUE(w->session()->Shiori());
    EXPECT_TRUE(part(Ctl::CheckLine0)->isVisibleTo(w));
    EXPECT_TRUE(part(Ctl::CheckLine1)->isVisibleTo(w));
    chooseStep(Ctl::niti);
    w->MigiYaji();
    w->HidariYaji();
    EXPECT_TRUE(w->session()->Shiori());
    EXPECT_TRUE(part(Ctl::CheckLine0)->isVisibleTo(w));
    clickOn(Ctl::MarkRect);
    EXPECT_FALSE(w->session()->Shiori());
    EXPECT_FALSE(part(Ctl::CheckLine0)->isVisibleTo(w));
}

TEST_F(TextWindowTest, pressOnADatePart_choosesTheArrowStepAndItsHelp)
{
    // Ctl::Count: the bare window, left of the page frame (canvas) or
    // between the header's items (header).
    struct Case { Ctl part; bool inHeader; int step; const char16_t *back; const char16_t *forward; const char16_t *menu; };
    const Case cases[] = {
        {Ctl::nen, true, 1, u"一年前を開きます。", u"一年後を開きます。", u"翌年"},
        {Ctl::gatu, true, 2, u"一カ月前を開きます。", u"一カ月後を開きます。", u"翌月"},
        {Ctl::niti, true, 3, u"前日を開きます。", u"翌日を開きます。", u"翌日"},
        {Ctl::yobi, true, 4, u"一週間前を開きます。", u"一週間後を開きます。", u"翌週"},
        {Ctl::Count, false, 0, u"前の執筆ページを開きます。", u"次の執筆ページを開きます。", u"次ページ"},
        {Ctl::nen, true, 1, u"一年前を開きます。", u"一年後を開きます。", u"翌年"},
        {Ctl::Count, true, 0, u"前の執筆ページを開きます。", u"次の執筆ページを開きます。", u"次ページ"},
    };
    TextWindow *w = textWindow();
    QWidget *header = w->findChild<QWidget *>(u"dateHeader"_s);
    ASSERT_TRUE(header);
    for (const auto &c : cases) {
        if (c.part != Ctl::Count)
            chooseStep(c.part);
        else if (c.inHeader)
            clickOn(header, QPoint(200, 3));
        else
            clickOn(w->centralWidget(), QPoint(8, 200));
        EXPECT_EQ(w->arrowStep(), c.step) << c.step;
        EXPECT_EQ(part(Ctl::PrevPage)->toolTip(), QString::fromUtf16(c.back));
        EXPECT_EQ(part(Ctl::NextPage)->toolTip(), QString::fromUtf16(c.forward));
        EXPECT_EQ(Menu::instance()->item(u"MGoNextDay")->text(), QString::fromUtf16(c.menu));
    }
    // The menu item steps on through the same order.
    w->cycleArrowStep();
    EXPECT_EQ(w->arrowStep(), 1);
}

TEST_F(TextWindowTest, gripDrag_resizesWithinBoundsAndStopsAtTheRelease)
{
    TextWindow *w = textWindow();
    QWidget *canvas = w->centralWidget();
    QWidget *grip = part(Ctl::Tsumami0);
    pointAt(grip, QPoint(2, 2));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 2), grip->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &down);
    // The pointer drags on, wherever the grip now lies.
    auto dragTo = [&](QPoint inCanvas) {
        const QPoint local = inCanvas - grip->pos();
        QMouseEvent drag(QEvent::MouseMove, local, grip->mapToGlobal(QPointF(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &drag);
    };
    const QPoint pressed = grip->mapTo(canvas, QPoint(2, 2));
    dragTo(pressed + QPoint(40, 30));
    EXPECT_EQ(w->size(), QSize(481 + 40, 403 + 30));
    dragTo(QPoint(2000, 100));
    EXPECT_EQ(w->size(), QSize(1016, 150));
    // The window is never narrower than its menu bar's titles need.
    dragTo(QPoint(300, 2000));
    EXPECT_EQ(w->size(), QSize(353, 720));

    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), grip->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &up);
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 20), canvas->mapToGlobal(QPointF(200, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_EQ(w->size(), QSize(353, 720));
}

TEST_F(TextWindowTest, relayout_keepsTheTickOnItsBoxAndTheSimpleLinesOnTheRightEdge)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    w->show();
    w->resize(700, 500);
    QCoreApplication::processEvents();
    const QPoint box = part(Ctl::MarkRect)->pos();
    EXPECT_EQ(box.x(), 460 + 700 - 481);
    EXPECT_EQ(part<LineShape>(Ctl::CheckLine1)->line(), QLine(box + QPoint(3, 3), box + QPoint(5, 7)));
    EXPECT_EQ(part<LineShape>(Ctl::CheckLine0)->line(), QLine(box + QPoint(5, 7), box + QPoint(13, -3)));
    for (Ctl id : {Ctl::DateLine, Ctl::NoLine}) {
        EXPECT_EQ(part<LineShape>(id)->line().x2(), 700 - 37);
        EXPECT_EQ(part<LineShape>(id)->line().dx(), 124);
    }
    const QRect body = part(Ctl::honbun)->geometry();
    EXPECT_EQ(part(Ctl::SimpleMekuriBottom)->geometry(),
              QRect(body.left() + 15, body.bottom() + 2, body.width() - 30, 20));
    EXPECT_EQ(part(Ctl::SimpleMekuriRight)->height(), body.height());
}

TEST_F(TextWindowTest, bottomStrip_turnsByZoneAndHintsTheNextTurn)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    QWidget *strip = part(Ctl::SimpleMekuriBottom);
    EXPECT_TRUE(strip->isVisibleTo(w));
    const int width = strip->width();
    clickOn(strip, QPoint(width - 1, 5)); // the rightmost zone: a year on
    EXPECT_EQ(w->Today(), Date::fromYmd(2025, 3, 5));
    pointAt(strip, QPoint(0, 5));
    EXPECT_EQ(status(), u"１年前（2024.3.5）のページを開きます。"_s);
    clickOn(strip, QPoint(static_cast<int>(width * 0.4), 5)); // previous day
    EXPECT_EQ(w->Today(), Date::fromYmd(2025, 3, 4));
    // Leaving the strip takes its hint away.
    pointAt(w->centralWidget(), QPoint(200, 5));
    EXPECT_EQ(status(), QString());
}

TEST_F(TextWindowTest, simpleLayout_showsItsRowsAndHidesTheHeader)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    EXPECT_FALSE(part(Ctl::nen)->isVisibleTo(w));
    EXPECT_FALSE(part(Ctl::PrevPage)->isVisibleTo(w));
    EXPECT_TRUE(part(Ctl::DateDt)->isVisibleTo(w));
    EXPECT_EQ(shown(Ctl::DateDt), u"2024.3.5"_s);
    EXPECT_EQ(part<FilledRect>(Ctl::WakuSen)->borderWidth(), 1);
    EXPECT_EQ(part<QLabel>(Ctl::NanNoHi)->font().pixelSize(), part<QLabel>(Ctl::DateDt)->font().pixelSize());

    app.BSimple = false;
    w->DoSimple();
    w->SetFont();
    EXPECT_TRUE(part(Ctl::nen)->isVisibleTo(w));
    EXPECT_FALSE(part(Ctl::SimpleMekuriBottom)->isVisibleTo(w));
    EXPECT_EQ(part<FilledRect>(Ctl::WakuSen)->borderWidth(), 2);
    EXPECT_EQ(part<QLabel>(Ctl::NanNoHi)->font().pixelSize(), 12);
}

TEST_F(TextWindowTest, appearance_correctsAnUnusableBackgroundAndFontNumber)
{
    TextWindow *w = textWindow();
    app.TBC = {0, 0, 0};
    app.FntNo = 1000000;
    app.TSZ = 24;
    w->SetBackColor();
    EXPECT_EQ(app.TBC, (HsvColor{0.122, 0.1, 1.0}));
    EXPECT_EQ(app.FntNo, 0);
    EXPECT_EQ(w->honbun()->font().pixelSize(), 24);
    EXPECT_EQ(part<QLabel>(Ctl::nen)->font().pixelSize(), 14);

    app.TBC = {0.5, 0.5, 0};
    w->SetBackColor();
    EXPECT_EQ(app.TBC, (HsvColor{0.5, 0.5, 0}));
}

TEST_F(TextWindowTest, headerButtons_showOnlyWithTheSettingAndWidenTheHintLine)
{
    app.TWB = 1;
    TextWindow *w = textWindow();
    EXPECT_TRUE(part(Ctl::NenBtn)->isVisibleTo(w));
    EXPECT_EQ(part(Ctl::NanNoHi)->geometry().left(), 180);
    EXPECT_EQ(part(Ctl::NanNoHi)->width(), 129);
    app.TWB = 2;
    w->DoSimple();
    EXPECT_FALSE(part(Ctl::NenBtn)->isVisibleTo(w));
    EXPECT_EQ(part(Ctl::NanNoHi)->width(), 184);
}

TEST_F(TextWindowTest, storeForQuit_keepsGeometryStartPageStepAndFindOptions)
{
    app.TWP = u"pg2001.1.1"_s;
    app.FNH = 12;
    TextWindow *w = textWindow();
    EXPECT_EQ(w->diary().findChoice().scope, 2);
    EXPECT_TRUE(w->diary().findChoice().markFound);
    EXPECT_EQ(w->Today(), Date::fromYmd(2001, 1, 1));
    w->turnTo(Date::fromYmd(2024, 3, 3));
    w->diary().findChoice().scope = 1;
    chooseStep(Ctl::yobi);
    type(u"最後に"_s);
    w->storeForQuit();
    EXPECT_EQ(app.TWP, u"pg2024.3.3"_s);
    EXPECT_EQ(app.FNH, 11);
    EXPECT_EQ(app.TWS, 4);
    EXPECT_EQ(app.TWW, 481);
    EXPECT_EQ(readPage(2024, 3, 3), u"最後に"_s.toUtf8());
}

TEST_F(TextWindowTest, startOnTheEndsOfTheRange_keepsThatArrowPaleWhenShown)
{
    const struct
    {
        const char16_t *rule;
        Ctl pale;
        Ctl normal;
    } cases[] = {{u"pg1950.1.1", Ctl::PrevPage, Ctl::NextPage}, {u"pg2039.12.31", Ctl::NextPage, Ctl::PrevPage}};
    auto colourOf = [](Ctl id) { return part(id)->palette().color(QPalette::WindowText); };
    for (const auto &c : cases) {
        app.TWP = QString::fromUtf16(c.rule);
        TextWindow *w = textWindow();
        w->show();
        w->resize(w->width() + 20, w->height() + 10);
        QCoreApplication::processEvents();
        EXPECT_EQ(colourOf(c.pale), toQColor(limitArrowColour())) << QString::fromUtf16(c.rule).toStdString();
        EXPECT_EQ(colourOf(c.normal), toQColor(app.YajiColor)) << QString::fromUtf16(c.rule).toStdString();
        delete w;
    }
}

TEST_F(TextWindowTest, headerLineTooLongForTheWindow_showsWholeUnderThePointer)
{
    app.TWP = u"pg2024.11.3"_s;
    app.TWW = 380;
    app.TWH = 400;
    app.TWB = 1;
    TextWindow *w = textWindow();
    w->show();
    QLabel *hint = part<QLabel>(Ctl::NanNoHi);
    ASSERT_EQ(hint->text(), u"文化の日"_s);
    ASSERT_LT(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text()));
    const QPoint at = hint->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, hint->mapToGlobal(at));
    QApplication::sendEvent(hint, &help);
    EXPECT_EQ(QToolTip::text(), u"文化の日"_s);
}

TEST_F(TextWindowTest, goToDateDialog_opensTheChosenDay)
{
    writePage(2013, 2, 28, "February");
    app.TWP = u"pg2012.5.31"_s;
    TextWindow *w = textWindow();
    WhenGo *dialog = WhenGo::instance();
    EXPECT_EQ(dialog->field(0)->count(), 11);
    EXPECT_EQ(dialog->field(0)->itemText(0), u"2007"_s);
    EXPECT_EQ(dialog->field(0)->currentText(), u"2012"_s);
    EXPECT_EQ(dialog->field(1)->currentText(), u"5"_s);
    EXPECT_EQ(dialog->field(2)->currentText(), u"31"_s);
    EXPECT_EQ(dialog->weekdayLabel()->text(), u"Thu"_s);

    dialog->field(0)->setEditText(u"2013"_s);
    dialog->field(1)->setCurrentIndex(1);
    dialog->field(2)->setEditText(u"28"_s);
    EXPECT_EQ(dialog->weekdayLabel()->text(), u"Thu"_s); // shown for the opening date only
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->field(2)->lineEdit(), &ret);
    EXPECT_EQ(w->Today(), Date::fromYmd(2013, 2, 28));
    EXPECT_EQ(body(), u"February"_s);
    EXPECT_NE(status(), u"少々お待ちください..."_s);
}

TEST_F(TextWindowTest, goToDateDialog_leftWithoutGoing_changesNothingAndRefillsNextTime)
{
    app.TWP = u"pg2012.2.29"_s;
    TextWindow *w = textWindow();
    WhenGo::showDialog();
    WhenGo *dialog = WhenGo::instance();
    EXPECT_EQ(dialog->weekdayLabel()->text(), u"Wed"_s);
    dialog->field(0)->setEditText(u"2015"_s);
    WhenGo::showDialog(); // a second call only brings it to the front
    EXPECT_EQ(WhenGo::instance(), dialog);
    EXPECT_EQ(dialog->field(0)->currentText(), u"2015"_s);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WhenGo::exists());
    EXPECT_EQ(w->Today(), Date::fromYmd(2012, 2, 29));
    EXPECT_EQ(WhenGo::instance()->field(0)->currentText(), u"2012"_s);
}

TEST_F(TextWindowTest, goToDateDialog_clampsIntoThePageRange)
{
    struct Case { const char16_t *year; Date expected; };
    const Case cases[] = {{u"1945", Date::fromYmd(1950, 1, 1)},
                          {u"2044", Date::fromYmd(2039, 12, 31)},
                          {u"abc", Date::fromYmd(1950, 1, 1)}};
    for (const auto &c : cases) {
        app.TWP = u"pg1950.6.10"_s;
        TextWindow *w = textWindow();
        WhenGo *dialog = WhenGo::instance();
        dialog->field(0)->setEditText(QString::fromUtf16(c.year));
        // A press on the caption of the button opens the date.
        QWidget *caption = dialog->findChild<QWidget *>(u"OpenCap"_s);
        ASSERT_TRUE(caption);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), caption->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &press);
        EXPECT_EQ(w->Today(), c.expected) << QString::fromUtf16(c.year).toStdString();
        delete WhenGo::instance();
        delete TextWindow::instance();
    }
}

TEST_F(TextWindowTest, hoverHints_followTheStepAndGiveWayToTheHolidayLine)
{
    app.HLP = true;
    app.MBD = 6;
    app.TWP = u"pg2024.5.3"_s; // 憲法記念日
    TextWindow *w = textWindow();
    const QString holiday = status();
    ASSERT_FALSE(holiday.isEmpty());

    chooseStep(Ctl::yobi);
    pointAt(Ctl::NextPage);
    EXPECT_EQ(status(), u"一週間後のページ"_s);
    pointAt(w->centralWidget(), QPoint(8, 200));
    EXPECT_EQ(status(), holiday);

    pointAt(Ctl::TodayPage);
    EXPECT_EQ(status(), u"今日のページ"_s);
    pointAt(w->centralWidget(), QPoint(8, 200));

    // Without hints the status line stays, yet the window still knows what
    // the pointer rests on: the press acts on the arrow.
    app.HLP = false;
    w->showStatus(u"status"_s);
    pointAt(Ctl::PrevPage);
    EXPECT_EQ(status(), u"status"_s);
    clickOn(Ctl::PrevPage);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 4, 26));
    pointAt(w->centralWidget(), QPoint(8, 200));
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 4, 26));
}

TEST_F(TextWindowTest, pressOnAHeaderButton_runsItsAction)
{
    app.MBD = 6; // today's page
    app.TWP = u"pg2020.1.1"_s;
    TextWindow *w = textWindow();
    QEvent enter(QEvent::Enter);
    QWidget *button = part(Ctl::TodayPage);
    QApplication::sendEvent(button, &enter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
}

TEST_F(TextWindowTest, pressesOnTheStrips_turnThePageThroughTheirHandlers)
{
    writePage(2024, 3, 1, "earlier");
    writePage(2024, 3, 9, "later");
    app.BSimple = true;
    TextWindow *w = textWindow();
    auto press = [](QWidget *target, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         mods);
        QApplication::sendEvent(target, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       mods);
        QApplication::sendEvent(target, &up);
    };
    pointAt(part(Ctl::SimpleMekuriLeft), {5, 50});
    EXPECT_EQ(status(), u"前の記入済みページを開きます。"_s);
    press(part(Ctl::SimpleMekuriLeft), {5, 50});
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 1));
    pointAt(part(Ctl::SimpleMekuriRight), {5, 50});
    EXPECT_EQ(status(), u"次の記入済みページを開きます。"_s);
    press(part(Ctl::SimpleMekuriRight), {5, 50});
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 9));
    QWidget *bottom = part(Ctl::SimpleMekuriBottom);
    press(bottom, {bottom->width() * 0.6, 5}); // next day
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 10));
    // The release names the turn a press there would make from the new page.
    EXPECT_EQ(status(), u"翌日（2024.3.11）のページを開きます。"_s);
    press(part(Ctl::DateDt), {3, 3}, Qt::ShiftModifier);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
    EXPECT_FALSE(WhenGo::exists());
}

TEST_F(TextWindowTest, saveThatWrites_emptiesTheFindNextList)
{
    TextWindow *w = textWindow();
    w->diary().findNext().pages = {u"20240101"_s};
    w->NKaki(); // nothing changed: the list stays
    EXPECT_EQ(w->diary().findNext().pages.size(), 1);
    type(u"x"_s);
    w->NKaki();
    EXPECT_TRUE(w->diary().findNext().pages.isEmpty());
}

// What the page holds comes back as it was: a no-break space is not saved
// as a plain space, nor a line separator of a pasted text as anything but
// a line end.
TEST_F(TextWindowTest, editedPage_keepsNoBreakSpacesAndSavesLineEnds)
{
    writePage(2024, 3, 5, "a\xc2\xa0" "b");
    TextWindow *w = textWindow();
    BodyEdit *field = w->honbun();
    field->setFocus();
    QTest::keyClicks(field, u"x"_s);
    type(u"\u2028y"_s);
    ASSERT_TRUE(w->NKaki());
    EXPECT_EQ(readPage(2024, 3, 5), QByteArray("a\xc2\xa0" "bx\ry"));
}

// A page of more lines than the plain field takes is shown in the large
// page field: the keys typed into the window reach it, and what is typed
// there is saved exactly where it was typed. The next ordinary page goes
// back to the plain field, with the keyboard.
TEST_F(TextWindowTest, pageTooLargeForThePlainField_isEditedInTheLargeFieldAndSavedExactly)
{
    QByteArray lines;
    for (int i = 0; i < 70000; ++i)
        lines += "line " + QByteArray::number(i) + "\r";
    writePage(2024, 3, 5, "first\r" + lines + "last");
    writePage(2024, 3, 4, "昨日");
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    BodyEdit *field = w->honbun();
    field->setFocus();
    ASSERT_TRUE(field->showsLarge());
    EXPECT_EQ(QApplication::focusWidget(), field->largeField());
    EXPECT_TRUE(field->toPlainText().isEmpty()) << "the plain field keeps no copy";
    EXPECT_FALSE(status().contains(u"大きすぎる"_s));

    // The caret stands at the end; typed keys go there, Ctrl+Home goes up.
    QWindow *window = w->windowHandle();
    QTest::keyClick(window, '!');
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, u"日"_s);
    QApplication::sendEvent(QApplication::focusWidget(), &typed);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(w->bodyText().startsWith(u"日\nfirst\nline 0\n"_s));

    // A program's edit goes in at the selection.
    w->showFoundWord(w->bodyText().indexOf(u"line 69999"_s), 4);
    w->replaceSelection(u"LINE"_s);
    QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_EQ(w->Today(), Date::fromYmd(2024, 3, 4));
    lines.replace("line 69999", "LINE 69999");
    EXPECT_EQ(readPage(2024, 3, 5), "日\rfirst\r" + lines + "last!");

    EXPECT_FALSE(field->showsLarge());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, u"?"_s);
    EXPECT_EQ(body(), u"昨日?"_s);
    QTest::keyClick(field, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_TRUE(field->showsLarge());
    EXPECT_EQ(readPage(2024, 3, 4), u"昨日?"_s.toUtf8());
}

// A page too large to edit (here a line of over 20 million characters,
// "\n" line ends where the program writes "\r"): shown at once as a read
// only excerpt, said in the status line; keys still move the caret and turn
// the page, and neither keys, a program's edit, the menu's cut nor the save
// on the way out rewrites a byte of it.
TEST_F(TextWindowTest, pageTooLargeForTheBody_isShownReadOnlyAndLeftByteForByte)
{
    const QByteArray large = "start\n" + QByteArray(LargePage::kMaxEditChars, 'y') + "\nend\n";
    writePage(2024, 3, 5, large);
    writePage(2024, 3, 4, "昨日");
    const int beeps = beepCount();
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    BodyEdit *field = w->honbun();
    field->setFocus();
    EXPECT_GT(beepCount(), beeps);
    EXPECT_TRUE(status().contains(u"大きすぎる"_s)) << status().toStdString();
    EXPECT_TRUE(w->bodyText().startsWith(u"start\nyyy"_s));

    // The first key that would edit says why in the message box, once.
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    const int beepsBeforeTyping = beepCount();
    QWindow *window = w->windowHandle();
    for (const char c : "typed"_ba)
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Delete);
    OKDialog::setModalHook(nullptr);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(u"大きすぎる"_s)) << notices.first().toStdString();
    EXPECT_EQ(beepCount() - beepsBeforeTyping, 7);
    // The box hidden by the hook leaves the offscreen platform with no
    // active window; a window manager gives the diary window back its focus.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(field->pageSelectionEnd(), 100'000);
    EXPECT_FALSE(w->bodyText().contains(u"typed"_s));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    w->replaceSelection(u"a program's edit"_s);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 4));
    EXPECT_EQ(body(), u"昨日"_s);
    EXPECT_EQ(readPage(2024, 3, 5), large);

    // The next page takes typing again.
    QTest::keyClick(window, '!');
    EXPECT_EQ(body(), u"昨日!"_s);
    QTest::keyClick(window, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(readPage(2024, 3, 4), u"昨日!"_s.toUtf8());
    type(u"more"_s);
    EXPECT_TRUE(w->storeForQuit());
    EXPECT_EQ(readPage(2024, 3, 5), large);
}

// The plain text field keeps the whole body's alignment, as the format
// menu sets it.
TEST_F(TextWindowTest, bodyAlignment_leftCentreOrRight)
{
    writePage(2024, 3, 5, "a");
    TextWindow *w = textWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    BodyEdit *field = w->honbun();
    const int width = field->viewport()->width();
    struct Case { int alignment; int from, to; };
    for (const Case &c : {Case{0, 0, width / 4}, Case{1, width / 3, width * 2 / 3}, Case{2, width * 3 / 4, width}}) {
        app.txtAlignment = c.alignment;
        w->SetFont();
        QCoreApplication::processEvents();
        QTextCursor start = field->textCursor();
        start.setPosition(0);
        const int x = field->cursorRect(start).x();
        EXPECT_GE(x, c.from) << c.alignment;
        EXPECT_LE(x, c.to) << c.alignment;
    }
}

} // namespace

namespace {

QDateTime modifiedAt(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

} // namespace

// Showing a page never changes it, whatever characters it holds: turned to
// and away, its bytes, its time and its mark stay; one letter typed into it
// and saved, its file differs by that letter alone.
TEST_F(TextWindowTest, pageOfAnyCharacters_isLeftAsItIsByLookingAndChangedOnlyByTheEdit)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
    };
    const Case cases[] = {
        {"U+FDD0", "a\xef\xb7\x90" "b"},
        {"U+FDD1", "a\xef\xb7\x91" "b"},
        {"line separator", "a\xe2\x80\xa8" "b"},
        {"paragraph separator", "a\xe2\x80\xa9" "b"},
        {"object replacement", "a\xef\xbf\xbc" "b"},
        {"U+FFFE", "a\xef\xbf\xbe" "b"},
        {"NUL", QByteArray("a\0b", 3)},
        {"byte-order mark first", "\xef\xbb\xbf" "ab"},
        {"CR LF", "a\r\nb"},
        {"LF", "a\nb"},
        {"tab", "a\tb"},
        {"no-break space", "a\xc2\xa0" "b"},
    };
    writePage(2024, 3, 5, "今日");
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWindow *window = w->windowHandle();
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    Date day = Date::fromYmd(2024, 2, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        day = day.addDays(1);
        const int y = day.year(), m = day.month(), d = day.day();
        writePage(y, m, d, c.stored);
        const QString path = pageFile(y, m, d);
        SetFileLabel(path, 1);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QDateTime before = modifiedAt(path);
        w->turnTo(day);
        ASSERT_EQ(w->Today(), day);
        menu()->updateEnabled(w);
        EXPECT_FALSE(menu()->item(u"MNKaki")->isEnabled());

        // To the next written page and back, by the keys.
        QTest::keyClick(window, Qt::Key_BracketRight, Qt::ControlModifier);
        ASSERT_EQ(w->Today(), Date::fromYmd(2024, 3, 5));
        QTest::keyClick(window, Qt::Key_BracketLeft, Qt::ControlModifier);
        ASSERT_EQ(w->Today(), day);
        EXPECT_EQ(readPage(y, m, d), c.stored);
        EXPECT_EQ(modifiedAt(path), before);
        EXPECT_EQ(GetFileLabel(path), 1);
        EXPECT_TRUE(w->NKaki());
        EXPECT_EQ(modifiedAt(path), before);

        // One letter typed at the end, and the save.
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Z);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(readPage(y, m, d), c.stored + "z");
        EXPECT_EQ(GetFileLabel(path), 1);
    }
}

// Everything selected on a page held as it is and copied gives the page's
// own text, as far as it is shown: no line break the display adds for the
// eye, whichever field shows it.
TEST_F(TextWindowTest, heldPageCopied_givesThePagesOwnText)
{
    QByteArray shortLines; // lines longer than the display's 4,096, short enough for the plain field
    while (shortLines.size() <= LargePage::kMaxEditChars)
        shortLines += QByteArray(5000, 'w') + "\r";
    const QByteArray oneLine = "start\r" + QByteArray(LargePage::kMaxEditChars, 'y');
    for (const QByteArray &large : {shortLines, oneLine}) {
        writePage(2024, 3, 5, large);
        TextWindow *w = textWindow();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->NYomi();
        ASSERT_TRUE(w->session()->held());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        const QString page = QString::fromUtf8(large).replace(u'\r', u'\n');
        EXPECT_EQ(copied.size(), LargePage::kExcerptChars);
        EXPECT_TRUE(page.startsWith(copied));
    }
}
