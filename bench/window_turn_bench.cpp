// The page turn and the save + turn as the user meets them: the program
// started as main() starts it, on a generated diary of --pages=N pages
// (11,000 by default), then Ctrl+[ or Ctrl+] sent to the body.
//
// Each is timed two ways. BM_Window_Turn and BM_Window_SaveAndTurn time the
// key alone: the key event and everything the program does with it (the
// enabling pass, the save, the page read, the header, the new text in the
// body) until the key event returns. The ...Painted twins also time the
// events that follow in the same turn of the event loop: the layout and
// paint of whatever changed. The floor of both is a bare text field of the
// body's size and font given the texts of the same two pages
// (BM_Floor_ShowPage: setPlainText alone; BM_Floor_ShowPagePainted: with
// its layout and paint). BM_Window_TurnToLargePage turns to pages of 1 KB
// to 20 MB and of 1,000,000 lines, until the next key is handled.
//
// The save + turn edits the page before each turn without making it grow:
// "x" typed at the end of the page on one visit, taken away with Backspace
// on the next, so every turn saves a changed page of the same size. The
// edit and its repaint are the user's and are not timed. Every turn must
// save (counted from the session's own signal), or the run is marked as an
// error.
//
// The time of a save is split three ways: wall time, CPU time of the
// program's thread, and the time spent in the two syncs every saved page
// needs (fdatasync of the page, fsync of its folder), counted around the
// writer's own system calls (sync_ms). BM_Floor_Syncs is those two syncs
// alone on a page-sized file beside the pages (BM_Floor_SafeReplace adds
// the new file and the rename): the floor of any save that survives a
// power cut on this disk.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/window_turn_bench --pages=40000
#include "generated_diary.h"

#include "app/app.h"
#include "app/page_names.h"
#include "app/toolkit_setup.h"
#include "contents/contents_service.h"
#include "contents/contents_window.h"
#include "diary/diary_shapes.h"
#include "diary/large_page.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "program/wiring.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_pages = 11000;
GeneratedDiary *g_diary = nullptr;
// The two written days every turn goes between, the floor included: the
// middle of the diary and the written day before it.
Date g_later;
Date g_earlier;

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

// The window in front showing the later of the two days, the body focused.
TextWindow *shownWindow()
{
    TextWindow *w = textWindow();
    w->turnTo(g_later);
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    w->honbun()->setFocus();
    QCoreApplication::processEvents();
    return w;
}

// The events the key left behind: layout, paint, the strips' and the
// header's repaint.
void settle()
{
    QCoreApplication::processEvents();
}

// Ctrl+[ or Ctrl+] to the body; the program has handled it when this
// returns. Untimed, when only the key is timed, the events after it still
// run, so each turn starts from a painted window.
void turn(benchmark::State &state, TextWindow *w, bool back, bool painted)
{
    QTest::keyClick(w->honbun(), back ? Qt::Key_BracketLeft : Qt::Key_BracketRight, Qt::ControlModifier);
    if (painted) {
        settle();
        return;
    }
    state.PauseTiming();
    settle();
    state.ResumeTiming();
}

// Ctrl+[ and Ctrl+] in turn between two days, nothing changed: the save
// finds nothing to write.
void turnBetweenPages(benchmark::State &state, bool painted)
{
    TextWindow *w = shownWindow();
    QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
    settle();
    if (w->Today() != g_earlier)
        state.SkipWithError("Ctrl+[ did not turn the page");
    bool back = false;
    for (auto _ : state) {
        turn(state, w, back, painted);
        back = !back;
    }
}

void BM_Window_Turn(benchmark::State &state)
{
    turnBetweenPages(state, false);
}
BENCHMARK(BM_Window_Turn)->Unit(benchmark::kMicrosecond);

void BM_Window_TurnPainted(benchmark::State &state)
{
    turnBetweenPages(state, true);
}
BENCHMARK(BM_Window_TurnPainted)->Unit(benchmark::kMicrosecond);

// An edit, then the turn: the page left is written, synced and renamed into
// place before the next one shows.
void saveAndTurn(benchmark::State &state, bool painted)
{
    TextWindow *w = shownWindow();
    // The caret stands at the end of a page as it opens, where the typed
    // "x" goes and where Backspace takes it away again.
    app()->TCR = false;
    std::int64_t saves = 0;
    const QMetaObject::Connection counting =
        QObject::connect(w->session(), &PageSession::pageSaved, [&saves] { ++saves; });
    // Neither page may end up longer than the longer of the two as stored,
    // plus the one "x".
    const PageStore &store = w->diary().store();
    const qsizetype longest = std::max(store.read(g_later).body.size(), store.read(g_earlier).body.size());
    qsizetype largest = 0;
    std::int64_t turns = 0;
    auto edit = [&] {
        // Two pages visited in turn: each gains the "x" on one visit and
        // loses it on the next.
        QTest::keyClick(w->honbun(), turns % 4 < 2 ? Qt::Key_X : Qt::Key_Backspace);
        settle();
        largest = std::max(largest, w->honbun()->toPlainText().size());
    };
    g_syncSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit();
        state.ResumeTiming();
        turn(state, w, turns % 2 == 0, painted);
        ++turns;
    }
    const double syncSeconds = g_syncSeconds;
    // Both pages go back to what they held, for the next run.
    while (turns % 4 != 0) {
        edit();
        turn(state, w, turns % 2 == 0, true);
        ++turns;
    }
    QObject::disconnect(counting);
    state.counters["sync_ms"] = benchmark::Counter(syncSeconds * 1000, benchmark::Counter::kAvgIterations);
    if (saves != turns)
        state.SkipWithError("a turn did not save the page");
    if (largest > longest + 1)
        state.SkipWithError("the pages grew from turn to turn");
}

void BM_Window_SaveAndTurn(benchmark::State &state)
{
    saveAndTurn(state, false);
}
BENCHMARK(BM_Window_SaveAndTurn)->Unit(benchmark::kMicrosecond);

void BM_Window_SaveAndTurnPainted(benchmark::State &state)
{
    saveAndTurn(state, true);
}
BENCHMARK(BM_Window_SaveAndTurnPainted)->Unit(benchmark::kMicrosecond);

// The floor of a turn: a bare text field of the body's size and font shown
// alone, given the texts of the same two pages in turn. What is left of a
// turn above this is the program's own.
void showPages(benchmark::State &state, bool painted)
{
    TextWindow *w = textWindow();
    const QString later = w->diary().store().read(g_later).body;
    const QString earlier = w->diary().store().read(g_earlier).body;
    w->hide();
    // Wrapped at the body's width: no frame, the scroll bar always there.
    QPlainTextEdit field;
    field.setFrameStyle(QFrame::NoFrame);
    field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field.setFont(w->honbun()->font());
    field.resize(w->honbun()->size());
    field.show();
    (void)QTest::qWaitForWindowExposed(&field);
    settle();
    int i = 0;
    for (auto _ : state) {
        field.setPlainText(i++ % 2 ? later : earlier);
        if (painted) {
            settle();
        } else {
            state.PauseTiming();
            settle();
            state.ResumeTiming();
        }
    }
    field.hide();
    w->show();
}

void BM_Floor_ShowPage(benchmark::State &state)
{
    showPages(state, false);
}
BENCHMARK(BM_Floor_ShowPage)->Unit(benchmark::kMicrosecond);

void BM_Floor_ShowPagePainted(benchmark::State &state)
{
    showPages(state, true);
}
BENCHMARK(BM_Floor_ShowPagePainted)->Unit(benchmark::kMicrosecond);

// A large page (a pasted log, an imported file) turned to from a page of
// the usual size: Ctrl+] from the earlier day to the later one, whose file
// holds the shape given, until the page is painted, the next key (Page
// Down, which scrolls) is handled and painted, and a character typed there
// and taken back with Backspace is painted each time (turn_ms: the turn
// alone; key_ms: the slowest of the three keys). The turn back is not
// timed; it finds the page as it was and writes nothing. Shapes: 0 a
// page of 1 KB (the floor), 1, 5 and 20 MB of lines of the usual length,
// 1,000,000 short lines, and 20 MB on one line. A page the window holds
// without rewriting must come back byte for byte, or the run is an error.
QByteArray largePage(int shape)
{
    const QString line = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄って、古い旅行記を一冊買った。\r"_s;
    const QByteArray unit = line.toUtf8();
    auto repeated = [](const QByteArray &piece, qsizetype size) {
        QByteArray bytes;
        bytes.reserve(size + piece.size());
        while (bytes.size() < size)
            bytes += piece;
        return bytes;
    };
    switch (shape) {
    case 0:
        return repeated(unit, 1024);
    case 1:
        return repeated(unit, 1 << 20);
    case 2:
        return repeated(unit, 5 << 20);
    case 3:
        return repeated(unit, 20 << 20);
    case 4: {
        QByteArray bytes;
        bytes.reserve(13 * 1000000);
        for (int i = 0; i < 1000000; ++i)
            bytes += QByteArray::number(1000000 + i).append(" ok\r");
        return bytes;
    }
    default:
        return repeated(unit.chopped(1), 20 << 20);
    }
}

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_Window_TurnToLargePage(benchmark::State &state)
{
    TextWindow *w = shownWindow();
    const QString path = g_diary->diary() + u'/' + GetDate8Keta(g_later);
    const QByteArray original = fileBytes(path);
    const QByteArray large = largePage(int(state.range(0)));
    auto put = [&path](const QByteArray &bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    };
    QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
    settle();
    if (w->Today() != g_earlier || !put(large))
        state.SkipWithError("could not set up the large page");
    double turnMs = 0;
    double keyMs = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        QTest::keyClick(w->honbun(), Qt::Key_BracketRight, Qt::ControlModifier);
        settle();
        turnMs = std::max(turnMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_X, Qt::Key_Backspace}) {
            const auto keyStart = Clock::now();
            // To the field with the keyboard: the large page field, beside
            // the plain one.
            QTest::keyClick(QApplication::focusWidget(), key);
            settle();
            keyMs = std::max(keyMs, std::chrono::duration<double, std::milli>(Clock::now() - keyStart).count());
        }
        state.PauseTiming();
        settle();
        if (w->Today() != g_later)
            state.SkipWithError("Ctrl+] did not turn to the large page");
        QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
        settle();
        state.ResumeTiming();
    }
    if (fileBytes(path) != large)
        state.SkipWithError("the large page was rewritten");
    put(original);
    state.counters["page_mb"] = double(large.size()) / (1 << 20);
    state.counters["turn_ms"] = turnMs;
    state.counters["key_ms"] = keyMs;
}
BENCHMARK(BM_Window_TurnToLargePage)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak resident memory of the process since the last reset, in MB: VmHWM,
// which writing 5 to clear_refs sets back to the memory resident now.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A figure of /proc/self/status ("VmHWM:", "VmRSS:"), in MB.
double statusMb(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024;
    }
    return -1;
}

double peakMemoryMb()
{
    return statusMb("VmHWM:");
}

double residentMemoryMb()
{
    return statusMb("VmRSS:");
}

// A page of 200 MB, far beyond what either field edits (0: Japanese lines,
// 1: ASCII lines), is shown as its beginning, read only. The turn (Ctrl+])
// to it, until painted, reads no more of the file than it shows: turn_ms
// and the peak resident memory during the turn above what was resident
// before it (peak_over_mb), against the excerpt's own text
// (excerpt_mb: 262,144 characters of UTF-16). The page must be left as it
// was, its time included.
void BM_Window_TurnToHeldPage(benchmark::State &state)
{
    TextWindow *w = shownWindow();
    const QString path = g_diary->diary() + u'/' + GetDate8Keta(g_later);
    const QByteArray original = fileBytes(path);
    const QByteArray line = state.range(0) == 0
                                ? u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄って、古い旅行記を一冊買った。\r"_s.toUtf8()
                                : QByteArray("It rained from the morning on; on the way home I bought an old travel book.\r");
    const qint64 size = qint64(200) << 20;
    QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
    settle();
    {
        // Written in pieces: the benchmark holds no copy of the page.
        QFile out(path);
        QByteArray piece;
        while (piece.size() < (1 << 20))
            piece += line;
        bool ok = w->Today() == g_earlier && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qint64 written = 0; ok && written < size; written += piece.size())
            ok = out.write(piece) == piece.size();
        if (!ok)
            state.SkipWithError("could not set up the held page");
    }
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    double turnMs = 0;
    double peakOverMb = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const double resident = residentMemoryMb();
        resetPeakMemory();
        const auto start = Clock::now();
        QTest::keyClick(w->honbun(), Qt::Key_BracketRight, Qt::ControlModifier);
        settle();
        turnMs = std::max(turnMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        peakOverMb = std::max(peakOverMb, peakMemoryMb() - resident);
        state.PauseTiming();
        if (w->Today() != g_later || !w->session()->held())
            state.SkipWithError("Ctrl+] did not turn to the held page");
        QTest::keyClick(w->honbun(), Qt::Key_BracketLeft, Qt::ControlModifier);
        settle();
        state.ResumeTiming();
    }
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    if (after.st_ino != before.st_ino || after.st_size != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        state.SkipWithError("the held page was rewritten");
    QFile restore(path);
    if (restore.open(QIODevice::WriteOnly | QIODevice::Truncate))
        restore.write(original);
    restore.close();
    state.counters["page_mb"] = double(size) / (1 << 20);
    state.counters["turn_ms"] = turnMs;
    state.counters["peak_over_mb"] = peakOverMb;
    state.counters["excerpt_mb"] = 2.0 * LargePage::kExcerptChars / (1 << 20);
}
BENCHMARK(BM_Window_TurnToHeldPage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 全ページ（標準） with every month list cached (the first run writes them):
// the command as the menu runs it, from the save of the page shown to the
// window filled with one row per page and brought forward.
void BM_Window_ContentsAllPages(benchmark::State &state)
{
    const auto closeLists = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == u"もくじ（全ページ）"_s)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    Mokuji();
    closeLists();
    QCoreApplication::processEvents();
    qsizetype rows = 0;
    for (auto _ : state) {
        Mokuji();
        QCoreApplication::processEvents();
        state.PauseTiming();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<List *>(w); list && list->isVisible())
                rows = list->itiran->topLevelItemCount();
        closeLists();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Window_ContentsAllPages)->Unit(benchmark::kMillisecond);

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
    // The middle of the diary, or the last day a page can have when the
    // generated days run past it (about 16,000 of 40,000 files are pages).
    const PageStore &store = theDiary().store();
    const Date middle = ClampToPageRange(diary.middle());
    g_later = store.GetPrevDate(middle.addDays(1)).value_or(middle);
    g_earlier = store.GetPrevDate(g_later).value_or(g_later);
    TextWindow *w = shownWindow();
    // The year/month items as they stand once the user has opened a menu:
    // one per written year and month, hundreds in a diary of decades.
    Menu::instance()->runPendingFills();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    w->Close();
    return 0;
}
