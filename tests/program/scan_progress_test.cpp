// The commands that read every page before their window opens show their
// progress, with the diary window up as the program has it; the display
// is painted at a pace, not at every step the scan tells.
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "app/wait_dialog.h"
#include "contents/contents_window.h"
#include "diary/text_window.h"
#include "find/find_service.h"
#include "maintenance/all_info_dialog.h"
#include "menus/menu.h"
#include "program/wiring.h"
#include "support/paces.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Paints of the progress display itself.
class DisplayPaints : public QObject
{
public:
    DisplayPaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~DisplayPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<WaitDialog *>(watched))
            ++count;
        return false;
    }
};

class ScanProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.TWP = u"ze0"_s;
        wireProgram();
        OKDialog::setModalHook([](OKDialog &box) { box.hide(); });
        // Enough pages for a few hundred steps, the word on some of them.
        const QString diary = QDir(home.dataRoot()).filePath(u"Diary"_s);
        QDir().mkpath(diary);
        Date day = Date::fromYmd(2000, 1, 1);
        for (int i = 0; i < 300; ++i, day = day.addDays(1)) {
            QFile f(diary + u'/' + GetDate8Keta(day));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(i % 100 == 0 ? "今日は桜を見た。" : "今日は雨だった。");
        }
        // The diary window, as the program shows it: the window whose
        // close box quits the work.
        TextWindow *w = textWindow();
        w->show();
        (void)QTest::qWaitForWindowExposed(w);
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<List *>(w) || qobject_cast<AllInfoDialog *>(w))
                opened << w;
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        OKDialog::setModalHook(nullptr);
        Clock::unpin();
    }
    static void run(const QString &item)
    {
        Menu::instance()->dispatch(Menu::instance()->item(item), textWindow());
    }

    TempHome home;
    App app;
    // The scans look at the windows' events at every step, so the display
    // is shown by the window system at the first, however fast they run.
    LookPace pace{kEveryStep};
};

} // namespace

// Each step painted, the window system waited for the display at every
// one of them: hundreds of waits before the window came up. Each command
// shows the display, painted when the window system shows it and when a
// picture is due, not at every step whose picture changed: with none due
// after the first, at most twice, however many steps changed it.
TEST_F(ScanProgress, theDisplayIsPaintedAtAPace_notAtEveryStep)
{
    DrawPace firstPictureAlone(kNever);
    struct Case
    {
        const char *name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"find-all",
         [this] {
             app.Kensakugo = u"桜"_s;
             FindItiran();
         }},
        {"contents of all pages", [] { run(u"MMokuji"_s); }},
        {"contents by year and month", [] { run(u"MHMokuji"_s); }},
        {"statistics", [] { run(u"MAllInfo"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPaints paints;
        c.command();
        EXPECT_EQ(WaitDialog::existing(), nullptr);
        // The scan looks at the windows' events at every step here, so the
        // window system shows the display at the first.
        EXPECT_GE(paints.count, 1);
        EXPECT_LE(paints.count, 2);
    }
}

// Once the window system shows the display, a scan of a few thousand steps
// still paints it only when a twentieth of a second has gone by, not at
// every step whose bar moved.
TEST_F(ScanProgress, anExposedDisplay_isPaintedAtAPace)
{
    waitModule::initWait();
    waitModule::PMax = 2000;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(waitDialog()));
    DisplayPaints paints;
    QElapsedTimer took;
    took.start();
    for (int i = 1; i <= waitModule::PMax; ++i) {
        waitModule::WaitHyoji(i);
        // Each step lets the window system's paints through, as a long
        // scan's looks at its events do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    const qint64 ms = took.elapsed();
    waitModule::finishWait();
    EXPECT_GE(paints.count, 1);
    EXPECT_LE(paints.count, 3 + ms / 25) << ms << " ms";
}
