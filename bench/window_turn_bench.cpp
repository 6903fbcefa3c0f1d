// The page turn and the save + turn as the user meets them: the program
// started as main() starts it, on a generated diary of --pages=N pages
// (11,000 by default), a key typed into the body, then Ctrl+[ or Ctrl+]
// sent to the window, and the events that follow (layout, paint) handled.
//
// The time of a save is split three ways: wall time, CPU time of the
// program's thread, and the time spent in the two syncs every saved page
// needs (fdatasync of the page, fsync of its folder), counted around the
// writer's own system calls. BM_Floor_Syncs is those two syncs alone on a
// page-sized file beside the pages (BM_Floor_SafeReplace adds the new
// file and the rename): the floor of any save that survives a power cut on
// this disk.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/window_turn_bench --pages=40000
#include "generated_diary.h"

#include "app/app.h"
#include "app/toolkit_setup.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "platform/atomic_file.h"
#include "program/wiring.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_pages = 11000;
GeneratedDiary *g_diary = nullptr;

// Time spent inside the writer's syncs since the last reset, in seconds.
double g_syncSeconds = 0;

template<typename Call>
int timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = call();
    g_syncSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

void countSyncs()
{
    AtomicFile::SystemCalls &calls = AtomicFile::systemCalls();
    calls.fdatasync = [](int fd) { return timed([fd] { return ::fdatasync(fd); }); };
    calls.fsyncFolder = [](int fd) { return timed([fd] { return ::fsync(fd); }); };
}

TextWindow *shownWindow()
{
    TextWindow *w = textWindow();
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    w->honbun()->setFocus();
    return w;
}

void turn(TextWindow *w, bool back)
{
    QTest::keyClick(w->honbun(), back ? Qt::Key_BracketLeft : Qt::Key_BracketRight, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Ctrl+[ and Ctrl+] in turn between two days, nothing changed: the save
// finds nothing to write.
void BM_Window_Turn(benchmark::State &state)
{
    TextWindow *w = shownWindow();
    const Date start = w->Today();
    turn(w, true);
    if (w->Today() == start)
        state.SkipWithError("Ctrl+[ did not turn the page");
    bool back = false;
    for (auto _ : state) {
        turn(w, back);
        back = !back;
    }
}
BENCHMARK(BM_Window_Turn)->Unit(benchmark::kMicrosecond);

// A key typed into the body, then the turn: the page left is written,
// synced and renamed into place before the next one shows.
void BM_Window_SaveAndTurn(benchmark::State &state)
{
    TextWindow *w = shownWindow();
    bool back = true;
    g_syncSeconds = 0;
    for (auto _ : state) {
        // The typing and its repaint are the user's, not the save's.
        state.PauseTiming();
        QTest::keyClick(w->honbun(), Qt::Key_X);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        turn(w, back);
        back = !back;
    }
    state.counters["sync_ms"] = benchmark::Counter(g_syncSeconds * 1000, benchmark::Counter::kAvgIterations);
    if (g_syncSeconds == 0)
        state.SkipWithError("nothing was saved");
}
BENCHMARK(BM_Window_SaveAndTurn)->Unit(benchmark::kMicrosecond);

// The floor of a turn: a bare text field of the body's size and font shown
// alone, given the texts of the same two pages in turn and repainted. What
// is left of a turn above this is the program's own.
void BM_Floor_ShowPage(benchmark::State &state)
{
    TextWindow *w = textWindow();
    const QString mine = w->honbun()->toPlainText();
    w->turnTo(w->diary().store().GetPrevDate(w->Today()).value_or(w->Today()));
    const QString other = w->honbun()->toPlainText();
    w->hide();
    QTextEdit field;
    field.setFont(w->honbun()->font());
    field.resize(w->honbun()->size());
    field.show();
    (void)QTest::qWaitForWindowExposed(&field);
    int i = 0;
    for (auto _ : state) {
        field.setPlainText(i++ % 2 ? mine : other);
        QCoreApplication::processEvents();
    }
    field.hide();
    w->show();
}
BENCHMARK(BM_Floor_ShowPage)->Unit(benchmark::kMicrosecond);

// The floor of a save that survives a power cut, beside the pages: a
// page-sized file written to a new temporary file, fdatasync, renamed over
// the old one, fsync of the folder. BM_Floor_Syncs is the two syncs alone
// (a file rewritten in place), what the disk asks of any durable save.
void BM_Floor_SafeReplace(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(g_diary->diary());
    const QByteArray temp = folder + "/.floor.tmp";
    const QByteArray target = folder + "/floor";
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    const QByteArray bytes(900, 'x');
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            state.SkipWithError("write failed");
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
        ::fsync(folderFd);
    }
    ::unlink(target.constData());
    ::close(folderFd);
}
BENCHMARK(BM_Floor_SafeReplace)->Unit(benchmark::kMicrosecond);

void BM_Floor_Syncs(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(g_diary->diary());
    const QByteArray path = folder + "/floor-sync";
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray bytes(900, 'x');
    for (auto _ : state) {
        if (::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
            state.SkipWithError("write failed");
        ::fdatasync(fd);
        ::fsync(folderFd);
    }
    ::close(fd);
    ::unlink(path.constData());
    ::close(folderFd);
}
BENCHMARK(BM_Floor_Syncs)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest = takePagesOption(argc, argv, g_pages);
    // The diary is made first, and HOME pointed at it, before the
    // application reads anything.
    GeneratedDiary diary(g_pages, u"Library/Morrowleaf/Main"_s, false);
    g_diary = &diary;
    qputenv("HOME", QFile::encodeName(diary.home()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int restCount = int(rest.size());
    QApplication application(restCount, rest.data());
    setUpToolkit(application);
    benchmark::AddCustomContext("pages", std::to_string(g_pages));
    benchmark::Initialize(&restCount, rest.data());

    App app;
    wireProgram();
    app.TWP = u"ze0"_s;
    if (!app.Open())
        return 1;
    countSyncs();
    // Start in the middle of the diary: both neighbours are written days.
    TextWindow *w = shownWindow();
    w->turnTo(diary.middle());

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    w->Close();
    return 0;
}
