/*
 * Tests reading an AppleDouble companion: forkOfAppleDouble takes the resource fork out of the
 * companion's bytes, and resourcesOfType parses that fork's map into resource number to data for
 * one four-letter type. The AppleDoubleBuilder helpers make the companions and forks. Both calls
 * give an optional and, when it is empty, put a reason in the error string; the damage cases check
 * that every bad input fails at one stage or the other.
 */
#include "platform/resource_fork.h"
#include "support/apple_double_builder.h"

#include <gtest/gtest.h>

using namespace AppleDoubleBuilder;

namespace {

// Turns each failure into a one-entry map keyed -1 that names the failing stage, so EXPECT_EQ
// prints which stage refused the input instead of dereferencing an empty optional.
std::map<int, QByteArray> textsOf(const QByteArray &companionBytes)
{
    const auto fork = ResourceFork::forkOfAppleDouble(companionBytes);
    if (!fork)
        return {{-1, "no fork"}};
    const auto texts = ResourceFork::resourcesOfType(*fork, "TEXT");
    return texts ? *texts : std::map<int, QByteArray>{{-1, "bad map"}};
}

} // namespace

TEST(ResourceFork, textResourcesComeBackByNumber)
{
    const std::map<int, QByteArray> texts{{1001, "4"}, {1002, "1"}, {1003, "\x8E\x55\x95\xE0"}};
    EXPECT_EQ(textsOf(companion(texts)), texts);
}

TEST(ResourceFork, forkWithoutResourcesIsAnEmptyMap)
{
    const auto fork = ResourceFork::forkOfAppleDouble(companion({}));
    ASSERT_TRUE(fork);
    // A fork holding no resources still has bytes of its own, so it is not empty; only a companion
    // with no fork entry gives an empty fork.
    EXPECT_FALSE(fork->isEmpty());
    const auto texts = ResourceFork::resourcesOfType(*fork, "TEXT");
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->empty());
}

TEST(ResourceFork, companionWithoutForkEntryHoldsNoFork)
{
    // A missing fork entry is not an error: the result is present but holds no bytes.
    const auto fork = ResourceFork::forkOfAppleDouble(appleDouble(QByteArray(), false));
    ASSERT_TRUE(fork);
    EXPECT_TRUE(fork->isEmpty());
}

TEST(ResourceFork, otherTypesAreLeftOut)
{
    QByteArray fork = resourceFork({{1001, "4"}});
    // QByteArray::replace swaps every "TEXT" in the fork, so the one resource is filed under
    // another type and a TEXT query finds nothing.
    fork.replace("TEXT", "styl");
    const auto texts = ResourceFork::resourcesOfType(fork, "TEXT");
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->empty());
}

// Every damage gives a reason and no value, never a read beyond the end.
TEST(ResourceFork, damagedCompanionsAreRefusedWithAReason)
{
    const QByteArray good = companion({{1001, "4"}, {1003, "T"}});
    // Where the fork begins inside `good`; the fork-relative cases below patch bytes at forkStart
    // + 4, + 8 and + 12.
    const qsizetype forkStart = 26 + 2 * 12 + 32;
    auto patched = [&good](qsizetype at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header cut", good.left(20)},
        {"wrong magic", patched(0, QByteArray("\x00\x05\x16\x00", 4))},
        {"unknown version", patched(4, QByteArray("\x00\x03\x00\x00", 4))},
        {"entry table past the end", patched(24, QByteArray("\xFF\xFF", 2))},
        {"fork entry past the end", patched(26 + 12 + 8, QByteArray("\x7F\xFF\xFF\xFF", 4))},
        {"fork offset wraps", patched(26 + 12 + 4, QByteArray("\xFF\xFF\xFF\xF0", 4))},
        {"fork cut short", good.left(forkStart + 10)},
        {"map offset past the fork", patched(forkStart + 4, QByteArray("\x00\x10\x00\x00", 4))},
        {"data length past the fork", patched(forkStart + 8, QByteArray("\x7F\x00\x00\x00", 4))},
        {"map too short", patched(forkStart + 12, QByteArray("\x00\x00\x00\x04", 4))},
        {"map cut at the end", good.left(good.size() - 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto fork = ResourceFork::forkOfAppleDouble(c.bytes, &error);
        // Damage to the companion's own layout is caught by forkOfAppleDouble, and damage inside
        // the fork only by resourcesOfType. Either stage may refuse, but each must give a reason.
        if (!fork) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        const auto texts = ResourceFork::resourcesOfType(*fork, "TEXT", &error);
        EXPECT_FALSE(texts);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ResourceFork, referencesPointingOutsideTheDataAreRefused)
{
    QByteArray fork = resourceFork({{1001, "4"}});
    // The one reference's data offset (3 bytes) lies 5 bytes into it.
    const qsizetype mapStart = 256 + 4 + 1;
    const qsizetype reference = mapStart + 28 + 2 + 8;
    struct Case
    {
        const char *what;
        qsizetype at;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"data offset past the data", reference + 5, QByteArray("\x00\x00\x40", 3)},
        {"resource length past the data", 256, QByteArray("\x00\x00\x00\x09", 4)},
        {"reference list past the map", mapStart + 28 + 2 + 6, QByteArray("\x0F\xFF", 2)},
        {"type list past the map", mapStart + 24, QByteArray("\x0F\xFF", 2)},
        {"too many types", mapStart + 28, QByteArray("\x00\x40", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = fork;
        b.replace(c.at, c.bytes.size(), c.bytes);
        QString error;
        EXPECT_FALSE(ResourceFork::resourcesOfType(b, "TEXT", &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
