// The built program as the system ends it: SIGTERM while it shows a page
// of tens of megabytes. The window used to lay out the whole page on the
// turn, for seconds to half an hour, and the signal waited behind it.
#include "app/page_names.h"
#include "diary/large_page.h"
#include "platform/date.h"
#include "platform/unsaved_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A data root with its folders, as a earlier run leaves it.
QString makeDataRoot(const QTemporaryDir &home)
{
    const QString root = home.filePath(u"Library/Morrowleaf/Main"_s);
    for (const QString &folder : {home.filePath(u"Library"_s), home.filePath(u"Library/Morrowleaf"_s), root,
                                  root + u"/Diary"_s, root + u"/Data"_s}) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return root;
}

// A display of its own for the program, where keys can be typed into it as
// a person does: a virtual X server when one is installed.
class Display
{
public:
    Display()
    {
        const QString server = QStandardPaths::findExecutable(u"Xvfb"_s);
        m_typist = QStandardPaths::findExecutable(u"xdotool"_s);
        if (server.isEmpty() || m_typist.isEmpty())
            return;
        m_server.start(server, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                                u"1024x768x24"_s});
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
            return;
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_name = u":"_s + QString::fromLatin1(number);
    }
    ~Display()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }
    bool ready() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }

    // Runs the typist with `arguments` on this display; its output.
    QByteArray typist(const QStringList &arguments, int waitMs = 20000) const
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_name);
        run.setProcessEnvironment(environment);
        run.start(m_typist, arguments);
        run.waitForFinished(waitMs);
        return run.readAllStandardOutput();
    }

    // Waits until process `pid` shows a window whose title holds `title`.
    bool windowShown(const QString &pid, const QString &title) const
    {
        return !typist({u"search"_s, u"--sync"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, pid,
                        u"--name"_s, title},
                       120000)
                    .isEmpty();
    }

private:
    QProcess m_server;
    QString m_typist;
    QString m_name;
};

// A desktop session ends with SIGTERM and SIGHUP back to back. The program
// quits as by its quit command: the page typed and the settings are saved,
// and it ends with success. Without a display of its own to type on, the
// page is left untyped and the rest is checked the same.
TEST(ProgramQuit, sessionEndingWithTermAndHangUpAtOnce_savesThePageAndTheSettings)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = makeDataRoot(home);
    const QString page = root + u"/Diary/"_s + GetDate8Keta(Clock::today());
    Display display;

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.remove(u"MORROWLEAF_QUIT_WHEN_SHOWN"_s);
    if (display.ready()) {
        environment.insert(u"DISPLAY"_s, display.name());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    } else {
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(MORROWLEAF_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    bool typed = false;
    if (display.ready()) {
        // The diary window, once mapped, takes the keyboard and a line.
        const QByteArray window =
            display.typist({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s,
                            QString::number(program.processId())})
                .split('\n')
                .value(0);
        ASSERT_FALSE(window.isEmpty());
        display.typist({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(window)});
        QThread::msleep(500);
        display.typist({u"type"_s, u"--delay"_s, u"20"_s, u"typed before the end"_s});
        typed = true;
    }
    // Up and showing the page; it does not end on its own.
    EXPECT_FALSE(program.waitForFinished(1500));
    ::kill(pid_t(program.processId()), SIGTERM);
    ::kill(pid_t(program.processId()), SIGHUP);
    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(root + u"/Data/Mrwlf Prefs"_s));
    if (typed) {
        EXPECT_TRUE(fileBytes(page).contains("typed before the end")) << fileBytes(page).constData();
    }
}

TEST(ProgramQuit, terminationWhileAHugePageIsShown_endsPromptlyAndLeavesThePage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = home.filePath(u"Library/Morrowleaf/Main"_s);
    for (const QString &folder : {home.filePath(u"Library"_s), home.filePath(u"Library/Morrowleaf"_s), root,
                                  root + u"/Diary"_s, root + u"/Data"_s}) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // The start page: today's, 30 MB of lines of the usual length.
    const QString page = root + u"/Diary/"_s + GetDate8Keta(Clock::today());
    const QByteArray line = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄った。\r"_s.toUtf8();
    QByteArray large;
    large.reserve(30 * 1024 * 1024 + line.size());
    while (large.size() < 30 * 1024 * 1024)
        large += line;
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(large), large.size());
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.remove(u"MORROWLEAF_QUIT_WHEN_SHOWN"_s);
    environment.insert(u"MORROWLEAF_TELL_WHEN_SHOWN"_s, u"1"_s);
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(MORROWLEAF_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    // Up and showing the page, however long a loaded machine takes to start
    // it (a signal during the start itself is answered once the start is
    // done, or the grace ends the program).
    QByteArray told;
    while (!told.contains('\n') && program.waitForReadyRead(120000))
        told += program.readAllStandardOutput();
    ASSERT_EQ(told, QByteArray("shown\n"));
    ASSERT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    // The event loop answers at once; held by the page, it would leave the
    // request to the grace, which ends the program with 128 + SIGTERM. The
    // quit itself then takes as long as the machine takes over it.
    const bool ended = program.waitForFinished(120000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "SIGTERM did not end the program";
    // A quit as any other: the settings written, the page as it was.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << "the grace ran out";
    EXPECT_TRUE(QFile::exists(root + u"/Data/Mrwlf Prefs"_s));
    EXPECT_TRUE(fileBytes(page) == large);
}

// A page typed beyond what can be saved, as the system ends the program.
// The quit keeps the text in Data and ends as any other: with success, the
// settings written and the page file as it was. Should the text not be
// kept either (a folder stands in the copy's place), the quit is refused
// and says why; the same signal again a second later ends the program,
// as a second Ctrl+C does. Typing needs a display of the test's own.
TEST(ProgramQuit, terminationWithAPageTooLongToSave_keepsItsTextAndQuits)
{
    for (const bool keptAside : {true, false}) {
        SCOPED_TRACE(keptAside);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString root = makeDataRoot(home);
        // Today's page, the start page, as long as a page may be: it opens in
        // the large page field, and any key typed makes it too long to save,
        // so no save on the way (the window losing the keyboard) writes it.
        const QString page = root + u"/Diary/"_s + GetDate8Keta(Clock::today());
        const QByteArray line = QByteArray(99, 'x') + '\r';
        QByteArray large = line.repeated(int(LargePage::kMaxEditChars / line.size()));
        large += QByteArray(LargePage::kMaxEditChars - large.size(), 'x');
        {
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(large), large.size());
        }
        const QByteArray typed = "typed at the end";
        // The caret opens at the end of the page.
        const QString copy = UnsavedText::copyName(u"Diary "_s + GetDate8Keta(Clock::today()), large + typed);
        if (!keptAside) {
            ASSERT_TRUE(QDir().mkpath(root + u"/Data/"_s + copy + u"/in the way"_s));
        }
        Display display;
        if (!display.ready())
            GTEST_SKIP() << "no display of the test's own to type on (Xvfb and xdotool)";

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.remove(u"MORROWLEAF_QUIT_WHEN_SHOWN"_s);
        environment.insert(u"DISPLAY"_s, display.name());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        program.setProcessEnvironment(environment);
        program.start(QString::fromUtf8(MORROWLEAF_BINARY), {});
        ASSERT_TRUE(program.waitForStarted());
        const auto ended = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });
        const QString pid = QString::number(program.processId());
        const QByteArray window =
            display.typist({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, pid})
                .split('\n')
                .value(0);
        ASSERT_FALSE(window.isEmpty());
        display.typist({u"windowfocus"_s, u"--sync"_s, QString::fromLatin1(window)});
        display.typist({u"type"_s, u"--delay"_s, u"20"_s, QString::fromLatin1(typed)});
        // The find dialog opens once the keys before it are in the page.
        display.typist({u"key"_s, u"ctrl+f"_s});
        ASSERT_TRUE(display.windowShown(pid, u"検索"_s));

        QElapsedTimer sinceFirst;
        sinceFirst.start();
        ::kill(pid_t(program.processId()), SIGTERM);
        if (!keptAside) {
            // The refusal's box is up, waiting for someone to read it.
            ASSERT_TRUE(display.windowShown(pid, u"名称未設定"_s));
            if (const qint64 left = 1100 - sinceFirst.elapsed(); left > 0)
                QThread::msleep(left);
            ::kill(pid_t(program.processId()), SIGTERM);
        }
        ASSERT_TRUE(program.waitForFinished(30000)) << "the signal was not answered";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), keptAside ? 0 : 128 + SIGTERM);
        EXPECT_TRUE(fileBytes(page) == large) << "the page file is left as it was";
        if (keptAside) {
            EXPECT_TRUE(QFile::exists(root + u"/Data/Mrwlf Prefs"_s));
            EXPECT_TRUE(fileBytes(root + u"/Data/"_s + copy) == large + typed);
        }
    }
}

} // namespace
