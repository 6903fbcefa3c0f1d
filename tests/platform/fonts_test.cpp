/*
 * Checks the numbered font list: every family it gives supports Japanese and font zero is its
 * first entry, and when the Japanese substitute family is installed it leads the list, appears
 * once, and the list is exactly as long as Qt's Japanese families.
 */
#include "platform/fonts.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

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

TEST(Fonts, fontZeroIsTheJapaneseCutWhenItIsInstalled)
{
    const QString japaneseCut = substituteFontFamily(u"Osaka"_s);
    if (!QFontDatabase::families(QFontDatabase::Japanese).contains(japaneseCut))
        GTEST_SKIP() << "the Japanese substitute font is not installed";
    const QStringList families = installedFontFamilies();
    EXPECT_EQ(families.first(), japaneseCut);
    EXPECT_EQ(families.count(japaneseCut), 1);
    EXPECT_EQ(families.size(), QFontDatabase::families(QFontDatabase::Japanese).size());
}

} // namespace
