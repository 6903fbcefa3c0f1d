// Kills a process that is saving, at random moments, again and again.
// After every kill each file must hold its complete old or complete new
// content, page marks must be kept, and the next start must clear what the
// interrupted write left behind.
#include "app/prefs_file.h"
#include "app/startup_files.h"
#include "diary/page_store.h"
#include "holidays/holiday_rules_file.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::StringLiterals;

namespace {

// Number of spawn-and-kill rounds; each round waits up to 15 ms before its kill.
constexpr int kKills = 220;

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The child's page text: "gen=N;" + N mod 3000 × "x" + ";end=N".
bool isWholePage(const QByteArray &bytes, long long *generation)
{
    // A page is whole only if both captured numbers match and the run of x has length gen mod
    // 3000: gen=3001 needs exactly one x. A torn or mixed write fails one of these.
    static const QRegularExpression pattern(u"^gen=(\\d+);(x*);end=(\\d+)$"_s);
    const auto match = pattern.match(QString::fromUtf8(bytes));
    if (!match.hasMatch() || match.captured(1) != match.captured(3))
        return false;
    *generation = match.captured(1).toLongLong();
    return match.capturedLength(2) == *generation % 3000;
}

QStringList leftovers(const QString &folder)
{
    QStringList found;
    // A name counts if either AtomicFile's or StartupFiles' leftover rule recognises it.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (AtomicFile::isLeftover(name) || StartupFiles::isOldLeftover(name))
            found << name;
    }
    return found;
}

} // namespace

TEST(CrashTest, killedWhileSaving_everyFileIsWholeOldOrNewAndMarksStay)
{
    QTemporaryDir root;
    const QString diary = root.filePath(u"Diary"_s);
    const QString data = root.filePath(u"Data"_s);
    ASSERT_TRUE(QDir().mkpath(diary));
    ASSERT_TRUE(QDir().mkpath(data));
    PageStore store(diary, data);
    bool labels = true;
    // Four pages, 1 to 4 March 2024, start at generation 0. labels stays true only if marking
    // every page succeeded; otherwise the mark checks are skipped.
    for (int d = 0; d < 4; ++d) {
        const Date day = Date::fromYmd(2024, 3, 1).addDays(d);
        ASSERT_TRUE(store.write(day, u"gen=0;;end=0"_s).ok);
        labels = labels && SetFileLabel(store.GetPageFile(day), 1) == 0;
    }

    QRandomGenerator random(20261212);
    long long highest = 0;
    int leftoversSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const QByteArray rootArg = QFile::encodeName(root.path());
        // Each round passes a different start number: round 3 gets 3000001.
        const QByteArray start = QByteArray::number(static_cast<long long>(kill) * 1000000 + 1);
        int ready[2];
        // The child gets the write end's number as an argument. The parent closes its own copy, so
        // the read returns 0 instead of blocking if the child dies before sending its byte.
        ASSERT_EQ(::pipe(ready), 0);
        const QByteArray readyArg = QByteArray::number(ready[1]);
        char *args[] = {const_cast<char *>(CRASH_WRITER), const_cast<char *>(rootArg.constData()),
                        const_cast<char *>(start.constData()), const_cast<char *>(readyArg.constData()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, CRASH_WRITER, nullptr, nullptr, args, environ), 0);
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        // The random delay, 0 to 14999 µs, is waited only after the child has signalled that it is
        // ready, so the kill lands at a random point during saving.
        if (started)
            ::usleep(useconds_t(random.bounded(0, 15000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child never stops on its own: a failed write would end it early.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped with " << WEXITSTATUS(status);

        for (int d = 0; d < 4; ++d) {
            const Date day = Date::fromYmd(2024, 3, 1).addDays(d);
            long long generation = 0;
            ASSERT_TRUE(isWholePage(contentOf(store.GetPageFile(day)), &generation))
                << contentOf(store.GetPageFile(day)).left(60).toStdString();
            highest = std::max(highest, generation);
            if (labels) {
                ASSERT_EQ(GetFileLabel(store.GetPageFile(day)), 1) << "the mark stays with its page";
            }
        }
        // A prefs file, if one exists, must load as found and undamaged, and TTL must start with
        // 't'.
        if (QFile::exists(data + u"/Mrwlf Prefs"_s)) {
            Settings settings;
            const PrefsFile::Loaded prefs = PrefsFile::read(data + u"/Mrwlf Prefs"_s, data, settings, {u"Font"_s, {}});
            ASSERT_TRUE(prefs.found);
            ASSERT_FALSE(prefs.damaged);
            ASSERT_TRUE(settings.TTL.startsWith(u't'));
        }
        if (QFile::exists(data + u"/PHData"_s)) {
            HolidayRules rules;
            ASSERT_EQ(SyukuYomi(rules, data), RulesFileOutcome::Loaded);
        }

        // Leftovers are counted before cleanup and reported as a test property; removeLeftovers on
        // the root must then clear both folders.
        leftoversSeen += int(leftovers(diary).size() + leftovers(data).size());
        StartupFiles::removeLeftovers(root.path());
        ASSERT_TRUE(leftovers(diary).isEmpty());
        ASSERT_TRUE(leftovers(data).isEmpty());
    }
    // A highest generation above 0 shows that at least one save finished before some kill.
    EXPECT_GT(highest, 0) << "the writer never got to save anything";
    RecordProperty("leftoversCleared", leftoversSeen);
}
