/*
 * Drives the program's first start end to end against a predecessor folder built beside a fresh
 * home. Each test opens App and lets hooks set in SetUp answer the migration question, the folder
 * chooser, the options window and the password dialog. It then checks the collected alerts, the
 * files written under our data root and what the following start does. The fixture's fields are
 * the shared state: hooks append to the lists and read acceptMigration, chosen, the tick flags and
 * typedPassword, so a test sets those before constructing App. CutShortMigration adds a start
 * stopped by SIGTERM partway through, and the last test drives the options window directly.
 */
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/prefs_codec.h"
#include "holidays/holidays_in_force.h"
#include "maintenance/ikou_window.h"
#include "maintenance/migration_prompts.h"
#include "maintenance/pass_dialog.h"
#include "maintenance/pass_file.h"
#include "platform/atomic_file.h"
#include "platform/date.h"
#include "platform/file_label.h"
#include "platform/quit_signals.h"
#include "program/wiring.h"
#include "support/disk_flush.h"
#include "support/predecessor_fixture.h"
#include "support/temp_home.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using PredecessorFixture::put;
using PredecessorFixture::sjis;

namespace {

// A first start in a fresh home with a predecessor beside it. Every
// dialog is answered by the test: the question and the open dialog through
// their hooks, the options window and the password dialog with real
// clicks and keys; the alerts are collected.
class MigrationFlow : public ::testing::Test
{
protected:
    // Hooks are installed before wireProgram and before any App exists, so the first Open already
    // meets them; the clock is pinned so every run sees 15 June 2024 as today.
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 6, 15));
        // The returned path is what the chooser's default answer and the refusal cases are built
        // from.
        predecessor = PredecessorFixture::build(outside.path());
        App::setAlertHook([this](const QString &text) { alerts << text; });
        // Each OK box records its text and presses its own OK, so no modal box waits for a user.
        OKDialog::setModalHook([this](OKDialog &box) {
            messages << box.QField->text();
            box.OKCaption->pressed();
        });
        // The four texts are recorded in order and the answer is acceptMigration at call time, so
        // a test that flips the flag must do so before Open.
        MigrationPrompts::setQuestionHook([this](const QString &message, const QString &explanation,
                                                 const QString &yes, const QString &no) {
            questions << message << explanation << yes << no;
            return acceptMigration;
        });
        // An empty chosen stands for a cancelled chooser; the refusal test relies on this.
        MigrationPrompts::setChooserHook([this](const QString &title, const QString &prompt,
                                                const QString &caption) -> std::optional<QString> {
            choosers << title << prompt << caption;
            return chosen;
        });
        // Real clicks toggle the boxes, so the sample is read only after both clicks have updated
        // it; the OK click ends the modal run.
        IkouWindow::setModalHook([this](IkouWindow &w) {
            optionsShown = true;
            if (tickWeather)
                QTest::mouseClick(w.tenkiCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
            if (tickTitle)
                QTest::mouseClick(w.titleCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
            sample = w.exEditField->toPlainText();
            QTest::mouseClick(w.OKPushButton, Qt::LeftButton);
        });
        // typedPassword equals the fixture's old password, so the start that follows a migration
        // passes the check.
        PassDialog::setModalHook([this](PassDialog &d) {
            passwordAsked = true;
            typeText(d.PassField, typedPassword);
            QTest::keyClick(d.PassField, Qt::Key_Return);
        });
        // The program's own start-up steps, with a plain widget standing in
        // for the diary window.
        wireProgram();
        // The window is made on first request and kept in the fixture; tests reset it between
        // starts so that isVisible() shows whether this particular start reached the diary window.
        App::setDiaryWindow([this]() -> QWidget * {
            if (!window) {
                window = std::make_unique<QWidget>();
                window->setGeometry(80, 100, 380, 400);
            }
            return window.get();
        });
        // Set after wireProgram so the chooser's default answer is the application entry inside
        // the predecessor folder.
        chosen = QDir(predecessor).filePath(u"Fennelbrook 2.0"_s);
    }

    // Every hook captures this, so each is cleared and each dialog closed before the fixture dies;
    // a later test, or a dialog left open by a failed assertion, then never calls into a destroyed
    // fixture.
    void TearDown() override
    {
        App::setDiaryWindow(nullptr);
        App::setAlertHook(nullptr);
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        MigrationPrompts::setQuestionHook(nullptr);
        MigrationPrompts::setChooserHook(nullptr);
        IkouWindow::setModalHook(nullptr);
        IkouWindow::Close();
        PassDialog::setModalHook(nullptr);
        PassDialog::Close();
        Clock::unpin();
    }

    // Resolves a relative path under the data root of this fixture's home, where the migration
    // writes.
    QString ours(const QString &rel) const { return QDir(home.dataRoot()).filePath(rel); }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // A missing file reads as "<missing>", so a failed comparison shows the absence rather
        // than an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The expected completion alert: the running executable's file name inserted between two fixed
    // texts, the first ending in \r.
    QString completion() const
    {
        return u"移行処理完了しました。\r"_s + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
               u"はいったん終了しますので、再度起動してください。"_s;
    }

    // A fixture member, so several App starts inside one test share one home and see what earlier
    // starts left.
    TempHome home;
    QTemporaryDir outside;
    QString predecessor;
    QStringList alerts, messages, questions, choosers;
    // Each of these is read by a hook when the dialog appears, so changing it after Open has no
    // effect on that start.
    bool acceptMigration = true;
    std::optional<QString> chosen;
    bool tickWeather = true, tickTitle = true;
    bool optionsShown = false;
    QString sample;
    bool passwordAsked = false;
    QString typedPassword = u"秘密pw"_s;
    std::unique_ptr<QWidget> window;
};

} // namespace

// A declined first start shows only the question and then goes on to the window; saveForQuit
// records the outcome, so the second start in the same home asks nothing.
TEST_F(MigrationFlow, declinedTheStartGoesOnAndTheNextStartOffersNothing)
{
    acceptMigration = false;
    {
        App app;
        ASSERT_TRUE(app.Open());
        const QString name = app.GetAppName();
        EXPECT_EQ(questions,
                  (QStringList{u"Fennelbrook から"_s + name + u" へのデータ引き継ぎ処理を行います。"_s,
                               u"新規にスタートする場合は、「引き継がない」をクリックしてください。"_s,
                               u"引き継ぐ"_s, u"引き継がない"_s}));
        EXPECT_TRUE(choosers.isEmpty());
        EXPECT_TRUE(alerts.isEmpty());
        EXPECT_TRUE(window && window->isVisible());
        app.saveForQuit();
    }
    // Cleared so the second start's question and window are seen on their own.
    questions.clear();
    window.reset();
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(window && window->isVisible());
}

TEST_F(MigrationFlow, eachRefusalIsToldAndTheStartGoesOn)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString alert;
    };
    // Each case changes one thing before Open: the chooser returns nothing, or the old Data or
    // Diary folder is removed. Each must bring exactly one alert and then the normal start.
    const Case cases[] = {
        {"open dialog cancelled", [this] { chosen.reset(); }, u"処理を中止します。"_s},
        {"no Data", [this] { QDir(QDir(predecessor).filePath(u"Data"_s)).removeRecursively(); },
         u"Dataフォルダが存在しません。処理を中止します。"_s},
        {"no Diary", [this] { QDir(QDir(predecessor).filePath(u"Diary"_s)).removeRecursively(); },
         u"Diaryフォルダが存在しません。処理を中止します。"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh home and predecessor for every case, because each case destroys part of the
        // predecessor and a refusal may leave state in the home.
        TempHome fresh;
        QTemporaryDir other;
        predecessor = PredecessorFixture::build(other.path());
        chosen = QDir(predecessor).filePath(u"Fennelbrook 2.0"_s);
        c.arrange();
        alerts.clear();
        choosers.clear();
        window.reset();
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(choosers,
                  (QStringList{u"フォルダ選択"_s, u"引き継ぎ元のアプリケーション本体を選択してください。"_s,
                               u"選択"_s}));
        EXPECT_EQ(alerts, QStringList{c.alert});
        // optionsShown is never reset in the loop, so this also shows that no earlier case opened
        // the options window.
        EXPECT_FALSE(optionsShown);
        EXPECT_FALSE(passwordAsked);
        // No page reached our Diary folder.
        EXPECT_TRUE(QDir(fresh.dataRoot() + u"/Diary"_s).isEmpty());
        EXPECT_TRUE(window && window->isVisible());
    }
}

TEST_F(MigrationFlow, emptyOldDiaryStillBringsThePasswordAndTheStartAsksForIt)
{
    // An empty old Diary is no refusal: the options window and the password still come over, and
    // the same start then asks for that password and accepts it.
    QDir(QDir(predecessor).filePath(u"Diary"_s)).removeRecursively();
    QDir().mkpath(QDir(predecessor).filePath(u"Diary"_s));
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(passwordAsked);
    EXPECT_FALSE(app.BPassNG);
    EXPECT_TRUE(window && window->isVisible());
}

TEST_F(MigrationFlow, completedMigrationQuitsAndTheNextStartRunsOnTheMigratedDiary)
{
    // The predecessor's settings, holiday rules and colour sets.
    Settings old;
    // TTL and TWX get non-default values so the second start can show they were read from the
    // migrated preferences.
    PrefsCodec::setNoFileDefaults(old, PrefsEnvironment{u"Osaka"_s, {}});
    old.TTL = u"Old diary"_s;
    old.TWX = 222;
    put(QDir(predecessor).filePath(u"Data/FNBK Prefs"_s), PrefsCodec::encode(old).chopped(8));
    // The holiday record holds its name in Shift-JIS after a one-byte length; the check further
    // down expects the same record with the name in UTF-8 and its UTF-8 length.
    const QByteArray name = sjis(u"記念日"_s);
    QByteArray rule("\x00\x01\x00\x05\x00\x03", 6);
    rule += char(name.size()) + name + QByteArray("\x07\x9E\x07\xF7", 4);
    put(QDir(predecessor).filePath(u"Data/PHData"_s), rule);
    put(QDir(predecessor).filePath(u"Data/Colorset/海"_s), QByteArray("sea"));

    {
        App app;
        // A completed migration makes Open return false and ask for a quit without showing the
        // window; the migrated diary is only used by the next start.
        EXPECT_FALSE(app.Open());
        EXPECT_TRUE(app.quitRequested());
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_TRUE(optionsShown);
        // Both boxes ticked: the weather line stands above the title line, each ended by \n.
        EXPECT_EQ(sample,
                  u"【天気：はれ／曇り】\n【タイトル：散歩】\n"
                  u"　今日は天気がよかったので散歩をした。しまくった。飲まず食わずで一週間歩いた。疲労。"_s);
        EXPECT_TRUE(app.BIkouTenki);
        EXPECT_TRUE(app.BIkouTitle);
        // The unreadable items are named before the end is told.
        ASSERT_EQ(alerts.size(), 2);
        // Both unreadable items come from the fixture's 200306 folder and share the first alert.
        EXPECT_TRUE(alerts.at(0).contains(u"200306/36302"_s));
        EXPECT_TRUE(alerts.at(0).contains(u"200306/36303"_s));
        EXPECT_EQ(alerts.at(1), completion());
        EXPECT_FALSE(passwordAsked);
        app.saveForQuit(); // the start never finished: nothing is written
    }

    // The options ticked at the first start apply to the pages: weather and title lines come
    // before the text, lines joined by \r.
    EXPECT_EQ(contents(ours(u"Diary/20030517"_s)),
              u"【天気：曇／雨】\r【タイトル：T】\r晴れて\r散歩した。"_s.toUtf8());
    EXPECT_EQ(GetFileLabel(ours(u"Diary/20030519"_s)), 1);
    EXPECT_EQ(contents(ours(u"Diary/20030521"_s)), u"朝の分\r\r夜の分"_s.toUtf8());
    EXPECT_EQ(contents(ours(u"Data/Colorset/海"_s)), QByteArray("sea"));
    const QByteArray utf8Name = u"記念日"_s.toUtf8();
    EXPECT_EQ(contents(ours(u"Data/PHData"_s)), QByteArray("\x00\x01\x00\x05\x00\x03", 6) +
                                                    char(utf8Name.size()) + utf8Name +
                                                    QByteArray("\x07\x9E\x07\xF7", 4));
    // The hash in our Data matches the predecessor's password although no password dialog appeared
    // during the migration.
    EXPECT_TRUE(PassFile::verify(ours(u"Data"_s), u"秘密pw"_s));

    alerts.clear();
    questions.clear();
    // The next start asks no question, asks for the password and loads the migrated settings and
    // holiday rule.
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(passwordAsked);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(app.TTL, u"Old diary"_s);
    EXPECT_EQ(app.TWX, 222);
    EXPECT_EQ(PHCheck(Date::fromYmd(2003, 5, 3)), u"記念日"_s);
    EXPECT_TRUE(window && window->isVisible());
}

// A quit asked for once the pages are being brought over stops the work
// before the next folder and the start there: nothing is told as done, and
// the quit is answered once the start has returned.
TEST_F(MigrationFlow, aQuitSignalDuringThePages_stopsWithoutTheCompletion)
{
    int quits = 0;
    // The counting callback shows when the quit is answered, not only whether it is.
    quitOnTerminationSignals([&quits] { ++quits; }, 30);
    // Replaces SetUp's hook: OK is clicked and the signal raised at once, as the pages begin; the
    // tick flags are ignored.
    IkouWindow::setModalHook([](IkouWindow &w) {
        QTest::mouseClick(w.OKPushButton, Qt::LeftButton);
        std::raise(SIGTERM);
    });
    {
        App app;
        EXPECT_FALSE(app.Open());
        EXPECT_TRUE(app.quitRequested());
        EXPECT_FALSE(alerts.contains(completion()));
        // No page and no holiday file were written before the stop.
        EXPECT_TRUE(QDir(ours(u"Diary"_s)).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(ours(u"Data/PHData"_s)));
        // The callback has not run yet; it runs only when the event loop is processed after App is
        // gone.
        EXPECT_EQ(quits, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    // A no-op callback is put back so a later signal in this process never touches the local
    // count, which no longer exists.
    quitOnTerminationSignals([] {}, 30);
}

// A quit during the migration waited for the closing sync of the pages
// brought so far on the event loop's thread: on a slow disk, beyond the
// quit's grace, which ended the program. The sync goes on beside the event
// loop, the quit is answered within its grace, and the next start brings
// the pages over again.
TEST_F(MigrationFlow, aQuitSignalWhileTheDiskHoldsTheClosingSync_isAnsweredWithinTheGrace)
{
    // With the threadsafe style the child is a fresh run of the test binary rather than a fork of
    // this process with its threads and signal handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto startAndQuit = [this] {
        int quits = 0;
        // A grace of 1 instead of 30, so waiting on the held flush would exceed it.
        quitOnTerminationSignals([&quits] { ++quits; }, 1);
        // HeldFlush keeps the disk flush from returning, standing for a slow disk during the
        // closing sync.
        HeldFlush disk;
        DiskFlush::set(disk.call());
        IkouWindow::setModalHook([](IkouWindow &w) {
            QTest::mouseClick(w.OKPushButton, Qt::LeftButton);
            std::raise(SIGTERM);
        });
        bool stopped = false;
        {
            App app;
            stopped = !app.Open() && app.quitRequested() && !alerts.contains(completion());
        }
        QCoreApplication::processEvents();
        // Distinct codes name the failure: 3 if the start did not stop, 4 if it stopped but the
        // callback did not run exactly once, 7 only when both hold.
        return !stopped ? 3 : quits == 1 ? 7 : 4;
    };
    // std::_Exit skips static destructors and atexit handlers, so the exit code is exactly the
    // lambda's result.
    EXPECT_EXIT(std::_Exit(startAndQuit()), ::testing::ExitedWithCode(7), "");
}

namespace {

// Every file of our Diary with its bytes and its check mark.
std::map<QString, QByteArray> diaryFiles(const QString &dataRoot)
{
    std::map<QString, QByteArray> files;
    const QDir diary(QDir(dataRoot).filePath(u"Diary"_s));
    for (const QString &name : diary.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(diary.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll() + "|mark " + QByteArray::number(GetFileLabel(diary.filePath(name)));
    }
    return files;
}

} // namespace

// A quit that stops the migration after its first month folder (200305,
// which holds the earlier of two old pages of 21 May 2003), as a desktop
// sends it: the next start says so and offers to do it again.
class CutShortMigration : public MigrationFlow
{
protected:
    void cutShortAfterTheFirstFolder()
    {
        int quits = 0;
        quitOnTerminationSignals([&quits] { ++quits; }, 30);
        // The guard scopes the wrapped renameAt to this method.
        AtomicFile::SystemCallsGuard calls;
        const auto renameAt = AtomicFile::systemCalls().renameAt;
        AtomicFile::systemCalls().renameAt = [renameAt](int fromFolder, const char *from, int toFolder,
                                                        const char *to) {
            // The real rename runs first, so 20030521 is in place when the signal is raised.
            const int result = renameAt(fromFolder, from, toFolder, to);
            if (qstrcmp(to, "20030521") == 0)
                std::raise(SIGTERM);
            return result;
        };
        {
            App app;
            EXPECT_FALSE(app.Open());
            EXPECT_FALSE(alerts.contains(completion()));
            app.saveForQuit();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(quits, 1);
        quitOnTerminationSignals([] {}, 30);
        // After the cut our Diary holds only the morning page of 21 May, unmarked.
        ASSERT_EQ(diaryFiles(home.dataRoot()),
                  (std::map<QString, QByteArray>{{u"20030521"_s, u"朝の分|mark 0"_s.toUtf8()}}));
        // Cleared so the caller sees only what the next start collects.
        questions.clear();
        choosers.clear();
        alerts.clear();
        passwordAsked = false;
        window.reset();
    }

    // What an uninterrupted migration of the same predecessor writes.
    std::map<QString, QByteArray> migratedWhole()
    {
        // A separate home gives an uninterrupted migration of the same predecessor whose files
        // serve as the expected result.
        TempHome other;
        {
            App app;
            EXPECT_FALSE(app.Open());
            EXPECT_TRUE(alerts.contains(completion()));
        }
        questions.clear();
        alerts.clear();
        return diaryFiles(other.dataRoot());
    }

    QStringList offerToFinish() const
    {
        // The question a start asks after a migration was cut short, with the application name
        // inserted.
        const QString name = QCoreApplication::applicationName();
        return {
            u"Fennelbrook から"_s + name +
                u" へのデータ引き継ぎ処理は途中で中止されました。もう一度引き継ぎ処理を行います。"_s,
            u"途中まで引き継いだデータのままスタートする場合は、「引き継がない」をクリックしてください。"_s,
            u"引き継ぐ"_s, u"引き継がない"_s};
    }
};

TEST_F(CutShortMigration, theNextStartOffersToFinishAndEveryPageComesOverOnce)
{
    // Computed before the cut, which works in the fixture's own home.
    const std::map<QString, QByteArray> whole = migratedWhole();
    // The clean run joins both old pages of 21 May into one.
    ASSERT_EQ(whole.at(u"20030521"_s), u"朝の分\r\r夜の分|mark 0"_s.toUtf8());
    cutShortAfterTheFirstFolder();

    {
        App app;
        EXPECT_FALSE(app.Open());
        EXPECT_EQ(questions, offerToFinish());
        EXPECT_TRUE(alerts.contains(completion()));
        EXPECT_FALSE(window && window->isVisible());
    }
    // Equality with the uninterrupted run shows that the morning page written before the cut was
    // replaced by the joined page, not joined twice.
    EXPECT_EQ(diaryFiles(home.dataRoot()), whole);

    // Finished, it is offered no more.
    questions.clear();
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(passwordAsked);
    EXPECT_TRUE(window && window->isVisible());
}

TEST_F(CutShortMigration, declinedOnceMore_theStartGoesOnWithThePagesBroughtSoFar)
{
    cutShortAfterTheFirstFolder();
    // Set after the cut, so only the start that follows declines.
    acceptMigration = false;
    {
        App app;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(questions, offerToFinish());
        EXPECT_TRUE(choosers.isEmpty());
        // The password came over before the pages.
        EXPECT_TRUE(passwordAsked);
        EXPECT_TRUE(window && window->isVisible());
        app.saveForQuit();
    }
    // The page written before the cut stays as it was.
    EXPECT_EQ(contents(ours(u"Diary/20030521"_s)), u"朝の分"_s.toUtf8());
    questions.clear();
    window.reset();
    App app;
    ASSERT_TRUE(app.Open());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(window && window->isVisible());
}

// Without its note a migration cut short could not be told from a finished
// one, so it does not begin.
TEST_F(MigrationFlow, aNoteThatCannotBeWritten_stopsTheMigrationBeforeItsFirstFile)
{
    AtomicFile::SystemCallsGuard calls;
    const auto renameAt = AtomicFile::systemCalls().renameAt;
    AtomicFile::systemCalls().renameAt = [renameAt](int fromFolder, const char *from, int toFolder,
                                                    const char *to) {
        // Only the rename that puts the Ikou note in place fails, with EIO; every other rename
        // goes through.
        if (qstrcmp(to, "Ikou") == 0) {
            errno = EIO;
            return -1;
        }
        return renameAt(fromFolder, from, toFolder, to);
    };
    App app;
    ASSERT_TRUE(app.Open());
    ASSERT_EQ(alerts.size(), 1);
    // The alert names the file and puts the reason between brackets.
    EXPECT_TRUE(alerts.first().startsWith(u"「Ikou」を保存できませんでした（"_s))
        << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().endsWith(u"）。処理を中止します。"_s));
    EXPECT_FALSE(optionsShown);
    // Nothing after the failed note ran: no password file and no page.
    EXPECT_FALSE(QFileInfo::exists(ours(u"Data/PassW"_s)));
    EXPECT_TRUE(QDir(ours(u"Diary"_s)).isEmpty());
    EXPECT_TRUE(window && window->isVisible());
}

TEST_F(MigrationFlow, aFailedWriteIsToldInsteadOfTheCompletion)
{
    Settings old;
    PrefsCodec::setNoFileDefaults(old, PrefsEnvironment{u"Osaka"_s, {}});
    put(QDir(predecessor).filePath(u"Data/FNBK Prefs"_s), PrefsCodec::encode(old).chopped(8));
    // Once the data root exists, a folder stands where the preferences
    // file must go, so it cannot be written.
    MigrationPrompts::setQuestionHook(
        [this](const QString &, const QString &, const QString &, const QString &) {
            QDir().mkpath(ours(u"Data/Mrwlf Prefs/x"_s));
            return true;
        });
    App app;
    // Open's result is not checked; only the alerts matter here.
    app.Open();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.last().startsWith(u"引き継ぎを完了できませんでした。"_s));
    // The alert names the file that could not be written.
    EXPECT_TRUE(alerts.last().contains(u"Mrwlf Prefs"_s));
    EXPECT_FALSE(alerts.contains(completion()));
}

// Builds the options window directly, without a migration, and checks its fixed texts and that the
// sample follows the boxes in any click order: the weather line always stands above the title
// line, and unticking a box removes its line.
TEST(IkouWindowSample, followsTheBoxesByClicks)
{
    TempHome home;
    App app;
    // Closed first so ikouWindow() builds a new window.
    IkouWindow::Close();
    IkouWindow *w = ikouWindow();
    w->show();
    EXPECT_EQ(w->windowTitle(), u"Fennel→Morrow"_s);
    EXPECT_EQ(w->size(), QSize(300, 300));
    EXPECT_EQ(w->tenkiCheckBox->text(), u"天気を本文に埋め込む"_s);
    EXPECT_EQ(w->titleCheckBox->text(), u"タイトルを本文に埋め込む"_s);
    EXPECT_TRUE(w->exEditField->isReadOnly());
    const QString text =
        u"　今日は天気がよかったので散歩をした。しまくった。飲まず食わずで一週間歩いた。疲労。"_s;
    EXPECT_EQ(w->exEditField->toPlainText(), text);
    QTest::mouseClick(w->titleCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_EQ(w->exEditField->toPlainText(), u"【タイトル：散歩】\n"_s + text);
    QTest::mouseClick(w->tenkiCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_EQ(w->exEditField->toPlainText(), u"【天気：はれ／曇り】\n【タイトル：散歩】\n"_s + text);
    QTest::mouseClick(w->titleCheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_EQ(w->exEditField->toPlainText(), u"【天気：はれ／曇り】\n"_s + text);
    // Escape and the window manager do not close it: OK is the way on.
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->OKPushButton, Qt::LeftButton);
    // OK stores the box states into app and destroys the window.
    EXPECT_TRUE(app.BIkouTenki);
    EXPECT_FALSE(app.BIkouTitle);
    EXPECT_FALSE(IkouWindow::existing());
}
