// The whole-diary commands with a page of 20 MB among ordinary ones: each
// reads the page whole, finds what lies at its very end, and leaves its
// bytes as they are.
#include "diary/diary_fixture.h"

#include "contents/contents_list.h"
#include "find/page_search.h"
#include "maintenance/diary_stats.h"
#include "maintenance/export_backup.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a diary of three consecutive days whose middle page is just over 20 MiB of Japanese text,
// then runs find, the contents list, the all-pages export and the statistics over it. Each command
// must report figures that only a full read of the large page can give.
const Date kBefore = Date::fromYmd(2024, 3, 4);
const Date kLarge = Date::fromYmd(2024, 3, 5);
const Date kAfter = Date::fromYmd(2024, 3, 6);

TEST(LargePageScans, findContentsExportAndStatistics_readTheWholePage)
{
    DiaryFixture fx;
    // Each repeat ends in a bare carriage return, and the loop stops at the first size of at least
    // 20 MiB, so the page passes that size by less than one line.
    const QByteArray line = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄った。\r"_s.toUtf8();
    QByteArray large;
    while (large.size() < 20 * 1024 * 1024)
        large += line;
    // The large page holds its only 桜 here, at the very end, so the second hit can exist only if
    // the search read the page to its last bytes.
    large += u"最後に桜"_s.toUtf8();
    // Counted in UTF-16 units after decoding, which is the unit the hit position, the contents
    // count and the statistics are compared in.
    const qsizetype largeChars = QString::fromUtf8(large).size();
    fx.writePage(kBefore, u"桜の花"_s.toUtf8());
    fx.writePage(kLarge, large);
    fx.writePage(kAfter, "short");
    PageStore store = fx.store();

    // Two pages contain 桜, kBefore and kLarge, so exactly two hits are expected, and the one at
    // index 1 must be the large page.
    const FindAllResult found = findAll(store, {u"桜"_s, FindScope::AllPages, kAfter, true});
    ASSERT_EQ(found.hits.size(), 2u);
    EXPECT_EQ(found.hits[1].date, kLarge);
    EXPECT_EQ(found.hits[1].position, largeChars);
    EXPECT_TRUE(found.hits[1].context.endsWith(u"最後に桜"_s));
    // The hit leaves a nonzero label on the large page, and the contents row later reports that
    // page as marked.
    EXPECT_NE(fx.labelOf(kLarge), 0);

    const QList<ContentsRow> rows = ContentsBuilder(store).flatList(kBefore, kAfter, false);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].count, QString::number(largeChars));
    EXPECT_TRUE(rows[1].excerpt.contains(u"今日は朝から雨が"_s));
    EXPECT_TRUE(rows[1].marked);

    const QString target = fx.data() + u"/../export.txt"_s;
    ASSERT_TRUE(exportPages(fx.diary(), target, ExportKind::AllPages).ok());
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains(exportRecord(GetDate8Keta(kLarge), large)));

    const std::optional<DiaryStats> stats = computeDiaryStats(fx.diary(), kAfter);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->pages, 3);
    EXPECT_EQ(stats->longest, largeChars);
    // The total adds up the character counts of the three pages: largeChars for the large page, 3
    // for 桜の花 and 5 for short.
    EXPECT_EQ(stats->total, largeChars + 3 + 5);

    // After all four commands the stored bytes are compared with what was written.
    EXPECT_TRUE(fx.bytesOf(kLarge) == large);
}

} // namespace
