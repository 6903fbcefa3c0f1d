#include "platform/fonts.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

TEST(Fonts, everyNumberedFamilyWritesJapanese_soFontZeroDoes)
{
    const QStringList families = installedFontFamilies();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(firstInstalledFontName(), families.first());
    for (const QString &family : families)
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
            << family.toStdString();
}

} // namespace
