#include "app/toolkit_setup.h"

#include "app/app.h"
#include "platform/fonts.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool isJapanese(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3040)
            return true;
    return false;
}

TEST(ToolkitSetup, qtsOwnDialogsSpeakJapanese)
{
    ASSERT_TRUE(setUpToolkit(*qApp));
    QColorDialog picker;
    auto *buttons = picker.findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    const QString cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    EXPECT_TRUE(isJapanese(cancel)) << cancel.toStdString();
}

TEST(ToolkitSetup, windowsWithoutATitleAreNotNamedAfterTheProgramFile)
{
    setUpToolkit(*qApp);
    // An empty title falls back to the application name on X11.
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(QCoreApplication::applicationName(), u"Morrowleaf"_s);
    EXPECT_NE(QCoreApplication::applicationName(), fileName);
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"morrowleaf"_s);
    // The about box names the program by that name too.
    TempHome home;
    App app;
    EXPECT_EQ(app.GetAppName(), u"Morrowleaf"_s);
}

// A start that ends before its application object is made (a bad command
// line) lets the reading thread go without it touching the toolkit, and
// does not hang on it.
TEST(ToolkitSetup, readingAheadEndsWhenTheApplicationNeverCame)
{
    auto ahead = std::make_unique<ToolkitAhead>();
    ahead.reset();
    SUCCEED();
}

TEST(ToolkitSetup, readingAheadLeavesTheInstalledFontsRead)
{
    ToolkitAhead ahead;
    const ToolkitAhead::Reading reading = ahead.applicationMade();
    ASSERT_TRUE(reading.fonts.valid() && reading.images.valid());
    reading.fonts.wait();
    reading.images.wait();
    EXPECT_FALSE(installedFontFamilies().isEmpty());
}

} // namespace
