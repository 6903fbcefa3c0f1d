/*
 * Tests the twelve-colour set format and the folder store built on it. encodeColorSet and
 * decodeColorSet turn a ColorSet into a fixed byte layout and back, checked against golden bytes
 * and against damaged input. applyColorSet copies a decoded set into Settings, with fallbacks for
 * zeroed THC and TWC members. ColorSetStore keeps one file per set in a folder under the data
 * root, named after the set, and lists, saves, loads and removes only names that
 * isValidColorSetName accepts. Loading a damaged file keeps its bytes aside in Data through
 * DamagedFile and queues one notice, which takeNotices drains.
 */
#include "app/settings.h"
#include "colours/colour_set_file.h"
#include "platform/damaged_file.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// "01 春" exactly as the diary has always written it: 36 big-endian doubles.
const QByteArray kSpringBytes = QByteArray::fromHex(
    "00000000000000003fe00000000000003fec9ba5e353f7cf000000000000000000000000000000003fefdf3b645a1cac"
    "00000000000000003fd15810624dd2f23fefdf3b645a1cac00000000000000003fdc9ba5e353f7cf3fec9ba5e353f7cf"
    "3f916872b020c49c3fd3126e978d4fdf3fec9ba5e353f7cf3fec10624dd2f1aa3fd0d4fdf3b645a23fec9ba5e353f7cf"
    "00000000000000003fd3126e978d4fdf3fec9ba5e353f7cf00000000000000003fe00000000000003fec9ba5e353f7cf"
    "3faba5e353f7ced93ff00000000000003fdc5a1cac08312700000000000000003fd96872b020c49c3fefdf3b645a1cac"
    "000000000000000000000000000000003fefdf3b645a1cac00000000000000003fe00000000000003fec9ba5e353f7cf");

// Gives every member its own hue (0.01, 0.02, …) at saturation 0.5 and value 0.9, so no member is
// black or zero and a swapped or shifted member shows up as a mismatch.
ColorSet distinctSet()
{
    ColorSet set;
    for (std::size_t i = 0; i < set.size(); ++i)
        set[i] = {0.01 * double(i + 1), 0.5, 0.9};
    return set;
}

} // namespace

// Encoding the first built-in set must give kSpringBytes byte for byte, so the writer keeps
// exactly that layout.
TEST(ColorSetFile, encode_builtInSpring_matchesGoldenBytes)
{
    EXPECT_EQ(encodeColorSet(builtInColorSets()[0].colours), kSpringBytes);
}

TEST(ColorSetFile, decode_goldenBytes_givesTheTable)
{
    // Decoding reads members by index; members 8 and 11 are spot checks that the table order
    // holds.
    const auto set = decodeColorSet(kSpringBytes);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ((*set)[8], (HsvColor{0.054, 1, 0.443})); // BMC
    EXPECT_EQ((*set)[11], (HsvColor{0, 0.5, 0.894}));  // TWC
}

// Because a stored all-zero THC or TWC is replaced on apply (next test), black is written as value
// 0.05 so it reads back as itself and not as the fallback.
TEST(ColorSetFile, encode_pureBlack_isStoredAsVeryDarkGrey)
{
    ColorSet set = distinctSet();
    set[10] = {}; // THC black
    const auto back = decodeColorSet(encodeColorSet(set));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[10], (HsvColor{0, 0, 0.05}));

    // A fresh Settings, so the THC seen after applying can only have come from the set.
    Settings s;
    applyColorSet(s, *back);
    EXPECT_EQ(s.THC, (HsvColor{0, 0, 0.05})); // taken as stored, not replaced
}

// Only a zeroed THC or TWC in the file is replaced, and only by members of the same file, not by
// anything already in Settings.
TEST(ColorSetFile, apply_zeroTHCAndTWC_takeTFCAndTxtColorOfTheSameFile)
{
    ColorSet set = distinctSet();
    set[10] = {};
    set[11] = {};
    QByteArray bytes = encodeColorSet(set);
    // encodeColorSet never writes these zeros (black becomes dark grey), so they are put into the
    // bytes directly: offset 240 is 10 members of 24 bytes, and 48 bytes cover indices 10 and 11.
    bytes.replace(240, 48, QByteArray(48, '\0')); // members 11 and 12 as three zeros
    const auto read = decodeColorSet(bytes);
    ASSERT_TRUE(read);
    Settings s;
    applyColorSet(s, *read);
    // THC takes member 1 and TWC member 0; other members, such as DateSelColor at 9, go over as
    // read.
    EXPECT_EQ(s.THC, set[1]);
    EXPECT_EQ(s.TWC, set[0]);
    EXPECT_EQ(colorSetOf(s)[0], set[0]);
    EXPECT_EQ(s.DateSelColor, set[9]);
}

TEST(ColorSetFile, decode_damagedFiles_giveNothing)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    QByteArray nan = kSpringBytes;
    // Offset 8 is the second double of member 0; a quiet NaN there makes the whole decode fail,
    // not only that member.
    nan.replace(8, 8, QByteArray::fromHex("7ff8000000000000"));
    // The full file is 288 bytes, 36 doubles of 8; 240 stops after ten whole members and 287 is
    // one byte short, and both are refused like empty input.
    const Case cases[] = {
        {"empty", {}},
        {"cut after member 10", kSpringBytes.left(240)},
        {"one byte short", kSpringBytes.left(287)},
        {"not a number", nan},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(decodeColorSet(c.bytes).has_value()) << c.what;
}

// A name must be one path component, not empty, not "." or "..", not starting with a dot, and at
// most 255 bytes in UTF-8: 256 ASCII letters fail, while 85 three-byte characters, 255 bytes,
// pass.
TEST(ColorSetFile, validNames_areSingleFileNameComponents)
{
    struct Case
    {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {u"01 春"_s, true},
        {u"hcashcs"_s, true},
        {u""_s, false},
        {u"."_s, false},
        {u".."_s, false},
        {u".hidden"_s, false},
        {u"a/b"_s, false},
        {u"../x"_s, false},
        {QString(256, u'a'), false},
        {QString(85, u'春'), true}, // 255 bytes
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidColorSetName(c.name), c.valid) << c.name.toStdString();
}

// ensureFolder creates the Colorset folder when it is missing and writes each built-in set, listed
// in this order; each file is kColorSetFileSize bytes and loads back to its table.
TEST(ColorSetStore, ensureFolder_missing_writesTheSixBuiltInSetsInOrder)
{
    TempHome home;
    const QString data = home.dataRoot() + u"/Data"_s;
    ASSERT_TRUE(QDir().mkpath(data));
    ColorSetStore store(data);
    ASSERT_TRUE(store.ensureFolder());
    EXPECT_EQ(store.names(), (QStringList{u"01 春"_s, u"02 夏その１"_s, u"03 夏その２"_s, u"04 秋"_s,
                                          u"05 冬その１"_s, u"06 冬その２"_s}));
    for (const BuiltInColorSet &set : builtInColorSets()) {
        const QString name = QString::fromUtf16(set.name);
        EXPECT_EQ(QFileInfo(store.folder() + u'/' + name).size(), kColorSetFileSize);
        EXPECT_EQ(store.load(name), set.colours);
    }
}

// An existing folder, even an empty one, gets no built-in sets: only a missing folder is filled.
TEST(ColorSetStore, ensureFolder_existingEmptyFolder_writesNothing)
{
    TempHome home;
    const QString data = home.dataRoot() + u"/Data"_s;
    ASSERT_TRUE(QDir().mkpath(data + u"/Colorset"_s));
    ColorSetStore store(data);
    EXPECT_TRUE(store.ensureFolder());
    EXPECT_TRUE(store.names().isEmpty());
}

// names() comes back sorted ("a" before "b" although "b" was saved first) and leaves out
// subfolders, dot files and symbolic links; load and remove refuse the link and the subfolder too,
// so the subfolder survives.
TEST(ColorSetStore, names_listOnlyVisibleRegularFiles)
{
    TempHome home;
    const QString data = home.dataRoot() + u"/Data"_s;
    ColorSetStore store(data);
    ASSERT_TRUE(QDir().mkpath(store.folder() + u"/sub"_s));
    ASSERT_TRUE(store.save(u"b"_s, distinctSet()));
    ASSERT_TRUE(store.save(u"a"_s, distinctSet()));
    QFile hidden(store.folder() + u"/.DS"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    ASSERT_TRUE(QFile::link(store.folder() + u"/a"_s, store.folder() + u"/link"_s));
    EXPECT_EQ(store.names(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_FALSE(store.load(u"link"_s));
    EXPECT_FALSE(store.remove(u"link"_s));
    EXPECT_FALSE(store.remove(u"sub"_s));
    EXPECT_TRUE(QFileInfo(store.folder() + u"/sub"_s).isDir());
}

// Saving over a 1000-byte file leaves exactly the set's bytes, nothing of the old content
// trailing; a name that climbs out of the folder is refused before anything is written.
TEST(ColorSetStore, save_replacesWholeFile_andRefusesBadNames)
{
    TempHome home;
    ColorSetStore store(home.dataRoot() + u"/Data"_s);
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    QFile big(store.folder() + u"/x"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(1000, 'z'));
    big.close();
    ASSERT_TRUE(store.save(u"x"_s, distinctSet()));
    EXPECT_EQ(QFileInfo(store.folder() + u"/x"_s).size(), kColorSetFileSize);
    EXPECT_EQ(store.load(u"x"_s), distinctSet());
    EXPECT_FALSE(store.save(u"../escape"_s, distinctSet()));
    EXPECT_FALSE(QFileInfo::exists(store.folder() + u"/../escape"_s));
}

// Names of 242 to 255 bytes passed the check but could not be saved: the
// writer's temporary name was the set's name plus 14 bytes.
TEST(ColorSetStore, everyNameTheCheckAccepts_savesAndLoadsBack)
{
    TempHome home;
    ColorSetStore store(home.dataRoot() + u"/Data"_s);
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    // "abc" plus 63 four-byte characters is 3 + 252 = 255 bytes, the most the check takes.
    const QString names[] = {
        QString(255, u'a'),
        QString(242, u'b'),
        QString(85, u'春'),          // 255 bytes, three to a character
        u"x"_s + QString(84, u'夏'), // 253 bytes
        u"abc"_s + QString::fromUcs4(std::u32string(63, U'\U0001F338').data(), 63), // four to a character
        u"名前 with spaces"_s,
    };
    // Each accepted name is saved, read back and listed; the trace prints its UTF-8 byte length,
    // which is what the limit counts.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toUtf8().size());
        ASSERT_TRUE(isValidColorSetName(name));
        const auto saved = store.save(name, distinctSet());
        EXPECT_TRUE(saved.ok) << saved.reason.toStdString();
        EXPECT_EQ(store.load(name), distinctSet());
        EXPECT_TRUE(store.names().contains(name));
    }
    // Just past the limit: 256 bytes of ASCII, and 255 bytes plus one.
    EXPECT_FALSE(isValidColorSetName(QString(256, u'a')));
    EXPECT_FALSE(isValidColorSetName(QString(85, u'春') + u"a"_s));
}

TEST(ColorSetStore, load_damagedFile_givesNothing_andLeavesTheFile)
{
    TempHome home;
    ColorSetStore store(home.dataRoot() + u"/Data"_s);
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    QFile cut(store.folder() + u"/cut"_s);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(kSpringBytes.left(100));
    cut.close();
    // Drains notices from earlier steps so the counts below see only this load's.
    DamagedFile::takeNotices();
    // The load gives nothing and leaves the 100-byte file in place; only a copy of it is made.
    EXPECT_FALSE(store.load(u"cut"_s));
    EXPECT_EQ(QFileInfo(store.folder() + u"/cut"_s).size(), 100);
    // Its bytes are kept in Data, once, and the user is to be told once.
    QFile aside(home.dataRoot() + u"/Data/"_s +
                DamagedFile::copyName(u"Colorset cut"_s, kSpringBytes.left(100)));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), kSpringBytes.left(100));
    EXPECT_EQ(DamagedFile::takeNotices().size(), 1);
    // Loading the same bytes again makes no second copy and no second notice.
    EXPECT_FALSE(store.load(u"cut"_s));
    EXPECT_TRUE(DamagedFile::takeNotices().isEmpty());
    // The copy is no set.
    EXPECT_EQ(store.names(), QStringList{u"cut"_s});
}

// A damaged set of the longest name is kept aside too: the copy's name is
// cut to what the system takes.
TEST(ColorSetStore, load_damagedSetOfTheLongestName_isKeptAside)
{
    TempHome home;
    ColorSetStore store(home.dataRoot() + u"/Data"_s);
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    const QString name = QString(85, u'春');
    QFile cut(store.folder() + u'/' + name);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(kSpringBytes.left(100));
    cut.close();
    DamagedFile::takeNotices();
    EXPECT_FALSE(store.load(name));
    // "Colorset " plus 85 three-byte characters is 9 + 255 = 264 bytes, over the 255 allowed, so
    // copyName must shorten it while isDamagedCopy still recognises the result.
    const QString copy = DamagedFile::copyName(u"Colorset "_s + name, kSpringBytes.left(100));
    EXPECT_LE(QFile::encodeName(copy).size(), 255);
    EXPECT_TRUE(DamagedFile::isDamagedCopy(copy));
    QFile aside(home.dataRoot() + u"/Data/"_s + copy);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), kSpringBytes.left(100));
    EXPECT_EQ(DamagedFile::takeNotices().size(), 1);
}
