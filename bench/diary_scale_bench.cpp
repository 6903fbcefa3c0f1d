// A diary of decades against its floors, measured in the same run.
//
// The generated diary holds --pages=N pages (11,000 by default: about
// thirty years) of Japanese text, 200 to 1,500 bytes each, plus a few data
// files. Each command below is compared with a floor measured here too:
//
//   BM_Floor_ReadAll   list the page folder and read every file into one buffer
//                      (made once, as large as the diary)
//   BM_Floor_Copy      a plain copy of the data root (mkdir, read, write; no sync)
//
// and the page turn with its absolute goal (under 1 ms, flat in the number
// of pages; save + turn under 2 ms on a quiet disk). Run it with
// --pages=1000 and --pages=40000 to see the growth. The machine is shared:
// repeat (--benchmark_repetitions) and read the ratios, not the times.
#include "generated_diary.h"

#include "app/page_names.h"
#include "contents/contents_list.h"
#include "diary/date_header.h"
#include "diary/page_folder.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "find/page_search.h"
#include "maintenance/diary_stats.h"
#include "maintenance/export_backup.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_pages = 11000;

GeneratedDiary &diary()
{
    static GeneratedDiary generated(g_pages);
    return generated;
}

void removeTree(const QString &path)
{
    QDir(path).removeRecursively();
}

// --- floors ---------------------------------------------------------------

// Minor page faults since the last call: memory the process touched for
// the first time (a buffer taken afresh shows here, one used again does not).
long faultsSince(long &last)
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    const long delta = usage.ru_minflt - last;
    last = usage.ru_minflt;
    return delta;
}

// The buffer holds the whole diary from the start: a floor that regrew it
// in each repetition would pay for fresh memory and flatter every ratio.
void BM_Floor_ReadAll(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(diary().diary());
    std::vector<char> all = pagesBuffer(diary().diary());
    long faults = 0;
    faultsSince(faults);
    for (auto _ : state) {
        readEveryPage(folder, all);
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["faults"] =
        benchmark::Counter(double(faultsSince(faults)), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Floor_ReadAll)->Unit(benchmark::kMillisecond);

void plainCopy(const QByteArray &from, const QByteArray &to)
{
    ::mkdir(to.constData(), 0755);
    DIR *dir = ::opendir(from.constData());
    while (const dirent *entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        const QByteArray source = from + '/' + entry->d_name;
        const QByteArray target = to + '/' + entry->d_name;
        if (entry->d_type == DT_DIR) {
            plainCopy(source, target);
            continue;
        }
        const int in = ::open(source.constData(), O_RDONLY);
        const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0)
            if (::write(out, buffer, size_t(n)) != n)
                break;
        ::close(in);
        ::close(out);
    }
    ::closedir(dir);
}

void BM_Floor_Copy(benchmark::State &state)
{
    const QString target = diary().scratch() + u"/floorcopy"_s;
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(target);
        state.ResumeTiming();
        plainCopy(QFile::encodeName(diary().root()), QFile::encodeName(target));
    }
    removeTree(target);
}
BENCHMARK(BM_Floor_Copy)->Unit(benchmark::kMillisecond);

// The backup's floor: the system's own archive copy (`cp -a`), which keeps
// modes, times and extended attributes as the backup keeps its check marks.
// The process start (about a millisecond) is part of it.
void cpA(benchmark::State &state, bool synced)
{
    const QByteArray source = QFile::encodeName(diary().root());
    const QByteArray target = QFile::encodeName(diary().scratch() + u"/cpcopy"_s);
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(QFile::decodeName(target));
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/cp", "cp", "-a", source.constData(), target.constData(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            state.SkipWithError("cp -a failed");
        if (synced) {
            const int fd = ::open(target.constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::syncfs(fd) != 0)
                state.SkipWithError("sync failed");
            ::close(fd);
        }
    }
    removeTree(QFile::decodeName(target));
}

void BM_Floor_CpA(benchmark::State &state)
{
    cpA(state, false);
}
BENCHMARK(BM_Floor_CpA)->Unit(benchmark::kMillisecond);

// The same copy made durable the way the backup makes itself durable: one
// syncfs of the target's file system. The sync waits for every dirty page of
// that file system, other programs' writes included.
void BM_Floor_CpA_Synced(benchmark::State &state)
{
    cpA(state, true);
}
BENCHMARK(BM_Floor_CpA_Synced)->Unit(benchmark::kMillisecond);

// --- page turns -----------------------------------------------------------

// What a page turn does below the window: save the page shown (nothing
// changed), load the next one, and draw the header, which asks for the
// first page for its day count.
void BM_PageTurn(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    PageSession session(&store);
    const Date start = diary().middle();
    session.setToday(start);
    QString body = session.NYomi().body;
    HeaderInputs inputs;
    inputs.holidays = [](const Date &) { return QString(); };
    for (auto _ : state) {
        const std::optional<Date> next = store.GetNextDate(session.Today());
        const PageTurn turn = session.turnTo(body, next.value_or(start));
        body = turn.page.body;
        session.setShownBody(body);
        inputs.firstPage = store.GetFirstDate();
        benchmark::DoNotOptimize(hidukeHyoji(session.Today(), inputs));
        if (session.Today() >= diary().last().addDays(-2))
            session.setToday(start);
    }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMicrosecond);

// An edited page is saved (written, synced, renamed), then the next page is
// loaded; the year/month submenus ask for the first and last page.
void BM_SaveAndTurn(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    PageSession session(&store);
    const Date a = store.GetNextDate(diary().middle()).value();
    const Date b = store.GetNextDate(a).value();
    session.setToday(a);
    QString body = session.NYomi().body;
    session.setShownBody(body);
    HeaderInputs inputs;
    inputs.holidays = [](const Date &) { return QString(); };
    int i = 0;
    for (auto _ : state) {
        const PageTurn turn = session.turnTo(body + QString::number(i++ % 2), session.Today() == a ? b : a);
        if (!turn.save.ok)
            state.SkipWithError("save failed");
        body = turn.page.body;
        session.setShownBody(body);
        inputs.firstPage = store.GetFirstDate();
        benchmark::DoNotOptimize(hidukeHyoji(session.Today(), inputs));
        benchmark::DoNotOptimize(yearMonthCaptions(store.GetFirstDate(), store.GetLastDate()));
    }
}
BENCHMARK(BM_SaveAndTurn)->Unit(benchmark::kMicrosecond);

// --- whole-diary commands -------------------------------------------------

void BM_FindAll_RareWord(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state) {
        const FindAllResult r = findAll(store, {u"桜の花"_s, FindScope::AllPages, {}, false});
        benchmark::DoNotOptimize(r.hits.size());
    }
}
BENCHMARK(BM_FindAll_RareWord)->Unit(benchmark::kMillisecond);

void BM_FindNext_List(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state)
        benchmark::DoNotOptimize(makeFindNextList(store, u"桜の花"_s, FindScope::AllPages).size());
}
BENCHMARK(BM_FindNext_List)->Unit(benchmark::kMillisecond);

// The checked pages only (every seventh): only their text can hold a hit.
void BM_FindAll_Marked(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    for (auto _ : state) {
        const FindAllResult r = findAll(store, {u"桜の花"_s, FindScope::MarkedPages, {}, false});
        benchmark::DoNotOptimize(r.hits.size());
    }
}
BENCHMARK(BM_FindAll_Marked)->Unit(benchmark::kMillisecond);

void BM_Contents_Cold(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const ContentsBuilder builder(store);
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(builder.cacheFolder());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2098, 12, 31), false).size());
    }
}
BENCHMARK(BM_Contents_Cold)->Unit(benchmark::kMillisecond);

void BM_Contents_Warm(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const ContentsBuilder builder(store);
    builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2098, 12, 31), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2098, 12, 31), false).size());
}
BENCHMARK(BM_Contents_Warm)->Unit(benchmark::kMillisecond);

// The list of checked pages. It takes the pages whose mark is the one the
// diary writes (1), so the generated marks are turned into that one for the
// run and back afterwards.
void BM_Contents_Marked(benchmark::State &state)
{
    PageStore store(diary().diary(), diary().data());
    const ContentsBuilder builder(store);
    std::vector<QString> checked;
    for (const int number : store.pageNumbers()) {
        const QString page = diary().diary() + u'/' + PageNumber::toName(number);
        if (GetFileLabel(page) == 2 && SetFileLabel(page, 1) == 0)
            checked.push_back(page);
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = builder.flatList(Date::fromYmd(1904, 1, 1), Date::fromYmd(2098, 12, 31), true).size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != qsizetype(checked.size()))
        state.SkipWithError("the list did not hold every checked page");
    for (const QString &page : checked)
        SetFileLabel(page, 2);
}
BENCHMARK(BM_Contents_Marked)->Unit(benchmark::kMillisecond);

// The export's page faults per run show whether it takes fresh memory.
void BM_Export_AllPages(benchmark::State &state)
{
    const QString target = diary().scratch() + u"/export.txt"_s;
    long faults = 0;
    faultsSince(faults);
    for (auto _ : state) {
        if (!exportPages(diary().diary(), target, ExportKind::AllPages, diary().root()).ok())
            state.SkipWithError("export failed");
    }
    state.counters["faults"] =
        benchmark::Counter(double(faultsSince(faults)), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Export_AllPages)->Unit(benchmark::kMillisecond);

// The checked pages only (every seventh): each page's mark is looked at,
// the text read only where there is one.
void BM_ExportMarked(benchmark::State &state)
{
    const QString target = diary().scratch() + u"/export-marked.txt"_s;
    for (auto _ : state) {
        if (!exportPages(diary().diary(), target, ExportKind::MarkedPages, diary().root()).ok())
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportMarked)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(computeDiaryStats(diary().diary(), Date::fromYmd(2030, 1, 1)));
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

// Backs the data root up into a fresh folder each round.
void runBackups(benchmark::State &state)
{
    const QString target = diary().scratch() + u"/backup"_s;
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(target);
        state.ResumeTiming();
        if (!backupTree(diary().root(), target).ok())
            state.SkipWithError("backup failed");
    }
    removeTree(target);
}

void BM_Backup(benchmark::State &state)
{
    runBackups(state);
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond);

// The same copy without its one closing syncfs (the syncs the backup makes
// along the copy still run): what the copy costs against the plain copy,
// apart from the last wait for the disk.
void BM_Backup_WithoutTheFinalSync(benchmark::State &state)
{
    AtomicFile::SystemCallsGuard guard;
    AtomicFile::systemCalls().syncFileSystem = [](int) { return 0; };
    runBackups(state);
}
BENCHMARK(BM_Backup_WithoutTheFinalSync)->Unit(benchmark::kMillisecond);

// The floor of a save: one small file written, synced and renamed over
// the old one, as any careful writer must.
void BM_Floor_SyncedWrite(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(diary().scratch());
    const QByteArray temp = folder + "/.floor.tmp";
    const QByteArray target = folder + "/floor";
    const QByteArray bytes(900, 'x');
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            state.SkipWithError("write failed");
        ::fdatasync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
    }
}
BENCHMARK(BM_Floor_SyncedWrite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest = takePagesOption(argc, argv, g_pages);
    int restCount = int(rest.size());
    QCoreApplication application(restCount, rest.data());
    benchmark::AddCustomContext("pages", std::to_string(g_pages));
    benchmark::Initialize(&restCount, rest.data());
    diary();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
