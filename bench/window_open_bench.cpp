// The commands that read every page and open a window with what they found,
// as the user meets them: the program started as main() starts it, on a
// generated diary of --pages=N pages (11,000 by default), each command run
// as its menu item or button runs it, until its new window has been
// exposed and painted.
//
//   BM_Open_FindAll         検索（一覧）: every page searched for a rare word
//   BM_Open_ContentsCold    全ページ（標準）, no month list kept (each
//                           month's list made from its pages and written)
//   BM_Open_ContentsWarm    全ページ（標準）, every month list kept
//   BM_Open_Statistics      この日記について
//
// Each round of a command also reads every page once as the floor does
// (untimed), so the ratio stands on the same moment of a shared machine:
// floor_ms is the read-all floor of those rounds and x_floor the command
// against it; handled_ms is the part until the command returned, the rest
// is the window system mapping and exposing the window. BM_Floor_ReadAll
// is the floor alone. Goals: find-all at most 1.1x the floor, contents
// cold 1.5x, contents warm 0.4x, statistics 1.5x.
//
// Offscreen by default; with a display (QT_QPA_PLATFORM=xcb DISPLAY=...)
// the window counts as shown once the window system has exposed it.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/window_open_bench --benchmark_repetitions=5
#include "generated_diary.h"

#include "app/app.h"
#include "app/toolkit_setup.h"
#include "app/window_kind.h"
#include "contents/contents_list.h"
#include "contents/contents_window.h"
#include "diary/diary.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "find/find_service.h"
#include "maintenance/all_info_dialog.h"
#include "menus/menu.h"
#include "program/wiring.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

int g_pages = 11000;
GeneratedDiary *g_diary = nullptr;
std::vector<char> *g_buffer = nullptr;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double readAllFloor()
{
    const auto start = Clock::now();
    readEveryPage(QFile::encodeName(g_diary->diary()), *g_buffer);
    benchmark::DoNotOptimize(g_buffer->data());
    return millisecondsSince(start);
}

void BM_Floor_ReadAll(benchmark::State &state)
{
    for (auto _ : state)
        readAllFloor();
}
BENCHMARK(BM_Floor_ReadAll)->Unit(benchmark::kMillisecond);

// Notes the first expose of a window the command opened.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(std::function<bool(QWidget *)> wanted) : m_wanted(std::move(wanted))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ExposeWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    QWidget *exposed = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || exposed)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == window && m_wanted(w))
                exposed = w;
        }
        return false;
    }

private:
    std::function<bool(QWidget *)> m_wanted;
};

void closeWindows(const std::function<bool(QWidget *)> &wanted)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && wanted(w))
            w->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs `command` round after round: before each (untimed) its windows are
// closed, `prepare` runs and the floor is read once; then the command, and
// the events after it until the window it opened has been exposed (the
// expose paints it before the loop comes back).
void openRounds(benchmark::State &state, const std::function<void()> &command,
                const std::function<bool(QWidget *)> &wanted, const std::function<void()> &prepare = {})
{
    double floorMs = 0;
    double commandMs = 0;
    double handledMs = 0;
    closeWindows(wanted);
    for (auto _ : state) {
        state.PauseTiming();
        closeWindows(wanted);
        if (prepare)
            prepare();
        floorMs += readAllFloor();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = Clock::now();
        ExposeWatch watch(wanted);
        command();
        handledMs += millisecondsSince(start);
        const QDeadlineTimer deadline(10000);
        while (!watch.exposed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        commandMs += millisecondsSince(start);
        if (!watch.exposed) {
            state.SkipWithError("the window was not shown");
            break;
        }
    }
    closeWindows(wanted);
    const double rounds = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["handled_ms"] = handledMs / rounds;
    state.counters["floor_ms"] = floorMs / rounds;
    state.counters["x_floor"] = floorMs > 0 ? commandMs / floorMs : 0;
}

// The front window runs the item as the menu would.
void runItem(const QString &name)
{
    Menu::instance()->dispatch(Menu::instance()->item(name), textWindow());
}

bool isFindResult(QWidget *w)
{
    return windowKind(w) == WindowKind::FindResult;
}

bool isAllPages(QWidget *w)
{
    return qobject_cast<List *>(w) && w->windowTitle() == u"もくじ（全ページ）"_s;
}

bool isStatistics(QWidget *w)
{
    return qobject_cast<AllInfoDialog *>(w) != nullptr;
}

// The find dialog's 一覧 button with a word on about one page in a
// thousand, all pages, no marks given.
void BM_Open_FindAll(benchmark::State &state)
{
    app()->Kensakugo = u"桜の花"_s;
    theDiary().findChoice() = FindChoice{0, false};
    openRounds(
        state, [] { FindItiran(); }, isFindResult);
}
BENCHMARK(BM_Open_FindAll)->Unit(benchmark::kMillisecond);

void removeMonthLists()
{
    QDir(ContentsBuilder(theDiary().store()).cacheFolder()).removeRecursively();
}

void BM_Open_ContentsCold(benchmark::State &state)
{
    openRounds(
        state, [] { runItem(u"MMokuji"_s); }, isAllPages, removeMonthLists);
}
BENCHMARK(BM_Open_ContentsCold)->Unit(benchmark::kMillisecond);

void BM_Open_ContentsWarm(benchmark::State &state)
{
    runItem(u"MMokuji"_s); // the month lists are written once
    openRounds(
        state, [] { runItem(u"MMokuji"_s); }, isAllPages);
}
BENCHMARK(BM_Open_ContentsWarm)->Unit(benchmark::kMillisecond);

void BM_Open_Statistics(benchmark::State &state)
{
    openRounds(
        state, [] { runItem(u"MAllInfo"_s); }, isStatistics);
}
BENCHMARK(BM_Open_Statistics)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest = takePagesOption(argc, argv, g_pages);
    // The diary is made first, and HOME pointed at it, before the
    // application reads anything.
    GeneratedDiary diary(g_pages, u"Library/Morrowleaf/Main"_s, false);
    g_diary = &diary;
    std::vector<char> buffer = pagesBuffer(diary.diary());
    g_buffer = &buffer;
    qputenv("HOME", QFile::encodeName(diary.home()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int restCount = int(rest.size());
    QApplication application(restCount, rest.data());
    setUpToolkit(application);
    benchmark::AddCustomContext("pages", std::to_string(g_pages));
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::Initialize(&restCount, rest.data());

    App app;
    wireProgram();
    app.TWP = u"ze0"_s;
    if (!app.Open())
        return 1;
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowExposed(w);
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    w->Close();
    return 0;
}
