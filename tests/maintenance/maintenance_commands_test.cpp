/*
 * Drives the maintenance commands through the program's own menu: export of all pages or marked
 * pages, backup, the statistics window and the password toggle. The fixture pins today's date and
 * replaces the message box, the text prompt and the save-name prompt with hooks. These hooks
 * record what would be shown, answer at once, and so keep every modal dialog from blocking. Each
 * test writes pages into a temporary home, runs one command and checks the offered names, the
 * messages and the files left on disk.
 */
#include "app/ans_dialog.h"
#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "maintenance/all_info_dialog.h"
#include "maintenance/export_backup.h"
#include "maintenance/maintenance_commands.h"
#include "maintenance/pass_file.h"
#include "maintenance/pass_toggle.h"
#include "maintenance/save_target.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/date.h"
#include "program/wiring.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A day as the export and the statistics write it.
QByteArray day(int y, int m, int d)
{
    // Goes through the system short-date format, so expectations follow the locale the tests run
    // under.
    return systemShortDate(Date::fromYmd(y, m, d)).toUtf8();
}

class MaintenanceCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed today makes the backup name end in 20240310. It also makes the statistics span
        // end on March 10, so pages from March 1 give a 10-day span.
        Clock::pinToday(Date::fromYmd(2024, 3, 10));
        app.TTL = u"わたしの日記"_s;
        app.UNM = u"あなた"_s;
        app.GetFennelFolder();
        // Records the message text, then presses OK so the command continues without a visible
        // dialog.
        OKDialog::setModalHook([this](OKDialog &box) {
            messages << box.QField->text();
            box.OKCaption->pressed();
        });
        // Types whatever the test put in typed, then confirms, standing in for the user at the
        // password prompt.
        AnsDialog::setModalHook([this](AnsDialog &prompt) {
            prompt.AnsField->setText(typed);
            prompt.OKAction();
        });
        // Records each proposed file or folder name and returns the test's chosen answer as the
        // target.
        setSaveTargetHook([this](const QString &name) {
            offeredNames << name;
            return answer;
        });
        wireProgram();
    }
    void TearDown() override
    {
        // Removes the statistics window and the menu singleton and clears every hook, so the next
        // test's SetUp builds fresh ones.
        if (AllInfoDialog *w = AllInfoDialog::existing())
            delete w;
        delete Menu::instance();
        setSaveTargetHook(nullptr);
        AnsDialog::setModalHook(nullptr);
        AnsDialog::Close();
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        Clock::unpin();
    }
    void page(const QString &name, const QByteArray &text)
    {
        // Pages go directly into the data root's Diary folder, named by their eight-digit date.
        QDir().mkpath(home.dataRoot() + u"/Diary"_s);
        QFile f(home.dataRoot() + u"/Diary/"_s + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void run(const char16_t *item)
    {
        Menu *m = Menu::instance();
        // Looks up the menu item by its name and dispatches it as a menu selection would.
        m->dispatch(m->item(QString::fromUtf16(item)), nullptr);
    }

    TempHome home;
    App app;
    QString answer, typed;
    QStringList offeredNames, messages;
};

TEST_F(MaintenanceCommands, exportAllPages_offersItsNameWritesTheFileAndTellsSo)
{
    page(u"20240301"_s, "abc");
    answer = home.path() + u"/out.txt"_s;
    run(u"MAllPage");
    EXPECT_EQ(offeredNames, QStringList{u"日記帳全ページ.txt"_s});
    EXPECT_EQ(messages, QStringList{u"全ページ書き出し完了しました。"_s});
    QFile f(answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each exported page is its date line, a carriage return, the page text, then two carriage
    // returns.
    EXPECT_EQ(f.readAll(), day(2024, 3, 1) + "\rabc\r\r");
}

TEST_F(MaintenanceCommands, exportMarkedPages_cancelled_writesAndSaysNothing)
{
    page(u"20240301"_s, "abc");
    // No target is chosen here, so only the offered name appears and no completion message
    // follows.
    run(u"MShioriPage");
    EXPECT_EQ(offeredNames, QStringList{u"日記帳チェックマーク.txt"_s});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MaintenanceCommands, backup_copiesTheDataRootAndTellsSo)
{
    page(u"20240301"_s, "abc");
    answer = home.path() + u"/copy"_s;
    run(u"MBackUp");
    EXPECT_EQ(offeredNames, QStringList{u"バックアップ(20240310)"_s});
    EXPECT_EQ(messages, QStringList{u"バックアップ完了しました。"_s});
    EXPECT_TRUE(QFileInfo::exists(answer + u"/Diary/20240301"_s));
}

TEST_F(MaintenanceCommands, backup_intoTheDataRoot_isRefusedWithoutTheCompletionNotice)
{
    page(u"20240301"_s, "abc");
    // The chosen target lies inside the data root being copied.
    answer = home.dataRoot() + u"/Data/copy"_s;
    run(u"MBackUp");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.first(), u"バックアップ完了しました。"_s);
    EXPECT_FALSE(QFileInfo::exists(answer));
}

// A backup made short of something, or not made at all although it was
// copied whole, says which instead of the completion notice, and says
// where the backup is when there is one.
TEST_F(MaintenanceCommands, backup_madeShortOfSomethingOrNotAtAll_saysWhichAndWhere)
{
    page(u"20240301"_s, "abc");
    page(u"20240302"_s, "def");
    answer = home.path() + u"/copy"_s;
    // The notices quote the system's text for EIO, so the expectation builds the same text.
    const QString why = QString::fromLocal8Bit(std::strerror(EIO));
    struct Case
    {
        const char *name;
        void (*breakIt)();
        QString notice; // its first line
        bool made;
    };
    // Each case breaks one step of the backup: copying a page, syncing the folder, or renaming the
    // finished copy into place. Only the last of these leaves no backup at answer.
    const Case cases[] = {
        {"a page that cannot be copied",
         [] {
             AtomicFile::systemCalls().write = [](int fd, const void *data, size_t size) -> ssize_t {
                 // Only the write carrying the second page's bytes fails, so exactly one item (1件)
                 // is missing while 20240301 is still copied.
                 if (QByteArray::fromRawData(static_cast<const char *>(data), qsizetype(size)) == "def") {
                     errno = EIO;
                     return -1;
                 }
                 return ::write(fd, data, size);
             };
         },
         u"バックアップを作りましたが、コピーできなかった項目があります（1件）:"_s, true},
        {"a name that cannot be synced",
         [] {
             backupCalls().fsyncFolder = [](int) {
                 errno = EIO;
                 return -1;
             };
         },
         u"バックアップを作りましたが、まだディスクに書き込まれていないおそれがあります（"_s + why +
             u"）。"_s,
         true},
        {"a copy that cannot take its name",
         [] {
             backupCalls().renameNoReplace = [](int, const char *, const char *) {
                 errno = EIO;
                 return -1;
             };
         },
         u"バックアップは作られていません。できあがったコピーを「"_s + answer +
             u"」として置けませんでした（"_s + why + u"）。"_s,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's copy, so made reflects only this case's run.
        QDir(answer).removeRecursively();
        messages.clear();
        AtomicFile::SystemCallsGuard writer;
        BackupCallsGuard backup;
        c.breakIt();
        run(u"MBackUp");
        ASSERT_EQ(messages.size(), 1);
        // Only the first line is compared, because the notice can go on with further lines such as
        // where the backup is.
        EXPECT_EQ(messages[0].split(u'\n').first(), c.notice);
        EXPECT_EQ(QFileInfo::exists(answer + u"/Diary/20240301"_s), c.made);
        // Nothing hidden beside it.
        EXPECT_TRUE(QDir(home.path()).entryList({u".copy*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

TEST_F(MaintenanceCommands, statistics_emptyDiary_keepsTheLayoutText)
{
    // Opens the statistics window directly rather than through the menu.
    AllInfo();
    AllInfoDialog *w = AllInfoDialog::existing();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Infomation"_s);
    EXPECT_EQ(w->infoText(), u"\r\r\r              tabula rasa"_s);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MaintenanceCommands, statistics_showTitleAuthorAndFiguresAndAreComputedAfresh)
{
    page(u"20240301"_s, "abcde");
    AllInfo();
    AllInfoDialog *first = AllInfoDialog::existing();
    ASSERT_TRUE(first);
    const QString march1 = systemShortDate(Date::fromYmd(2024, 3, 1));
    EXPECT_TRUE(
        first->infoText().startsWith(u"わたしの日記\rあなた\r"_s + march1 + u'\r' + march1 + u"\r5\r"_s));
    page(u"20240302"_s, "abc");
    // Called again after a second page is added. Two pages over the 10 days from March 1 to the
    // pinned March 10 give 20 ％.
    AllInfo();
    AllInfoDialog *second = AllInfoDialog::existing();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->infoText().endsWith(u"20 ％（2日/10日中）\r"_s)) << second->infoText().toStdString();
}

TEST_F(MaintenanceCommands, statistics_keepItsSizeAndShowEveryMenuTitle)
{
    page(u"20240301"_s, "abcde");
    AllInfo();
    AllInfoDialog *w = AllInfoDialog::existing();
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    // The window's laid-out central size is 234 by 147.
    EXPECT_EQ(w->centralWidget()->size(), QSize(234, 147));
    for (StaticText *label : {w->Komoku, w->InfoField})
        EXPECT_LE(label->geometry().bottom(), 147);
    // No title waits behind the menu bar's overflow arrow.
    QMenuBar *bar = w->menuBar();
    for (QAction *title : bar->actions())
        EXPECT_LE(bar->actionGeometry(title).right(), bar->width()) << title->text().toStdString();
    // qt_menubar_ext_button is the object name Qt gives the menu bar's overflow arrow.
    auto *overflow = bar->findChild<QToolButton *>(u"qt_menubar_ext_button"_s);
    EXPECT_TRUE(!overflow || !overflow->isVisible());
}

// Decades of pages make the last line wider than the figures' column of the
// window's laid-out size: the window opens wide enough to show the whole of
// every line, keeps its right margin when widened, and never cuts the
// column below its laid-out width.
TEST_F(MaintenanceCommands, statistics_ofDecadesOfPages_openWideEnoughForEveryLine)
{
    // 1000 consecutive days from 1996-01-01. The span up to the pinned 2024-03-10 is 10297 days,
    // and 1000/10297 rounds to 9.7 ％.
    Date day = Date::fromYmd(1996, 1, 1);
    for (int i = 0; i < 1000; ++i, day = day.addDays(1))
        page(GetDate8Keta(day), "abc");
    AllInfo();
    AllInfoDialog *w = AllInfoDialog::existing();
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    const QStringList lines = w->infoText().split(u'\r', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.last(), u"9.7 ％（1000日/10297日中）"_s);
    const QFontMetrics metrics = w->InfoField->fontMetrics();
    // Confirms the last line really exceeds the 128-pixel column, so the widening under test is
    // needed.
    EXPECT_GT(metrics.horizontalAdvance(lines.last()), 128);
    auto everyLineShows = [&] {
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), w->InfoField->width()) << line.toStdString();
        EXPECT_LE(w->InfoField->geometry().right(), w->centralWidget()->width());
    };
    everyLineShows();

    // Widened by 120 pixels, every line must still fit and the column must stay inside the window.
    w->resize(w->width() + 120, w->height());
    QCoreApplication::processEvents();
    everyLineShows();

    // Back at the laid-out width of 234, the column returns to its laid-out 128 pixels.
    w->resize(234, w->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->InfoField->width(), 128);
}

TEST_F(MaintenanceCommands, passwordCommand_removesTheLockOnlyForTheRightPassword)
{
    const QString data = app.GetDataFolder();
    ASSERT_TRUE(PassFile::write(data, u"Secret1"_s));
    // This differs from the stored password only in letter case, and it must be refused: the lock
    // file stays and the mismatch message is shown.
    typed = u"secret1"_s;
    togglePasswordLock();
    EXPECT_TRUE(PassFile::exists(data));
    EXPECT_EQ(messages, QStringList{u"パスワードが違います..."_s});
    typed = u"Secret1"_s;
    togglePasswordLock();
    EXPECT_FALSE(PassFile::exists(data));
    EXPECT_EQ(messages.last(), u"パスワードを解除しました。"_s);
}

} // namespace
