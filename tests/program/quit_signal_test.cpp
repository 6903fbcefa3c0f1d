// The built program as the system ends it: SIGTERM while it shows a page
// of tens of megabytes. The window used to lay out the whole page on the
// turn, for seconds to half an hour, and the signal waited behind it.
#include "app/page_names.h"
#include "platform/date.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(MORROWLEAF_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    // Up and showing the page; it does not end on its own.
    EXPECT_FALSE(program.waitForFinished(4000));
    ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended) << "SIGTERM was not answered within ten seconds";
    // A quit as any other: the settings written, the page as it was.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(root + u"/Data/Mrwlf Prefs"_s));
    EXPECT_TRUE(fileBytes(page) == large);
}

} // namespace
