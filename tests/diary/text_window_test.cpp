#include "app/app.h"
#include "app/controls.h"
#include "app/page_names.h"
#include "diary/date_header.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/text_window.h"
#include "diary/when_go.h"
#include "platform/beep.h"
#include "platform/damaged_file.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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
    static QString shown(Ctl id) { return textWindow()->label(id)->text(); }
    static QString body() { return textWindow()->honbun()->toPlainText(); }

    TempHome home;
    App app;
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
    w->YajiIdo = 3;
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
    EXPECT_EQ(w->nanNoHi(), u"これより前にページはありません。"_s);
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 1));

    beeps = beepCount();
    w->GoNextPage();
    EXPECT_EQ(beepCount(), beeps + 1);
    EXPECT_EQ(w->nanNoHi(), u"これより後にページはありません。"_s);
    EXPECT_EQ(body(), u"one"_s);
}

TEST_F(TextWindowTest, arrowAtTheEndOfTheRange_doesNothingAtAll)
{
    app.TWP = u"pg2039.12.31"_s;
    TextWindow *w = textWindow();
    w->YajiIdo = 3;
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
    w->YajiIdo = 3;
    type(u"大事な文"_s);
    const int beeps = beepCount();
    w->MigiYaji();
    EXPECT_GT(beepCount(), beeps);
    EXPECT_FALSE(w->nanNoHi().isEmpty());
    EXPECT_EQ(w->label(Ctl::NanNoHi)->toolTip(), w->nanNoHi());

    // Nor does the diary close over a page it could not keep.
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    EXPECT_FALSE(close.isAccepted());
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
    EXPECT_TRUE(w->nanNoHi().contains(u"UTF-8"_s)) << w->nanNoHi().toStdString();
    type(u"追記"_s);
    w->YajiIdo = 3;
    w->MigiYaji();
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 6));
    const QString data = QDir(home.dataRoot()).filePath(u"Data"_s);
    QFile original(QDir(data).filePath(DamagedFile::copyName(u"Diary 20240305"_s, shiftJis)));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), shiftJis);
}

TEST_F(TextWindowTest, deactivation_savesAnEditedPage)
{
    TextWindow *w = textWindow();
    type(u"途中"_s);
    w->Deactivate();
    EXPECT_EQ(readPage(2024, 3, 5), u"途中"_s.toUtf8());
}

TEST_F(TextWindowTest, markBox_togglesTheMarkAndTheTick)
{
    writePage(2024, 3, 5, "text");
    TextWindow *w = textWindow();
    EXPECT_FALSE(w->control(Ctl::CheckLine0)->isVisibleTo(w));
    w->MPosi = 3;
    EXPECT_TRUE(w->windowMouseDown(5, 5));
    EXPECT_TRUE(w->session()->Shiori());
    EXPECT_TRUE(w->control(Ctl::CheckLine0)->isVisibleTo(w));
    EXPECT_TRUE(w->control(Ctl::CheckLine1)->isVisibleTo(w));
    w->YajiIdo = 3;
    w->MigiYaji();
    w->HidariYaji();
    EXPECT_TRUE(w->session()->Shiori());
    EXPECT_TRUE(w->control(Ctl::CheckLine0)->isVisibleTo(w));
}

TEST_F(TextWindowTest, windowPress_choosesTheArrowStepByDatePart)
{
    struct Case { int hover; int step; const char16_t *back; const char16_t *forward; bool taken; };
    const Case cases[] = {
        {5, 1, u"一年前を開きます。", u"一年後を開きます。", true},
        {1, 2, u"一カ月前を開きます。", u"一カ月後を開きます。", true},
        {8, 3, u"前日を開きます。", u"翌日を開きます。", true},
        {13, 4, u"一週間前を開きます。", u"一週間後を開きます。", true},
        {-1, 0, u"前の執筆ページを開きます。", u"次の執筆ページを開きます。", false},
    };
    TextWindow *w = textWindow();
    for (const auto &c : cases) {
        w->MPosi = c.hover;
        EXPECT_EQ(w->windowMouseDown(200, 200), c.taken) << c.hover;
        EXPECT_EQ(w->YajiIdo, c.step) << c.hover;
        EXPECT_EQ(w->prevPageHelp(), QString::fromUtf16(c.back));
        EXPECT_EQ(w->nextPageHelp(), QString::fromUtf16(c.forward));
    }
}

TEST_F(TextWindowTest, gripDrag_resizesWithinBounds)
{
    TextWindow *w = textWindow();
    w->Resz = true;
    ASSERT_TRUE(w->windowMouseDown(471, 393));
    EXPECT_EQ(w->XHosei, 10);
    w->windowMouseDrag(500, 500);
    EXPECT_EQ(w->size(), QSize(510, 510));
    w->windowMouseDrag(2000, 100);
    EXPECT_EQ(w->size(), QSize(1016, 150));
    w->Resz = false;
    w->windowMouseDrag(600, 600);
    EXPECT_EQ(w->size(), QSize(1016, 150));
}

TEST_F(TextWindowTest, gripPressAndDrag_resizeThroughTheGripItself)
{
    TextWindow *w = textWindow();
    QWidget *grip = w->control(Ctl::Tsumami0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(grip, &enter);
    EXPECT_TRUE(w->Resz);
    const QPointF at(2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, grip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grip, &down);
    const QPoint pressed = grip->mapTo(w->canvas(), at.toPoint());
    EXPECT_EQ(w->GrX, pressed.x());
    const QPointF further = at + QPointF(40, 30);
    QMouseEvent drag(QEvent::MouseMove, further, grip->mapToGlobal(further), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grip, &drag);
    EXPECT_EQ(w->size(), QSize(481 + 40, 403 + 30));
}

TEST_F(TextWindowTest, relayout_keepsTheTickOnItsBoxAndTheSimpleLinesOnTheRightEdge)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    w->show();
    w->resize(700, 500);
    QCoreApplication::processEvents();
    const QPoint box = w->control(Ctl::MarkRect)->pos();
    EXPECT_EQ(box.x(), 460 + 700 - 481);
    EXPECT_EQ(w->line(Ctl::CheckLine1)->line(), QLine(box + QPoint(3, 3), box + QPoint(5, 7)));
    EXPECT_EQ(w->line(Ctl::CheckLine0)->line(), QLine(box + QPoint(5, 7), box + QPoint(13, -3)));
    for (Ctl id : {Ctl::DateLine, Ctl::NoLine}) {
        EXPECT_EQ(w->line(id)->line().x2(), 700 - 37);
        EXPECT_EQ(w->line(id)->line().dx(), 124);
    }
    const QRect body = w->control(Ctl::honbun)->geometry();
    EXPECT_EQ(w->control(Ctl::SimpleMekuriBottom)->geometry(),
              QRect(body.left() + 15, body.bottom() + 2, body.width() - 30, 20));
    EXPECT_EQ(w->control(Ctl::SimpleMekuriRight)->height(), body.height());
}

TEST_F(TextWindowTest, bottomStrip_turnsByZoneAndHintsTheNextTurn)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    QWidget *strip = w->control(Ctl::SimpleMekuriBottom);
    EXPECT_TRUE(strip->isVisibleTo(w));
    const int width = strip->width();
    w->bottomStripPress(width - 1); // the rightmost zone: a year on
    EXPECT_EQ(w->Today(), Date::fromYmd(2025, 3, 5));
    w->bottomStripHint(0);
    EXPECT_EQ(w->nanNoHi(), u"１年前（2024.3.5）のページを開きます。"_s);
    w->bottomStripPress(static_cast<int>(width * 0.4)); // previous day
    EXPECT_EQ(w->Today(), Date::fromYmd(2025, 3, 4));
}

TEST_F(TextWindowTest, simpleLayout_showsItsRowsAndHidesTheHeader)
{
    app.BSimple = true;
    TextWindow *w = textWindow();
    EXPECT_FALSE(w->control(Ctl::nen)->isVisibleTo(w));
    EXPECT_FALSE(w->control(Ctl::PrevPage)->isVisibleTo(w));
    EXPECT_TRUE(w->control(Ctl::DateDt)->isVisibleTo(w));
    EXPECT_EQ(shown(Ctl::DateDt), u"2024.3.5"_s);
    EXPECT_EQ(w->rect(Ctl::WakuSen)->borderWidth(), 1);
    EXPECT_EQ(w->label(Ctl::NanNoHi)->font().pixelSize(), w->label(Ctl::DateDt)->font().pixelSize());

    app.BSimple = false;
    w->DoSimple();
    w->SetFont();
    EXPECT_TRUE(w->control(Ctl::nen)->isVisibleTo(w));
    EXPECT_FALSE(w->control(Ctl::SimpleMekuriBottom)->isVisibleTo(w));
    EXPECT_EQ(w->rect(Ctl::WakuSen)->borderWidth(), 2);
    EXPECT_EQ(w->label(Ctl::NanNoHi)->font().pixelSize(), 12);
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
    EXPECT_EQ(w->label(Ctl::nen)->font().pixelSize(), 14);

    app.TBC = {0.5, 0.5, 0};
    w->SetBackColor();
    EXPECT_EQ(app.TBC, (HsvColor{0.5, 0.5, 0}));
}

TEST_F(TextWindowTest, headerButtons_showOnlyWithTheSettingAndWidenTheHintLine)
{
    app.TWB = 1;
    TextWindow *w = textWindow();
    EXPECT_TRUE(w->control(Ctl::NenBtn)->isVisibleTo(w));
    EXPECT_EQ(w->control(Ctl::NanNoHi)->geometry().left(), 180);
    EXPECT_EQ(w->control(Ctl::NanNoHi)->width(), 129);
    app.TWB = 2;
    w->DoSimple();
    EXPECT_FALSE(w->control(Ctl::NenBtn)->isVisibleTo(w));
    EXPECT_EQ(w->control(Ctl::NanNoHi)->width(), 184);
}

TEST_F(TextWindowTest, storeForQuit_keepsGeometryStartPageStepAndFindOptions)
{
    app.TWP = u"pg2001.1.1"_s;
    app.FNH = 12;
    TextWindow *w = textWindow();
    EXPECT_EQ(w->FHanni, 2);
    EXPECT_TRUE(w->FSrip);
    EXPECT_EQ(w->Today(), Date::fromYmd(2001, 1, 1));
    w->turnTo(Date::fromYmd(2024, 3, 3));
    w->FHanni = 1;
    w->YajiIdo = 4;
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
    auto colourOf = [](Ctl id) { return textWindow()->control(id)->palette().color(QPalette::WindowText); };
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
    QLabel *hint = w->label(Ctl::NanNoHi);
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
    EXPECT_NE(w->nanNoHi(), u"少々お待ちください..."_s);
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
    const QString holiday = w->nanNoHi();
    ASSERT_FALSE(holiday.isEmpty());

    w->YajiIdo = 4;
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->control(Ctl::NextPage), &enter);
    EXPECT_EQ(w->MPosi, 7);
    EXPECT_EQ(w->nanNoHi(), u"一週間後のページ"_s);
    QApplication::sendEvent(w->control(Ctl::NextPage), &leave);
    EXPECT_EQ(w->MPosi, -1);
    EXPECT_EQ(w->nanNoHi(), holiday);

    QApplication::sendEvent(w->control(Ctl::TodayPage), &enter);
    EXPECT_EQ(w->nanNoHi(), u"今日のページ"_s);
    QApplication::sendEvent(w->control(Ctl::TodayPage), &leave);

    app.HLP = false;
    w->setNanNoHi(u"status"_s);
    QApplication::sendEvent(w->control(Ctl::PrevPage), &enter);
    EXPECT_EQ(w->MPosi, 11);
    EXPECT_EQ(w->nanNoHi(), u"status"_s);
    QApplication::sendEvent(w->control(Ctl::PrevPage), &leave);
    EXPECT_EQ(w->nanNoHi(), u"status"_s);
}

TEST_F(TextWindowTest, pressOnAHeaderButton_runsItsAction)
{
    app.MBD = 6; // today's page
    app.TWP = u"pg2020.1.1"_s;
    TextWindow *w = textWindow();
    QEvent enter(QEvent::Enter);
    QWidget *button = w->control(Ctl::TodayPage);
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
    press(w->control(Ctl::SimpleMekuriLeft), {5, 50});
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 1));
    press(w->control(Ctl::SimpleMekuriRight), {5, 50});
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 9));
    QWidget *bottom = w->control(Ctl::SimpleMekuriBottom);
    press(bottom, {bottom->width() * 0.6, 5}); // next day
    EXPECT_EQ(w->Today(), Date::fromYmd(2024, 3, 10));
    // The release names the turn a press there would make from the new page.
    EXPECT_EQ(w->nanNoHi(), u"翌日（2024.3.11）のページを開きます。"_s);
    press(w->control(Ctl::DateDt), {3, 3}, Qt::ShiftModifier);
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

} // namespace
