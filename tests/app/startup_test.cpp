#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/prefs_codec.h"
#include "app/startup_files.h"
#include "diary/date_header_pane.h"
#include "diary/diary.h"
#include "diary/diary_shapes.h"
#include "diary/large_page.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "diary/the_diary.h"
#include "maintenance/migration_prompts.h"
#include "maintenance/pass_dialog.h"
#include "maintenance/pass_file.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/date.h"
#include "platform/fonts.h"
#include "platform/process_lock.h"
#include "platform/trash.h"
#include "platform/unsaved_text.h"
#include "program/wiring.h"
#include "support/temp_home.h"
#include "support/typing.h"
#include "support/ui_events.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A start in a fresh home, with every dialog answered by the test: the
// alerts and message boxes it showed are collected, and a plain widget
// stands in for the diary window.
class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 6, 15));
        App::setAlertHook([this](const QString &text) { alerts << text; });
        OKDialog::setModalHook([this](OKDialog &box) {
            messages << box.QField->text();
            box.OKCaption->pressed();
        });
        PassDialog::setModalHook([this](PassDialog &dialog) {
            typeText(dialog.PassField, typedPassword);
            QTest::keyClick(dialog.PassField, Qt::Key_Return);
        });
        MigrationPrompts::setQuestionHook(
            [](const QString &, const QString &, const QString &, const QString &) { return false; });
        // The program's own start-up steps, with a plain widget standing in
        // for the diary window.
        wireProgram();
        useStandInWindow();
    }

    // The Diary folder cannot be listed (its rights taken away, which root
    // would not feel).
    void refuseListingTheDiary()
    {
        const DiaryOpenCall real = diaryOpenCall();
        diaryOpenCall() = [real, diaryPath = QFile::encodeName(diary())](const char *path) -> DIR * {
            if (diaryPath == path) {
                errno = EACCES;
                return nullptr;
            }
            return real(path);
        };
    }

    void useStandInWindow()
    {
        App::setDiaryWindow([this]() -> QWidget * {
            if (!window) {
                window = std::make_unique<QWidget>();
                window->setGeometry(0, 0, 380, 400);
            }
            return window.get();
        });
    }

    // A first start stores what `settle` sets at its quit; the next start
    // (made by the test) then runs with the program's real diary window.
    void restartWithTheDiaryWindow(const std::function<void(App &)> &settle)
    {
        {
            App first;
            ASSERT_TRUE(first.Open());
            settle(first);
            first.saveForQuit();
        }
        delete Menu::instance();
        window.reset();
        wireProgram();
        App::setDiaryWindow([]() -> QWidget * { return textWindow(); });
    }

    void TearDown() override
    {
        App::setDiaryWindow(nullptr);
        App::setAlertHook(nullptr);
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        PassDialog::setModalHook(nullptr);
        PassDialog::Close();
        MigrationPrompts::setQuestionHook(nullptr);
        delete Menu::instance(); // each start gets the menu bar of a new run
        Clock::unpin();
    }

    QString data() const { return QDir(home.dataRoot()).filePath(u"Data"_s); }
    QString diary() const { return QDir(home.dataRoot()).filePath(u"Diary"_s); }
    QString prefs() const { return QDir(data()).filePath(u"Mrwlf Prefs"_s); }

    static void touch(const QString &path, const QByteArray &bytes = QByteArray())
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempHome home;
    QStringList alerts;
    QStringList messages;
    QString typedPassword = u"guess"_s;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(Startup, emptyHomeCreatesTheDataRootAndShowsTheDiaryWindow)
{
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(app.BHajimete);
    EXPECT_TRUE(QFileInfo(diary()).isDir());
    EXPECT_TRUE(QFileInfo(data()).isDir());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(home.dataRoot()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(app.TWX, 80); // no-file defaults
    EXPECT_EQ(app.TWP, u"Ze0"_s);
    EXPECT_FALSE(QFile::exists(prefs())); // written at quit, not before
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Left and top below 1 are moved into view.
    EXPECT_EQ(window->geometry().topLeft(), QPoint(20, 100));
}

// The font items are made once the diary window is up; whoever opens the
// menu first finds one item per family, made once, with the check on the
// font the diary window took from the preferences.
TEST_F(Startup, fontMenuIsCompleteWithTheStoredFontCheckedWhenItFirstOpens)
{
    const QStringList families = installedFontFamilies();
    if (families.size() < 2)
        GTEST_SKIP() << "needs two font families that write Japanese";
    ASSERT_NO_FATAL_FAILURE(restartWithTheDiaryWindow([](App &first) { first.FntNo = 1; }));
    App app;
    const auto closeWindows = qScopeGuard([] { deleteTopLevelWindows(); });
    ASSERT_TRUE(app.Open());
    ASSERT_EQ(app.FntNo, 1);

    // No event has been handled yet: the window's first expose is still to
    // come when the user clicks the menu's title.
    Menu *m = Menu::instance();
    QMenuBar *bar = textWindow()->menuBar();
    QMenu *format = m->submenu(u"MSyosiki");
    ASSERT_TRUE(bar && format);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(format->menuAction()).center());
    ASSERT_TRUE(format->isVisible());
    const QList<QAction *> items = m->elements(u"FontFontName");
    ASSERT_EQ(items.size(), families.size());
    for (qsizetype i = 0; i < families.size(); ++i) {
        EXPECT_EQ(items.at(i)->text(), families.at(i));
        EXPECT_EQ(items.at(i)->isChecked(), i == 1) << i;
        EXPECT_TRUE(items.at(i)->isEnabled()) << i;
    }
    format->hide();

    // Made once: later openings add nothing.
    m->runPendingFills();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(format->menuAction()).center());
    EXPECT_EQ(m->elements(u"FontFontName").size(), families.size());
    format->hide();
}

// The page names are listed on another thread while the window is built;
// the window's first header already counts the days from the first page,
// and the folder was listed once for the whole start.
TEST_F(Startup, firstHeaderCountsFromTheFirstPageWithOneListingOfTheFolder)
{
    touch(QDir(diary()).filePath(u"20240301"_s), "a page");
    touch(QDir(diary()).filePath(u"20240512"_s), "another page");
    touch(QDir(diary()).filePath(u"2024.bak"_s), "no page");
    // A folder changed long ago: a listing of it is not taken for racy.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(diary()).constData(), old, 0), 0);
    window.reset();
    App::setDiaryWindow([]() -> QWidget * { return textWindow(); });
    App app;
    const auto closeWindows = qScopeGuard([] { deleteTopLevelWindows(); });
    ASSERT_TRUE(app.Open());

    // No event has been handled yet: this is what the first frame shows.
    const auto *header = textWindow()->findChild<DateHeaderPane *>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->shownDate().date, Date::fromYmd(2024, 6, 15));
    EXPECT_EQ(header->shownDate().noDt, u"107"_s); // 1 March is day 1
    EXPECT_EQ(theDiary().store().folderListings(), 1);
}

TEST_F(Startup, secondStartIsNoFirstStartAndReadsWhatTheFirstWrote)
{
    {
        App app;
        ASSERT_TRUE(app.Open());
        app.TTL = u"山の日記"_s;
        app.TWX = 300;
        app.saveForQuit();
        EXPECT_TRUE(QFile::exists(prefs()));
    }
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_FALSE(app.BHajimete);
    EXPECT_EQ(app.TTL, u"山の日記"_s);
    EXPECT_EQ(app.TWX, 300);
    EXPECT_EQ(app.TWP, u"ze0"_s); // the no-file "Ze0" fails the reader's check
}

TEST_F(Startup, quitTellsTheDiaryWindowBeforeWritingThePreferences)
{
    App app;
    ASSERT_TRUE(app.Open());
    QObject::connect(&app, &App::savingForQuit, &app, [&app] { app.TWW = 555; });
    app.saveForQuit();
    Settings back;
    QFile f(prefs());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    PrefsCodec::read(f, back, PrefsEnvironment{});
    EXPECT_EQ(back.TWW, 555);
}

TEST_F(Startup, damagedPreferencesAreKeptAsideOnceAndTold)
{
    const QByteArray garbage("\xff\x01garbage", 9);
    touch(prefs(), garbage);
    const QString aside = QDir(data()).filePath(DamagedFile::copyName(u"Mrwlf Prefs"_s, garbage));
    {
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(app.TWY, 100);
        EXPECT_EQ(app.HSS, u"0119502039"_s);
        EXPECT_EQ(contents(prefs()), garbage);
        EXPECT_EQ(contents(aside), garbage);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(u"Mrwlf Prefs"_s));
        // The quit writes whole preferences; what the file held is kept.
        app.saveForQuit();
    }
    EXPECT_EQ(contents(aside), garbage);
    messages.clear();
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(messages.isEmpty());
}

// The quit with a full disk used to leave an empty preferences file and
// say nothing.
TEST_F(Startup, quitOnAFullDisk_keepsTheOldPreferencesAndSaysWhy)
{
    {
        App app;
        ASSERT_TRUE(app.Open());
        app.TTL = u"山の日記"_s;
        app.saveForQuit();
    }
    const QByteArray old = contents(prefs());
    App app;
    ASSERT_TRUE(app.Open());
    app.TTL = u"別の題"_s;
    AtomicFile::SystemCallsGuard guard;
    AtomicFile::systemCalls().write = [](int, const void *, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    app.saveForQuit();
    EXPECT_EQ(contents(prefs()), old);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << alerts.first().toStdString();
}

// Two copies on one diary lost edits: each saved over the other's pages.
// Whatever is done to the lock's file while the first runs (left alone,
// removed, replaced by a folder or by a link to someone's file), a second
// start is refused and touches nothing.
TEST_F(Startup, secondCopyWhileTheFirstRuns_saysSoAndTouchesNothing)
{
    {
        App earlier;
        ASSERT_TRUE(earlier.Open());
        earlier.saveForQuit();
    }
    QTemporaryDir elsewhere;
    const QString someonesFile = elsewhere.filePath(u"someone's file"_s);
    touch(someonesFile, "keep");
    const QString lockFile =
        QDir(home.dataRoot()).filePath(QLatin1StringView(StartupFiles::kDataRootLockName));
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"lock file left alone", [] {}},
        {"lock file removed", [&] { ASSERT_TRUE(QFile::remove(lockFile)); }},
        {"lock file replaced by a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(lockFile));
             ASSERT_TRUE(QDir().mkdir(lockFile));
         }},
        {"lock file replaced by a link",
         [&] {
             ASSERT_TRUE(QFile::remove(lockFile));
             ASSERT_TRUE(QFile::link(someonesFile, lockFile));
         }},
    };
    auto snapshot = [this] {
        QStringList state;
        QDirIterator it(home.dataRoot(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            state << info.filePath() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u' ' +
                         QString::number(info.size());
        }
        state.sort();
        return state;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The running first copy holds the data root's lock (one App object
        // per process: the two-process case is in the lock's own test).
        const std::unique_ptr<ProcessLock> first = StartupFiles::lockDataRoot(home.dataRoot());
        ASSERT_TRUE(first && first->isLocked());
        c.change();
        const QStringList before = snapshot();
        messages.clear();
        window.reset();
        {
            App second;
            EXPECT_FALSE(second.Open());
            EXPECT_TRUE(second.quitRequested());
            second.saveForQuit(); // the start never finished: writes nothing
        }
        EXPECT_EQ(messages, QStringList{StartupFiles::alreadyOpenNotice()});
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(contents(someonesFile), QByteArray("keep"));
        QFile::remove(lockFile);
        QDir().rmdir(lockFile);
    }
}

// Links planted in the data root, each to a folder of another user that
// holds names like the diary's leftovers: a start that refuses the root
// cleans nothing on its way out, and one that accepts it cleans only its
// own folders. Nothing in the other user's folder goes or changes.
TEST_F(Startup, plantedLinks_nothingOutsideTheDiaryIsDeletedOrChanged)
{
    struct Case
    {
        const char16_t *link;
        bool refused;
    };
    const Case cases[] = {
        {u"", true}, // the whole root is a link
        {u"Data", true}, {u"Diary", true}, {u"Data/Colorset", false}, {u"Data/List", false},
    };
    const char16_t *const baits[] = {u".notes.mwtmp-Ab12Cd", u".202401.mwtmp-Ab12Cd", u".20240301.Ab12Cd",
                                     u".PHData-Ab12Cd",      u".temp.Ab12Cd",         u"OPH88"};
    for (const Case &c : cases) {
        const QString link = QString::fromUtf16(c.link);
        SCOPED_TRACE(link.isEmpty() ? std::string("Main") : link.toStdString());
        TempHome other;
        QTemporaryDir theirs;
        for (const QString &sub : {QString(), u"Data"_s, u"Diary"_s, u"Colorset"_s, u"List"_s,
                                   u"Data/Colorset"_s, u"Data/List"_s}) {
            for (const char16_t *bait : baits)
                touch(QDir(theirs.path())
                          .filePath(sub.isEmpty() ? QString::fromUtf16(bait)
                                                  : sub + u'/' + QString::fromUtf16(bait)),
                      "theirs");
        }
        if (::geteuid() == 0) {
            QDirIterator it(theirs.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            ASSERT_EQ(::chown(QFile::encodeName(theirs.path()).constData(), 4321, 4321), 0);
            while (it.hasNext())
                ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), 4321, 4321), 0);
        }
        auto snapshot = [&] {
            QStringList state;
            QDirIterator it(theirs.path(),
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                state << info.filePath() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                             u' ' + QString::number(info.size()) + u' ' + QString::number(info.ownerId());
            }
            state.sort();
            return state;
        };
        const QString root = other.dataRoot();
        const QString own = QDir(root).filePath(u"Diary/.20240301.mwtmp-Zz9Zz9"_s);
        if (link.isEmpty()) {
            QDir().mkpath(QFileInfo(root).path());
            ASSERT_TRUE(QFile::link(theirs.path(), root));
        } else {
            for (const QString &folder : {u"Data"_s, u"Diary"_s})
                if (folder != link)
                    QDir().mkpath(QDir(root).filePath(folder));
            if (!c.refused)
                touch(own, "a leftover of the diary's own");
            ASSERT_TRUE(QFile::link(theirs.path(), QDir(root).filePath(link)));
        }
        const QStringList before = snapshot();
        ASSERT_EQ(before.size(), 7 * 6 + 6);
        alerts.clear();
        window.reset();
        {
            App app;
            EXPECT_EQ(app.Open(), !c.refused);
            if (c.refused) {
                EXPECT_EQ(alerts, QStringList{u"Morrowleaf はデータフォルダではありません。"_s});
                EXPECT_FALSE(window && window->isVisible());
            } else {
                // The diary's own leftovers go once its window is up.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(own); }));
            }
            app.saveForQuit();
        }
        EXPECT_EQ(snapshot(), before);
        window.reset();
        delete Menu::instance();
        // Each case starts afresh with the stand-in window: the program's own
        // diary window would outlive the diary its start made.
        wireProgram();
        useStandInWindow();
    }
}

TEST_F(Startup, leftoversOfAnInterruptedWriteGoAtStart)
{
    touch(QDir(diary()).filePath(u".20240301.Ab12Cd"_s), "half a page");
    touch(QDir(diary()).filePath(u".20240301.mwtmp-Ab12Cd"_s), "half a page");
    touch(QDir(data()).filePath(u".PHData-x1Y2z3"_s), "half the rules");
    touch(QDir(data()).filePath(u".Mrwlf Prefs.mwtmp-000000"_s), "half the prefs");
    touch(QDir(diary()).filePath(u".notes"_s), "the user's own");
    App app;
    ASSERT_TRUE(app.Open());
    // They go once the window is up.
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(diary()).entryList(QDir::Files | QDir::Hidden).size() == 1; }));
    EXPECT_EQ(QDir(diary()).entryList(QDir::Files | QDir::Hidden), QStringList{u".notes"_s});
    EXPECT_TRUE(QDir(data()).entryList({u".*mwtmp*"_s, u".PHData-*"_s}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Startup, yearMonthItemsAreCompleteAndEnabledWhenAMenuOpensBeforeTheWindowIsUp)
{
    touch(QDir(diary()).filePath(u"20240301"_s), "a page");
    touch(QDir(diary()).filePath(u"20240512"_s), "another page");
    App app;
    ASSERT_TRUE(app.Open());
    Menu *m = Menu::instance();
    // No event has been handled yet: the window's first expose is still
    // to come.
    for (auto [top, array] : {std::pair{u"MWindow", u"MMokuTuki"}, std::pair{u"MNikki", u"MGoM"}}) {
        SCOPED_TRACE(QString::fromUtf16(array).toStdString());
        QMenu *opened = m->submenu(top);
        ASSERT_TRUE(opened);
        opened->popup(QPoint(0, 0));
        QStringList captions;
        for (const QAction *item : m->elements(array)) {
            captions << item->text();
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        }
        EXPECT_EQ(captions, (QStringList{u"2024/3"_s, u"2024/4"_s, u"2024/5"_s}));
        opened->hide();
    }
    EXPECT_TRUE(m->item(u"MMMokuji")->isEnabled());
    EXPECT_TRUE(m->item(u"MGoTuki")->isEnabled());
}

TEST_F(Startup, aDiaryFolderThatCannotBeListedIsToldAtStart)
{
    touch(QDir(diary()).filePath(u"20240301"_s), "a page");
    DiaryOpenCallGuard restore;
    refuseListingTheDiary();
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(messages,
              QStringList{u"日記フォルダ（Diary）を読み込めません。ページを表示できず、保存もできません。"_s});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
}

// Until the password is accepted nothing under Diary is opened, not even
// the folder itself for the check of its rights: a watch on the folder
// sees every open of it or of a page in it.
TEST_F(Startup, withAPassword_nothingUnderTheDiaryIsOpenedBeforeItIsAccepted)
{
    QDir().mkpath(data());
    ASSERT_TRUE(PassFile::write(data(), u"pw"_s));
    touch(QDir(diary()).filePath(u"20240301"_s), "a page");
    DiaryOpenCallGuard restore;
    refuseListingTheDiary();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(diary()).constData(), IN_OPEN | IN_ACCESS), 0);
    auto opensSeen = [watch] {
        alignas(inotify_event) char buffer[4096];
        ssize_t total = 0;
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            total += n;
        return total;
    };
    const QString unreadable =
        u"日記フォルダ（Diary）を読み込めません。ページを表示できず、保存もできません。"_s;
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        ssize_t beforeTheAnswer = -1;
        PassDialog::setModalHook([&](PassDialog &dialog) {
            beforeTheAnswer = opensSeen();
            typeText(dialog.PassField, right ? u"pw"_s : u"no"_s);
            QTest::keyClick(dialog.PassField, Qt::Key_Return);
        });
        messages.clear();
        App app;
        EXPECT_EQ(app.Open(), right);
        EXPECT_EQ(beforeTheAnswer, 0);
        if (right) {
            EXPECT_EQ(messages, QStringList{unreadable}) << "told once the password is accepted";
        } else {
            QTest::qWait(50);
            EXPECT_EQ(opensSeen(), 0);
            EXPECT_FALSE(messages.contains(unreadable));
        }
    }
}

TEST_F(Startup, damagedHolidayRulesAreKeptAsideAndTold)
{
    const QByteArray damaged("\x00\x09not a rule kind", 17);
    touch(QDir(data()).filePath(u"PHData"_s), damaged);
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(contents(QDir(data()).filePath(DamagedFile::copyName(u"PHData"_s, damaged))), damaged);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(u"PHData"_s));
}

TEST_F(Startup, dataRootBlockedByAFileGivesTheAlertAndAQuietQuit)
{
    for (const char16_t *blocked : {u"Library/Morrowleaf", u"Library/Morrowleaf/Main"}) {
        SCOPED_TRACE(QString::fromUtf16(blocked).toStdString());
        TempHome other;
        touch(QDir(other.path()).filePath(QString::fromUtf16(blocked)), QByteArray("mine"));
        alerts.clear();
        App app;
        EXPECT_FALSE(app.Open());
        EXPECT_TRUE(app.quitRequested());
        EXPECT_EQ(alerts, QStringList{u"Morrowleaf はデータフォルダではありません。"_s});
        EXPECT_FALSE(window && window->isVisible());
        app.saveForQuit(); // writes nothing
        EXPECT_EQ(contents(QDir(other.path()).filePath(QString::fromUtf16(blocked))), QByteArray("mine"));
    }
}

// The data root on a disk that is unplugged while the diary runs: the disk
// was mounted on the root's own place (an empty folder stays behind). (A
// root that is a link to the disk is refused at start.)
TEST_F(Startup, aDataRootThatGoesWhileRunning_isToldOnce_notMadeAgain_andNoReasonToQuit)
{
    TempHome other;
    const QString root = other.dataRoot();
    const QString disk = other.path() + u"/disk"_s;
    QDir().mkpath(disk);
    alerts.clear();
    App app;
    ASSERT_TRUE(app.Open());
    alerts.clear();
    const QString away = disk + u"/away"_s;
    ASSERT_TRUE(QDir().rename(root, away));

    EXPECT_EQ(app.GetDataFolder(), QString());
    EXPECT_EQ(app.GetDiaryFolder(), QString());
    EXPECT_FALSE(app.quitRequested()) << "typed text on screen would go with the program";
    EXPECT_FALSE(QFileInfo::exists(root)) << "a new root would take the saves out of sight";
    EXPECT_EQ(alerts, QStringList{u"Morrowleaf はデータフォルダではありません。"_s});

    // Plugged in again: the diary finds its root once more.
    ASSERT_TRUE(QDir().rename(away, root));
    EXPECT_EQ(app.GetDataFolder(), QDir(root).filePath(u"Data"_s));
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(Startup, dataFolderBlockedByAFileStopsTheStart)
{
    touch(data(), QByteArray("x"));
    App app;
    EXPECT_FALSE(app.Open());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(Startup, damagedPasswordFileIsToldAndKeepsTheDiaryClosed)
{
    touch(QDir(data()).filePath(u"PassW"_s), QByteArray("$argon2id$..."));
    App app;
    EXPECT_FALSE(app.Open());
    EXPECT_TRUE(app.BPassNG);
    EXPECT_EQ(messages, QStringList{PassFile::damagedNotice()});
    EXPECT_FALSE(window && window->isVisible());
    app.saveForQuit();
    EXPECT_FALSE(QFile::exists(prefs()));
}

TEST_F(Startup, rightPasswordOpensTheDiaryAndWrongOneIsToldOnce)
{
    QDir().mkpath(data());
    ASSERT_TRUE(PassFile::write(data(), u"秘密pw"_s));
    {
        typedPassword = u"秘密PW"_s;
        App app;
        EXPECT_FALSE(app.Open());
        EXPECT_EQ(messages, QStringList{u"パスワードが違います..."_s});
    }
    messages.clear();
    typedPassword = u"秘密pw"_s;
    App app;
    EXPECT_TRUE(app.Open());
    EXPECT_FALSE(app.BPassNG);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(window && window->isVisible());
}

TEST_F(Startup, birthdayGreetsOnlyOnTheDay)
{
    QDir().mkpath(data());
    {
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_TRUE(messages.isEmpty());
    }
    Clock::pinToday(Date::fromYmd(2025, 1, 1)); // the default birthday
    App app;
    ASSERT_TRUE(app.Open());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), u"\n\nHappy Birthday !!"_s);
}

TEST_F(Startup, obsoleteFilesGoButAFolderOfTheSameNameStays)
{
    for (const char16_t *name : {u"OPH88", u"OPH89", u"OPH95", u"OPH99", u"PHWSet"})
        touch(QDir(data()).filePath(QString::fromUtf16(name)));
    QDir().mkpath(QDir(data()).filePath(u"PHSet"_s));
    touch(QDir(data()).filePath(u"PHData"_s));
    App app;
    ASSERT_TRUE(app.Open());
    for (const char16_t *name : {u"OPH88", u"OPH89", u"OPH95", u"OPH99", u"PHWSet"})
        EXPECT_FALSE(QFile::exists(QDir(data()).filePath(QString::fromUtf16(name))));
    EXPECT_TRUE(QFileInfo(QDir(data()).filePath(u"PHSet"_s)).isDir());
    EXPECT_TRUE(QFile::exists(QDir(data()).filePath(u"PHData"_s)));
}

TEST_F(Startup, fullRescueFolderGoesToTheTrash)
{
    struct Case
    {
        int items;
        bool moved;
    };
    for (const Case c : {Case{30, false}, Case{31, true}}) {
        SCOPED_TRACE(c.items);
        TempHome other;
        const QString rescue = QDir(other.dataRoot()).filePath(u"Data/rescue"_s);
        for (int i = 0; i < c.items; ++i)
            touch(QDir(rescue).filePath(QString::number(i)));
        messages.clear();
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(QFileInfo(rescue).exists(), !c.moved);
        if (c.moved) {
            EXPECT_EQ(messages, QStringList{u"　rescueフォルダをゴミ箱に移します。確認をお願いします。"_s});
            QDirIterator trash(QDir(other.path()).filePath(u".local/share/Trash/files"_s));
            bool found = false;
            while (trash.hasNext()) {
                if (trash.next().section(u'/', -1).startsWith(u"rescue"_s))
                    found = true;
            }
            EXPECT_TRUE(found);
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

// On another file system than the home trash the full rescue folder goes
// to the trash of its own; where it cannot go at all the user is told so,
// and is never told it was moved while it stays.
TEST_F(Startup, fullRescueFolderOnAnotherFileSystem)
{
    for (const bool trashThere : {true, false}) {
        SCOPED_TRACE(trashThere);
        TempHome other;
        const QString rescue = QDir(other.dataRoot()).filePath(u"Data/rescue"_s);
        for (int i = 0; i < 31; ++i)
            touch(QDir(rescue).filePath(QString::number(i)));
        const QString top = QDir(other.path()).filePath(u"mount"_s);
        QDir().mkpath(top);
        Trash::CallsGuard guard;
        // Only the folder "mount" shares the data folder's file system.
        Trash::calls().rename = [mount = QFileInfo(top).canonicalFilePath()](int fromFolder, const char *from,
                                                                             int toFolder, const char *to) {
            const QString target = QFile::symLinkTarget(u"/proc/self/fd/"_s + QString::number(toFolder));
            if (!target.startsWith(mount + u'/')) {
                errno = EXDEV;
                return -1;
            }
            return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
        };
        Trash::calls().topOfMount = [top, trashThere](int) {
            return trashThere ? UniqueFd(::open(QFile::encodeName(top).constData(),
                                                O_RDONLY | O_DIRECTORY | O_CLOEXEC))
                              : UniqueFd();
        };
        messages.clear();
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(QFileInfo(rescue).exists(), !trashThere);
        if (trashThere) {
            EXPECT_EQ(messages, QStringList{u"　rescueフォルダをゴミ箱に移します。確認をお願いします。"_s});
            const QStringList moved =
                QDir(QDir(top).filePath(u".Trash-"_s + QString::number(::getuid()) + u"/files"_s))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            EXPECT_EQ(moved.size(), 1);
            EXPECT_TRUE(moved.value(0).startsWith(u"rescue"_s));
        } else {
            EXPECT_EQ(
                messages,
                QStringList{
                    u"　rescueフォルダをゴミ箱に移せませんでした。rescueフォルダは Data フォルダに残っています。"_s});
            EXPECT_EQ(QDir(rescue).entryList(QDir::Files).size(), 31);
        }
    }
}

TEST_F(Startup, quitRemovesTheTempFolderButNeverFollowsALink)
{
    const QString temp = QDir(QCoreApplication::applicationDirPath()).filePath(u"fnbktemp"_s);
    QDir().mkpath(temp);
    touch(QDir(temp).filePath(u"left.txt"_s));
    {
        App app;
        app.Close();
    }
    EXPECT_FALSE(QFileInfo::exists(temp));

    QTemporaryDir precious;
    touch(QDir(precious.path()).filePath(u"page.txt"_s));
    ASSERT_TRUE(QFile::link(precious.path(), temp));
    {
        App app;
        app.Close();
    }
    EXPECT_TRUE(QFile::exists(QDir(precious.path()).filePath(u"page.txt"_s)));
    QFile::remove(temp);
}

TEST_F(Startup, predecessorPreferencesAreTakenOverThenWrittenAndReadAnew)
{
    App app;
    ASSERT_TRUE(app.Open());

    app.OldPrefYomi(QDir(home.path()).filePath(u"nowhere/FNBK Prefs"_s));
    EXPECT_FALSE(QFile::exists(prefs()));

    // An old file: the first 75 fields, ASCII strings (the same bytes in
    // Shift-JIS), and a creator of four letters.
    Settings old;
    PrefsCodec::setNoFileDefaults(old, PrefsEnvironment{u"Osaka"_s, {}});
    old.TTL = u"Old diary"_s;
    old.CRT = u"MSWD"_s;
    old.TWX = 222;
    const QByteArray oldBytes = PrefsCodec::encode(old).chopped(8); // fields 76 to 80 are 8 bytes
    const QString oldFile = QDir(home.path()).filePath(u"FNBK Prefs"_s);
    touch(oldFile, oldBytes);

    app.PMekuriRange = 0;
    app.OldPrefYomi(oldFile);
    EXPECT_TRUE(QFile::exists(prefs()));
    EXPECT_EQ(app.TTL, u"Old diary"_s);
    EXPECT_EQ(app.TWX, 222);
    EXPECT_EQ(app.TFN, u"Osaka"_s);
    EXPECT_EQ(app.CRT, u"ttxt"_s);      // the new file's reader always says ttxt
    EXPECT_EQ(app.PMekuriRange, 30); // 0 read back through its check
}

TEST_F(Startup, homeWhereNothingCanBeCreatedGivesTheAlertAndAQuietQuit)
{
    const QString notAFolder = QDir(home.path()).filePath(u"home-file"_s);
    touch(notAFolder);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(notAFolder));
    App app;
    const bool opened = app.Open();
    qputenv("HOME", oldHome);
    EXPECT_FALSE(opened);
    EXPECT_EQ(alerts, QStringList{u"Morrowleaf はデータフォルダではありません。"_s});
    EXPECT_FALSE(window && window->isVisible());
}

// The windows the start opens before the diary window ask to come forward
// as they show, and a window manager may grant such a request only after
// the diary window is mapped. Once it is up, the diary window is in front
// with the keyboard, so the diarist's first keys go to the page.
TEST_F(Startup, windowsOpenedAtStart_leaveTheDiaryWindowInFrontWithTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(restartWithTheDiaryWindow([](App &first) {
        first.CLO = 1;
        first.YCO = 1;
        first.LMO = 1;
    }));
    App app;
    const auto closeWindows = qScopeGuard([] { deleteTopLevelWindows(); });
    ASSERT_TRUE(app.Open());

    QWidgetList others;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != textWindow() && !w->windowTitle().isEmpty())
            others << w;
    }
    ASSERT_EQ(others.size(), 3); // the month and year calendars and the contents
    // The last of their requests to come forward is granted late.
    others.last()->activateWindow();

    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == textWindow(); }, 3000));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    typeText(focus, u"今日はa"_s);
    EXPECT_EQ(textWindow()->honbun()->toPlainText(), u"今日はa"_s);
}

// A page typed beyond what can be saved does not keep the diary from
// quitting, nor go with it: the quit keeps its text in Data and goes on,
// the page file is left as it was, and the next start says where, once.
TEST_F(Startup, pageTooLongToSaveAtTheQuit_isKeptInDataAndTheNextStartSaysWhereOnce)
{
    ASSERT_NO_FATAL_FAILURE(restartWithTheDiaryWindow([](App &) {}));
    // Today's page, the start page, as long as a page may be.
    const QByteArray line = QByteArray(99, 'x') + '\r';
    QByteArray page = line.repeated(int(LargePage::kMaxEditChars / line.size()));
    page += QByteArray(LargePage::kMaxEditChars - page.size(), 'x');
    const QString pageFile = QDir(diary()).filePath(u"20240615"_s);
    touch(pageFile, page);
    {
        App app;
        const auto closeWindows = qScopeGuard([] { deleteTopLevelWindows(); });
        ASSERT_TRUE(app.Open());
        QPointer<TextWindow> w = textWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (const char c : std::string_view("typed beyond the limit"))
            QTest::keyClick(w->windowHandle(), c);
        ASSERT_GT(w->bodyText().size(), LargePage::kMaxEditChars);
        // The window manager's close box.
        QCloseEvent close;
        QCoreApplication::sendEvent(w->windowHandle(), &close);
        EXPECT_TRUE(app.quitRequested());
        app.saveForQuit();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(contents(pageFile) == page);
    EXPECT_TRUE(QFile::exists(prefs()));
    const QStringList kept = QDir(data()).entryList({u"*.unsaved-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The text as a save would have written it, the keys where the caret was.
    const QByteArray text = contents(QDir(data()).filePath(kept.first()));
    EXPECT_TRUE(text == "typed beyond the limit" + page || text == page + "typed beyond the limit");

    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        messages.clear();
        App app;
        const auto closeWindows = qScopeGuard([] { deleteTopLevelWindows(); });
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(messages, first ? QStringList{UnsavedText::notice(kept.first())} : QStringList{});
        app.saveForQuit();
    }
    EXPECT_TRUE(QFile::exists(QDir(data()).filePath(kept.first())));
}
