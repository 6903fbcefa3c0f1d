// Long commands of the diary window as the user meets them: keys typed
// while they run, and a quit asked for meanwhile.
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "diary/diary_commands.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "maintenance/export_backup.h"
#include "maintenance/save_target.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/date.h"
#include "platform/disk_waits.h"
#include "platform/file_label.h"
#include "platform/quit_signals.h"
#include "program/wiring.h"
#include "support/disk_flush.h"
#include "support/paces.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const Date kShown = Date::fromYmd(2026, 12, 8);
// Pages for a few steps of work; the work looks at the windows' events at
// every one of them.
constexpr int kPages = 30;

class LongCommands : public ::testing::Test
{
public:
    void SetUp() override
    {
        Clock::pinToday(kShown);
        writePages(Date::fromYmd(1990, 1, 1), kPages);
        OKDialog::setModalHook([this](OKDialog &box) {
            if (!box.CancelCaption->isHidden()) { // a question: answered OK
                if (onQuestion)
                    onQuestion();
                box.OKCaption->pressed();
                return;
            }
            // What the page held when the notice opened.
            notices << box.QField->text();
            bodyAtNotice << (TextWindow::exists() ? textWindow()->bodyText() : u"<closed>"_s);
            box.OKCaption->pressed();
        });
        setSaveTargetHook([this](const QString &) {
            if (whileItRuns)
                whileItRuns();
            return target;
        });
        wireProgram();
        TextWindow *w = textWindow();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->honbun()->setFocus();
    }
    void TearDown() override
    {
        setSaveTargetHook(nullptr);
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        deleteTopLevelWindows();
        delete Menu::instance();
        Clock::unpin();
    }
    void writePages(Date day, int count)
    {
        const QString diary = QDir(home.dataRoot()).filePath(u"Diary"_s);
        QDir().mkpath(diary);
        const QByteArray text = QByteArray("今日は朝から雨が降っていた。\r").repeated(40);
        for (int i = 0; i < count; ++i, day = day.addDays(1)) {
            QFile f(diary + u'/' + GetDate8Keta(day));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
    }
    // Keys for the window with the keyboard, handed to it as the window
    // system does; they wait for the program to look at its events.
    static void typeIntoTheWindow(const QString &text) { handKeysTo(textWindow()->windowHandle(), text); }
    void run(const char16_t *item)
    {
        Menu *m = Menu::instance();
        m->dispatch(m->item(QString::fromUtf16(item)), textWindow());
    }
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QByteArray pageOnDisk() const
    {
        QFile f(QDir(home.dataRoot()).filePath(u"Diary/"_s + GetDate8Keta(kShown)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    TempHome home;
    App app;
    LookPace pace{kEveryStep};
    QString target;
    std::function<void()> whileItRuns;
    std::function<void()> onQuestion;
    QStringList notices;
    QStringList bodyAtNotice;
};

// Keys typed during the export and the backup are in the page when their
// notice opens, each once.
TEST_F(LongCommands, keysTypedDuringAnExportOrABackup_areInThePageBeforeTheNotice)
{
    struct Case
    {
        const char16_t *item;
        const char *name;
        QString notice;
    };
    const Case cases[] = {
        {u"MAllPage", "out.txt", u"全ページ書き出し完了しました。"_s},
        {u"MBackUp", "copy", u"バックアップ完了しました。"_s},
    };
    QString typed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        bodyAtNotice.clear();
        target = home.path() + u'/' + QString::fromLatin1(c.name);
        const QString more = c.item == std::u16string_view(u"MAllPage") ? u"ab"_s : u"cd"_s;
        whileItRuns = [&more] { typeIntoTheWindow(more); };
        run(c.item);
        typed += more;
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_EQ(bodyAtNotice, QStringList{typed});
        QCoreApplication::processEvents();
        EXPECT_EQ(textWindow()->bodyText(), typed);
    }
}

// The diary window's close box during a backup stops it: no notice, no
// folder under the chosen name nor any part of one, and the quit saves the
// page with the keys typed before.
TEST_F(LongCommands, closeBoxDuringABackup_stopsItLeavesNothingAndSavesThePage)
{
    target = home.path() + u"/copy"_s;
    const QStringList before = entries(home.path());
    whileItRuns = [] {
        typeIntoTheWindow(u"xy"_s);
        QCoreApplication::postEvent(textWindow()->windowHandle(), new QCloseEvent);
    };
    QPointer<TextWindow> window = textWindow();
    run(u"MBackUp");
    EXPECT_TRUE(notices.isEmpty());
    // What was copied goes beside the event loop, before the program ends.
    ASSERT_TRUE(finishBeforeTheEnd(std::chrono::seconds(60)));
    EXPECT_EQ(entries(home.path()), before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the quit ran";
    EXPECT_EQ(pageOnDisk(), QByteArray("xy"));
}

// The page shown is read again for its new mark when the marks are
// turned over; keys typed meanwhile come after that, before the notice.
TEST_F(LongCommands, keysTypedWhileTheMarksAreTurnedOver_areInThePageBeforeTheNotice)
{
    onQuestion = [] { typeIntoTheWindow(u"mk"_s); };
    run(u"MSHanten");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(bodyAtNotice, QStringList{u"mk"_s});
    QCoreApplication::processEvents();
    EXPECT_EQ(textWindow()->bodyText(), u"mk"_s);
}

// A quit signal half way through turning the marks over does not cut the
// change short: every page has its new mark, nothing is told, and the quit
// runs once the command has returned, saving the page with the keys typed.
TEST_F(LongCommands, quitSignalHalfWayThroughTheMarks_changesEveryPageThenQuits)
{
    // The program's own answer to the signal.
    quitOnTerminationSignals([] {
        if (TextWindow::exists())
            textWindow()->Close();
    });
    const auto answered = qScopeGuard([] {
        QCoreApplication::processEvents();
        quitOnTerminationSignals([] {}, 30);
        DiaryCommandDialogs::setProgress({});
    });
    DiaryCommandDialogs::setProgress({[](int) {},
                                      [](int step) {
                                          if (step == kPages / 2)
                                              std::raise(SIGTERM);
                                      },
                                      [] {}});
    onQuestion = [] { typeIntoTheWindow(u"mk"_s); };
    run(u"MSHanten");
    EXPECT_TRUE(notices.isEmpty());
    const QString diary = QDir(home.dataRoot()).filePath(u"Diary"_s);
    int marked = 0;
    for (const QString &name : QDir(diary).entryList(QDir::Files))
        marked += GetFileLabel(diary + u'/' + name) > 0 ? 1 : 0;
    EXPECT_EQ(marked, kPages);
    EXPECT_FALSE(app.quitRequested());
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.quitRequested()) << "the quit ran";
    EXPECT_EQ(pageOnDisk(), QByteArray("mk"));
}

// A quit signal during a backup to a disk that holds its syncs for
// seconds, a USB stick taking in a few thousand fresh files: in the copy,
// or in its closing sync. The program's own answer to the signal runs
// within the grace: the keys typed before the signal are in the page the
// quit saves, nothing is told, and once the program's event loop has ended
// no part of the copy is left under any name.
void quitDuringABackupToASlowDisk(LongCommands &test, bool inTheClosingSync)
{
    quitOnTerminationSignals([] {
        if (TextWindow::exists())
            textWindow()->Close();
    });
    const auto answered = qScopeGuard([] { quitOnTerminationSignals([] {}, 30); });
    // The disk holds each sync until the test is over; the signal comes as
    // the first one starts.
    HeldFlush disk([] { std::raise(SIGTERM); });
    AtomicFile::SystemCallsGuard calls;
    int files = 0;
    if (inTheClosingSync) {
        AtomicFile::systemCalls().syncFileSystem = disk.call();
    } else {
        DiskFlush::set(disk.call());
        // The copy waits at its third file for the sync along it to start.
        const auto renameAt = AtomicFile::systemCalls().renameAt;
        AtomicFile::systemCalls().renameAt = [&files, &disk, renameAt](int fromFolder, const char *from,
                                                                       int toFolder, const char *to) {
            if (++files == 3) {
                EXPECT_TRUE(disk.waitUntilEntered());
            }
            return renameAt(fromFolder, from, toFolder, to);
        };
    }
    const auto flushAsTheSystemDoes = qScopeGuard([] { DiskFlush::set({}); });
    test.target = test.home.path() + u"/copy"_s;
    const QStringList before = test.entries(test.home.path());
    test.whileItRuns = [] { LongCommands::typeIntoTheWindow(u"ab"_s); };

    test.run(u"MBackUp");
    // The program's event loop answers the signal and ends.
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    lost.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_TRUE(test.notices.isEmpty());
    EXPECT_TRUE(test.app.quitRequested());
    EXPECT_EQ(test.pageOnDisk(), QByteArray("ab"));
    EXPECT_EQ(test.entries(test.home.path()), before);
}

TEST_F(LongCommands, quitSignalDuringTheCopyOfABackupToASlowDisk_savesThePageAndLeavesNothing)
{
    quitDuringABackupToASlowDisk(*this, false);
}

TEST_F(LongCommands, quitSignalDuringTheClosingSyncOfABackupToASlowDisk_savesThePageAndLeavesNothing)
{
    quitDuringABackupToASlowDisk(*this, true);
}

// Whether `fd` is a file in `folder` (a path ending in '/').
bool isIn(int fd, const QByteArray &folder)
{
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), path, sizeof path);
    return n > 0 && QByteArray(path, n).startsWith(folder);
}

// A quit signal while the export's file is flushed to a stick that takes
// seconds over a file of many MB. The flush waited on the event loop's
// thread: the quit outlasted its grace, the keys and the settings were
// lost, and the temporary file stayed beside the target for good. The
// program answers within the grace, saves the page, tells nothing, and
// leaves the stick as it was.
TEST_F(LongCommands, quitSignalDuringTheFlushOfAnExportToASlowDisk_savesThePageAndLeavesTheStickAsItWas)
{
    quitOnTerminationSignals([] {
        if (TextWindow::exists())
            textWindow()->Close();
    });
    const auto answered = qScopeGuard([] { quitOnTerminationSignals([] {}, 30); });
    const QString stick = home.path() + u"/stick"_s;
    ASSERT_TRUE(QDir().mkpath(stick));
    // The stick holds each flush until the test is over; the signal comes
    // as the first one starts. The diary's own disk flushes as ever.
    HeldFlush disk([] { std::raise(SIGTERM); });
    AtomicFile::SystemCallsGuard calls;
    AtomicFile::systemCalls().fdatasync = [held = disk.call(), ours = AtomicFile::systemCalls().fdatasync,
                                           folder = QFile::encodeName(stick) + '/'](int fd) {
        return isIn(fd, folder) ? held(fd) : ours(fd);
    };
    target = stick + u"/out.txt"_s;
    whileItRuns = [] { LongCommands::typeIntoTheWindow(u"ab"_s); };

    run(u"MAllPage");
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    lost.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_TRUE(disk.entered());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(pageOnDisk(), QByteArray("ab"));
    EXPECT_EQ(entries(stick), QStringList());
}

// A quit signal while a backup sweeps the hidden copy a killed backup left
// beside its target, file by file from a slow disk. The sweep asked
// nothing: the quit waited for all of it. It stops at the signal, leaving
// the rest for the next backup, and the quit saves the page at once.
TEST_F(LongCommands, quitSignalWhileABackupSweepsAKilledBackupsCopy_stopsTheSweepAndSavesThePage)
{
    quitOnTerminationSignals([] {
        if (TextWindow::exists())
            textWindow()->Close();
    });
    const auto answered = qScopeGuard([] { quitOnTerminationSignals([] {}, 30); });
    // What a backup of this machine killed earlier left: its process has
    // ended.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const QString killed = home.path() + u'/' + QFile::decodeName(hiddenBackupName("copy", ended, 0));
    ASSERT_TRUE(QDir().mkpath(killed));
    for (int i = 0; i < 20; ++i) {
        QFile f(killed + u"/file"_s + QString::number(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    BackupCallsGuard guard;
    int removed = 0;
    backupCalls().removeFile = [&removed, remove = backupCalls().removeFile](int folder, const char *name) {
        if (++removed == 3)
            std::raise(SIGTERM);
        return remove(folder, name);
    };
    target = home.path() + u"/copy"_s;
    whileItRuns = [] { LongCommands::typeIntoTheWindow(u"ab"_s); };

    run(u"MBackUp");
    const int removedByTheBackup = removed;
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    lost.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_EQ(removedByTheBackup, 3) << "the sweep stopped at the signal";
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(pageOnDisk(), QByteArray("ab"));
    EXPECT_EQ(entries(killed).size(), 17) << "the rest is left for the next backup";
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
