#include "app/app.h"
#include "app/bring_forward.h"

#include "app/data_folders.h"
#include "app/ok_dialog.h"
#include "app/startup_files.h"
#include "platform/date.h"
#include "platform/disk_waits.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/process_lock.h"
#include "platform/trash.h"
#include "platform/unsaved_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

App::StartupSteps s_steps;

void run(const std::function<void()> &step)
{
    if (step)
        step();
}

// Sixtieths of a second since the machine started: only needs to make the
// set-aside folder's new name unique.
quint64 tickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<quint64>(ts.tv_sec) * 60 + static_cast<quint64>(ts.tv_nsec) * 60 / 1000000000;
}

// Files no version of the diary reads any more. Only files (or links,
// which go themselves, never their target) are removed, from the Data
// folder reached from the locked root's handle.
void deleteObsoleteFiles(int root)
{
    const UniqueFd data = FolderHandles::openChild(root, u"Data"_s);
    if (!data.valid())
        return;
    static const char *const names[] = {"OPH88", "OPH89", "OPH95", "OPH99", "PHSet", "PHWSet"};
    for (const char *name : names) {
        struct stat st;
        if (::fstatat(data.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlinkat(data.get(), name, 0) != 0)
            qCWarning(lcApp) << "cannot remove the obsolete file" << name << std::strerror(errno);
    }
}

// "rescue" in Data gathers set-aside items; once it holds 31 or more, the
// whole folder goes to the trash under a fresh name and the user is told.
// Where it cannot go (no trash to be had on its file system) the user is
// told that instead: it stays as rescue, and the next start tries again.
bool moveRescueToTrash(const QString &data, const QString &rescue)
{
    const QString renamed = QDir(data).filePath(u"rescue"_s + QString::number(tickCount()));
    if (FolderHandles::renameBelowRoot(rescue, renamed) != 0) {
        qCWarning(lcApp) << "cannot rename" << rescue << "before moving it to the trash";
        return false;
    }
    // From the walked handle of Data: no path to it is resolved again.
    const FolderHandles::Parent parent = FolderHandles::folderOf(renamed);
    const bool moved =
        parent.belowRoot ? parent.valid() && moveToTrash(parent.fd(), QFile::decodeName(parent.name), renamed)
                         : moveToTrash(renamed);
    if (!moved) {
        qCWarning(lcApp) << "cannot move" << renamed << "to the trash; it stays as rescue";
        FolderHandles::renameBelowRoot(renamed, rescue); // keep it where the user knows it
    }
    return moved;
}

void clearRescueFolder(const QString &data)
{
    const QString rescue = QDir(data).filePath(u"rescue"_s);
    if (!DataFolders::isRealFolder(rescue))
        return;
    bool listed = false;
    const auto items = qsizetype(FolderHandles::entriesBelowRoot(rescue, &listed).size());
    if (!listed || items < 31)
        return;
    if (moveRescueToTrash(data, rescue))
        OKDialog::notice(u"　rescueフォルダをゴミ箱に移します。確認をお願いします。"_s);
    else
        OKDialog::notice(
            u"　rescueフォルダをゴミ箱に移せませんでした。rescueフォルダは Data フォルダに残っています。"_s);
}

// Runs `work` once the window's first expose has been handled (its first
// paint is on screen), so the work that grows with the diary never delays
// the window; a window the system never exposes gets it after a second.
class WhenUp : public QObject
{
public:
    WhenUp(QWidget *window, std::function<void()> work) : QObject(window), m_work(std::move(work))
    {
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        QTimer::singleShot(1000, this, &WhenUp::runNow);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Behind the expose's own handling, which paints the window.
            QTimer::singleShot(0, this, &WhenUp::runNow);
        }
        return false;
    }

private:
    void runNow()
    {
        if (!m_work)
            return;
        const std::function<void()> work = std::exchange(m_work, nullptr);
        work();
        deleteLater();
    }

    std::function<void()> m_work;
};

void runOnceUp(QWidget *window, std::function<void()> work)
{
    new WhenUp(window, std::move(work));
}

} // namespace

void App::setStartupSteps(StartupSteps steps)
{
    s_steps = std::move(steps);
}

void App::setDiaryWindow(std::function<QWidget *()> provider)
{
    s_steps.diaryWindow = std::move(provider);
}

bool App::Open()
{
    BHajimete = false;
    m_started = false;

    const QString root = GetFennelFolder();
    if (root.isEmpty() || m_quitRequested)
        return false;
    // One running copy per diary: a second one would overwrite the first
    // one's saves. It says so and ends before it reads or writes anything.
    // The lock is the root folder itself, opened level by level from the
    // home folder: nothing removed or replaced inside the root can free
    // it, and a copy that cannot take it cannot know it runs alone.
    m_rootLock = StartupFiles::lockDataRoot(DataFolders::openRoot(QDir::homePath()));
    if (!m_rootLock || !m_rootLock->isLocked()) {
        OKDialog::notice(m_rootLock ? StartupFiles::cannotLockNotice() : StartupFiles::alreadyOpenNotice());
        m_rootLock.reset();
        Quit();
        return false;
    }
    // From here on every file of the diary is reached from the locked
    // root's handle: a link planted inside the root while the program runs
    // leads nowhere.
    FolderHandles::setDataRoot(FolderHandles::reopen(m_rootLock->folder()), root);
    // What a write cut short by a kill or a power cut left behind goes at
    // every start. Its names never pass for pages, so with a diary window
    // to show it waits until the window is up; a start ending sooner
    // clears them on its way out, but only in a root it accepted, and only
    // from the locked root's own handle.
    bool rootAccepted = false;
    bool cleanUpAfterShown = false;
    const auto cleanUpNow = qScopeGuard([&] {
        if (rootAccepted && !cleanUpAfterShown)
            StartupFiles::removeLeftovers(m_rootLock->folder());
    });
    // A migration cut short by a quit or a crash left its note: its start
    // has not ended as a first start ends, so this one offers to finish it.
    if (StartupFiles::migrationCutShort(m_rootLock->folder()))
        BHajimete = true;
    run(s_steps.menusBeforePrefs);

    if (BHajimete) {
        run(s_steps.firstStart);
        if (m_quitRequested)
            return false;
    }
    run(s_steps.menuStyles);

    const QString diary = GetDiaryFolder();
    const QString data = GetDataFolder();
    if (m_quitRequested)
        return false;
    if (diary.isEmpty() || data.isEmpty()) {
        // Without both folders no page could be kept safely.
        ShowAlert(u"Morrowleaf はデータフォルダではありません。"_s);
        Quit();
        return false;
    }

    // Nothing under the diary's folder is opened before its password is
    // accepted, not even the folder itself for the check of its rights;
    // without a password its page names are listed while the preferences
    // are read and the window is built. Only a root whose diary may be read
    // has its leftovers cleared: a start refused at its password lists
    // nothing in Diary, even on its way out.
    const auto diaryMayBeRead = [&] {
        rootAccepted = true;
        if (s_steps.checkDiaryFolder)
            s_steps.checkDiaryFolder(diary, data);
        run(s_steps.diaryReadable);
    };
    const bool locked = DataFolders::entryExists(QDir(data).filePath(u"PassW"_s));
    if (!locked)
        diaryMayBeRead();

    const Date today = Clock::today();
    PrefYomi();
    showDamagedFileNotices();

    if (locked) {
        run(s_steps.password);
        if (BPassNG || m_quitRequested) {
            Quit();
            return false;
        }
        diaryMayBeRead();
    }

    if (today.month() == UBM && today.day() == UBD) {
        OKDialog::Close();
        okDialog()->ShowBirthday();
        okDialog()->ShowModal();
    }

    deleteObsoleteFiles(m_rootLock->folder());
    GetDiaryFolder();
    // The user's holiday rules before any calendar or header is drawn.
    if (s_steps.holidayRules)
        s_steps.holidayRules(data);
    showDamagedFileNotices();
    // A page too long to be saved had its text kept aside at the last quit:
    // the user hears where, once the diary may be read.
    for (const QString &notice : UnsavedText::takeNotices(data))
        OKDialog::notice(notice);

    MCount = 0;
    SCount = 0;
    run(s_steps.listedMenus);

    clearRescueFolder(data);

    // The diary window is made (hidden, its start page loaded) before any
    // window that shows or turns its page.
    QWidget *window = s_steps.diaryWindow ? s_steps.diaryWindow() : nullptr;
    if (CLO == 1)
        run(s_steps.monthCalendar);
    if (YCO == 1)
        run(s_steps.yearCalendar);
    if (LMO == 1)
        run(s_steps.contents);
    if (CPO)
        run(s_steps.colourPalette);

    if (window) {
        // A window stored at the screen's very edge (or beyond it) comes
        // back where it can be seen.
        QRect g = window->geometry();
        if (g.left() < 1 || g.top() < 1) {
            g.moveTopLeft(QPoint(20, 100));
            window->setGeometry(g);
        }
        window->show();
        window->update();
        cleanUpAfterShown = true;
        // A handle of its own: the window may outlive this object, and the
        // lock must not live on in it.
        const auto held = std::make_shared<UniqueFd>(FolderHandles::reopen(m_rootLock->folder()));
        runOnceUp(window, [held, window] {
            // The windows opened before it asked to come forward as they
            // showed, and a window manager may grant that only after the
            // diary window is mapped: once it is up, the diary window takes
            // the front and the keyboard, so the first keys go to the page.
            bringForward(window);
            StartupFiles::removeLeftovers(held->get());
            run(s_steps.afterShown);
        });
    } else {
        run(s_steps.afterShown);
    }

    m_started = true;
    return !m_quitRequested;
}

void App::Close()
{
    // Every save of the quit comes before any wait for a disk: a session
    // that kills a program slow to end then loses nothing written.
    emit closingForQuit();
    // A stray "fnbktemp" beside the program goes, but only a real folder:
    // a link of that name is never followed out of it.
    const QString temp = QDir(QCoreApplication::applicationDirPath()).filePath(u"fnbktemp"_s);
    if (DataFolders::isRealFolder(temp) && !QDir(temp).removeRecursively())
        qCWarning(lcApp) << "cannot remove" << temp;
    // Work on a disk left to finish beside the event loop (the unfinished
    // copy of a backup the quit stopped, an export's temporary file) ends
    // before the program does. A disk that stops answering for as long as
    // a quit's grace is left: what stays of a backup is removed by the next
    // backup into that folder.
    finishBeforeTheEnd(std::chrono::seconds(5));
}

void App::saveForQuit()
{
    if (!m_started)
        return;
    emit savingForQuit();
    if (const AtomicFile::Result written = PrefKaki(); !written)
        ShowAlert(written.reason.isEmpty() ? u"設定を保存できませんでした。"_s : written.reason);
}
