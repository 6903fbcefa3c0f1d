// The diary's start against a bare window, each launched as its own
// process: launch until the first window is on screen (the programs write
// "shown" then, asked by MORROWLEAF_QUIT_WHEN_SHOWN), and the peak memory
// of the process (wait4's maximum resident set).
//
// Each iteration launches the bare window (bench/bare_window), the bare
// window showing Japanese in the diary's font (ratio_ja), the same with a
// menu bar of Japanese titles (ratio_bar, what the bare window lacks most
// of what the diary window shows), the bare window given only the diary's
// five Japanese menu titles, and then the
// built diary on a generated diary of 1,000, 11,000 or 40,000 pages, so the
// ratio is taken between launches a moment apart on a shared machine.
// `floor_ja` and `floor_bar` are what showing any Japanese costs a bare
// window: the Japanese line, and the five menu titles alone, against the
// plain bare window. Repeated ten times; read the medians:
//
//   ./build/bench/window_start_bench --benchmark_report_aggregates_only=true
//
// The windows are drawn offscreen. To time them to the first expose on a
// display instead (an X server at DISPLAY), set
// MORROWLEAF_START_PLATFORM=xcb.
#include "generated_diary.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

extern char **environ;

namespace {

struct Launch
{
    bool ok = false;
    double seconds = 0; // launch until "shown"
    double peakMegabytes = 0;
};

// Starts `program` with HOME at `home`, waits for its "shown" line (30 s at
// most) and for its end.
Launch launch(const char *program, const QByteArray &home, const char *argument = nullptr,
              const char *second = nullptr)
{
    Launch result;
    int out[2];
    if (::pipe(out) != 0)
        return result;
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.toStdString());
    const char *platform = std::getenv("MORROWLEAF_START_PLATFORM");
    env.push_back(std::string("QT_QPA_PLATFORM=") + (platform && *platform ? platform : "offscreen"));
    env.push_back("MORROWLEAF_QUIT_WHEN_SHOWN=1");
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(argument), const_cast<char *>(second),
                    nullptr};
    pid_t child = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }

    std::string seen;
    const auto deadline = start + std::chrono::seconds(30);
    while (seen.find("shown\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
    }
    const auto shown = std::chrono::steady_clock::now();
    result.ok = seen.find("shown\n") != std::string::npos;
    if (!result.ok)
        ::kill(child, SIGKILL); // our own child, stuck or gone wrong
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ::close(out[0]);
    result.seconds = std::chrono::duration<double>(shown - start).count();
    result.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return result;
}

GeneratedDiary &diaryOf(int pages)
{
    static std::map<int, std::unique_ptr<GeneratedDiary>> diaries;
    auto &d = diaries[pages];
    if (!d)
        d = std::make_unique<GeneratedDiary>(pages, u"Library/Morrowleaf/Main"_s, false);
    return *d;
}

void BM_Start(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QByteArray home = QFile::encodeName(pages ? diaryOf(pages).home() : diaryOf(1).home() + u"/empty"_s);
    if (!pages) {
        QDir().mkpath(QFile::decodeName(home) + u"/Library/Morrowleaf/Main/Diary"_s);
        QDir().mkpath(QFile::decodeName(home) + u"/Library/Morrowleaf/Main/Data"_s);
    }
    double bare = 0, japanese = 0, withBar = 0, titles = 0, diary = 0, bareMemory = 0, diaryMemory = 0;
    for (auto _ : state) {
        const Launch b = launch(MORROWLEAF_BARE_WINDOW, home);
        const Launch j = launch(MORROWLEAF_BARE_WINDOW, home, "--japanese");
        const Launch m = launch(MORROWLEAF_BARE_WINDOW, home, "--japanese", "--menubar");
        const Launch t = launch(MORROWLEAF_BARE_WINDOW, home, "--menubar");
        const Launch d = launch(MORROWLEAF_BINARY, home);
        if (!b.ok || !j.ok || !m.ok || !t.ok || !d.ok) {
            state.SkipWithError(d.ok ? "the bare window never showed" : "the diary never showed its window");
            break;
        }
        state.SetIterationTime(d.seconds);
        bare += b.seconds;
        japanese += j.seconds;
        withBar += m.seconds;
        titles += t.seconds;
        diary += d.seconds;
        bareMemory = std::max(bareMemory, b.peakMegabytes);
        diaryMemory = std::max(diaryMemory, d.peakMegabytes);
    }
    state.counters["bare_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ja_ms"] = benchmark::Counter(japanese * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bar_ms"] = benchmark::Counter(withBar * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bare > 0 ? diary / bare : 0;
    // Against the bare window that opens the same Japanese font.
    state.counters["ratio_ja"] = japanese > 0 ? diary / japanese : 0;
    // Against that window with a menu bar of Japanese titles.
    state.counters["ratio_bar"] = withBar > 0 ? diary / withBar : 0;
    state.counters["floor_ja"] = bare > 0 ? japanese / bare : 0;
    state.counters["floor_bar"] = bare > 0 ? titles / bare : 0;
    state.counters["bare_MB"] = bareMemory;
    state.counters["peak_MB"] = diaryMemory;
    state.counters["memory_ratio"] = bareMemory > 0 ? diaryMemory / bareMemory : 0;
}
// 0: an empty diary.
BENCHMARK(BM_Start)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(11000)
    ->Arg(40000)
    ->Iterations(1)
    ->Repetitions(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
