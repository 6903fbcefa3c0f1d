/*
 * Checks the PHData rules file. HolidayRulesFile::encode and decode turn both rule tables into a
 * run of binary records, with each name in UTF-8 behind a length byte and the numbers held in 16
 * bits; read does the same from a QIODevice. SyukuKaki writes the file into a data folder, and
 * SyukuYomi reads it back and reports Loaded, Missing, Damaged or Unreadable. On every outcome but
 * Loaded, SyukuYomi leaves the rules and the file alone. OldSyukuHenkan converts a predecessor
 * file through a supplied text converter and writes the result in the current format.
 */
#include "holidays/holiday_rules_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray hex(const char *text)
{
    // Spaces in the text are removed before QByteArray::fromHex.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The first fixed-date and the first weekday row as the file stores them.
const QByteArray kNewYearRecord = hex("00 01 00 01 00 01 06 E5 85 83 E6 97 A5 07 BC 07 F7");
const QByteArray kComingOfAgeRecord =
    hex("00 02 00 01 06 E7 AC AC E4 BA 8C 06 E6 9C 88 E6 9B 9C 0C E6 88 90 E4 "
        "BA BA E3 81 AE E6 97 A5 07 D0 07 F7");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The built-in tables encode to 526 bytes, starting with the New Year record.
TEST(RulesFile, builtInRules_makeThe526ByteImage)
{
    const QByteArray bytes = HolidayRulesFile::encode(HolidayRules());
    ASSERT_EQ(bytes.size(), 526);
    EXPECT_EQ(bytes.left(17), kNewYearRecord);
    // The four weekday records (35 + 32 + 35 + 35 bytes) close the file.
    EXPECT_EQ(bytes.mid(526 - 137, 35), kComingOfAgeRecord);
}

// A default-built rules object is extended here, so both built-in tables and the added rules must
// come back in order. The added rules include 29 February and an empty name.
TEST(RulesFile, roundTrip_restoresBothTablesInOrder)
{
    HolidayRules rules;
    rules.PHDSet.append({2, 29, u"閏日"_s, 1950, 2039});
    rules.PHWSet.append({12, u"最終"_s, u"土曜"_s, u""_s, 2000, 2001});
    const auto back = HolidayRulesFile::decode(HolidayRulesFile::encode(rules));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rules);
}

TEST(RulesFile, emptyFile_holdsNoRules)
{
    const auto back = HolidayRulesFile::decode(QByteArray());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->PHDSet.isEmpty());
    EXPECT_TRUE(back->PHWSet.isEmpty());
    EXPECT_EQ(HolidayRulesFile::encode(*back), QByteArray());
}

TEST(RulesFile, weekdayRecordsOnly_leaveTheFixedDateTableEmpty)
{
    // Decoding starts from empty tables, not the built-ins, so a file of weekday records alone
    // gives an empty fixed-date table.
    const auto back = HolidayRulesFile::decode(kComingOfAgeRecord + kComingOfAgeRecord);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->PHDSet.isEmpty());
    ASSERT_EQ(back->PHWSet.size(), 2);
    EXPECT_EQ(back->PHWSet.at(0), (PHWRule{1, u"第二"_s, u"月曜"_s, u"成人の日"_s, 2000, 2039}));
}

// One bad record or a few stray bytes make decode refuse the whole file rather than keep the good
// records before it.
TEST(RulesFile, damagedFiles_areRefusedWhole)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"kind 0", hex("00 00") + kNewYearRecord.mid(2)},
        {"kind 3", hex("00 03") + kComingOfAgeRecord.mid(2)},
        {"kind -1 after a good record", kNewYearRecord + hex("FF FF 00 01")},
        {"one stray byte", hex("00")},
        {"one stray byte after a good record", kNewYearRecord + hex("00")},
        {"cut in the name", kNewYearRecord.left(10)},
        {"cut before the last year", kNewYearRecord.left(15)},
        {"cut weekday record", kComingOfAgeRecord.left(34)},
        {"length byte past the end", hex("00 01 00 01 00 01 FF E5 85 83")},
        {"good record, then a cut one", kNewYearRecord + kComingOfAgeRecord.left(20)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(HolidayRulesFile::decode(c.bytes)) << c.what;
}

// Only cuts at record boundaries decode, and re-encoding them gives the same prefix.
TEST(RulesFile, everyCutOfTheImage_isWholeRecordsOrRefused)
{
    const QByteArray image = HolidayRulesFile::encode(HolidayRules());
    int accepted = 0;
    for (qsizetype n = 0; n < image.size(); ++n) {
        const auto back = HolidayRulesFile::decode(image.left(n));
        if (back) {
            ++accepted;
            EXPECT_EQ(HolidayRulesFile::encode(*back), image.left(n)) << n;
        }
    }
    // The loop stops before the full length, so the 20 built-in records give the empty prefix plus
    // 19 interior boundaries.
    EXPECT_EQ(accepted, 20); // the empty file and the 19 record boundaries before the end
}

TEST(RulesFile, scrambledImages_neverReadPastTheirEnd)
{
    // Run under the address sanitizer this finds any read past the buffer.
    const QByteArray image = HolidayRulesFile::encode(HolidayRules());
    // A fixed seed makes this linear congruential sequence give the same 2000 rounds on every run.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 2000; ++round) {
        // Each round cuts the image to a random length and overwrites up to five random bytes.
        QByteArray bytes = image.left(next() % (image.size() + 1));
        for (int flips = next() % 6; flips > 0 && !bytes.isEmpty(); --flips)
            bytes[next() % bytes.size()] = static_cast<char>(next() >> 16);
        const QByteArray copy(bytes.constData(), bytes.size()); // exact-size allocation
        // Every record takes at least 11 bytes.
        if (const auto back = HolidayRulesFile::decode(copy)) {
            EXPECT_LE((back->PHDSet.size() + back->PHWSet.size()) * 11, copy.size());
        }
    }
}

// あ takes three bytes in UTF-8, so 85 of them fill the 255-byte limit exactly. 86 are cut back to
// 85 whole characters, and 300 ASCII letters are cut to 255.
TEST(RulesFile, nameOf255Bytes_survives_longerIsCutOnACharacterBoundary)
{
    HolidayRules rules = HolidayRules::empty();
    rules.PHDSet.append({1, 1, QString(85, u'あ'), 1950, 2039}); // 255 bytes
    rules.PHDSet.append({1, 2, QString(86, u'あ'), 1950, 2039}); // 258 bytes
    rules.PHDSet.append({1, 3, QString(300, u'a'), 1950, 2039});
    const auto back = HolidayRulesFile::decode(HolidayRulesFile::encode(rules));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PHDSet.at(0).name, QString(85, u'あ'));
    EXPECT_EQ(back->PHDSet.at(1).name, QString(85, u'あ'));
    EXPECT_EQ(back->PHDSet.at(2).name, QString(255, u'a'));
}

// Years are clamped to the signed 16-bit range of −32768 to 32767.
TEST(RulesFile, numbersOutside16Bits_areClamped)
{
    HolidayRules rules = HolidayRules::empty();
    rules.PHDSet.append({1, 1, u"x"_s, -70000, 70000});
    const auto back = HolidayRulesFile::decode(HolidayRulesFile::encode(rules));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PHDSet.at(0).firstYear, -32768);
    EXPECT_EQ(back->PHDSet.at(0).lastYear, 32767);
}

// Gives up after a number of bytes, as a failing disk would.
class FailingDevice : public QIODevice
{
public:
    // Opens itself read-only so that it can be passed straight to read.
    FailingDevice(QByteArray bytes, qint64 failAfter) : m_bytes(std::move(bytes)), m_failAfter(failAfter)
    {
        open(QIODevice::ReadOnly);
    }
    // Reports the full size, so a reader expects more bytes than it can get.
    qint64 size() const override { return m_bytes.size(); }

protected:
    // Once the position reaches m_failAfter, reading fails with −1; before that, a read is cut
    // short at m_failAfter. For example, 34 bytes with m_failAfter 17 give 17 bytes, and then an
    // error.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        if (at >= m_failAfter)
            return -1;
        const qint64 n = std::min({maxSize, m_failAfter - at, qint64(m_bytes.size()) - at});
        memcpy(data, m_bytes.constData() + at, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAfter;
};

TEST(RulesFile, deviceFailingMidway_isNoFile)
{
    const QByteArray image = kNewYearRecord + kNewYearRecord;
    // Even at a record boundary, a read error makes read refuse the data; it is not treated as the
    // end of the file.
    FailingDevice device(image, 17); // stops exactly at a record boundary
    EXPECT_FALSE(HolidayRulesFile::read(device));

    QBuffer whole;
    whole.setData(image);
    whole.open(QIODevice::ReadOnly);
    const auto back = HolidayRulesFile::read(whole);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PHDSet.size(), 2);
}

// Stands in for the Shift-JIS converter: knows the two characters of "元日".
QString fakeShiftJis(QByteArrayView bytes)
{
    if (bytes == QByteArrayView("\x8C\xB3\x93\xFA"))
        return u"元日"_s;
    return QString::fromLatin1(bytes);
}

class RulesFileOnDisk : public ::testing::Test
{
protected:
    // The temporary folder and everything written into it are removed when the test ends.
    QTemporaryDir dir;
    QString dataFolder() const { return dir.path(); }
    QString rulesPath() const { return dir.filePath(u"PHData"_s); }
};

TEST_F(RulesFileOnDisk, writeThenRead_givesTheSameRules)
{
    HolidayRules rules;
    rules.PHDSet.removeFirst();
    // The file is written from the built-in rules without the New Year rule.
    ASSERT_TRUE(SyukuKaki(rules, dataFolder()));
    EXPECT_EQ(readFile(rulesPath()).size(), 526 - 17);

    HolidayRules loaded;
    EXPECT_EQ(SyukuYomi(loaded, dataFolder()), RulesFileOutcome::Loaded);
    EXPECT_EQ(loaded, rules);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PHData"_s});
}

TEST_F(RulesFileOnDisk, missingFile_keepsTheRulesInForce)
{
    HolidayRules rules = HolidayRules::empty();
    rules.PHDSet.append({8, 8, u"私の日"_s, 1950, 2039});
    const HolidayRules before = rules;
    // A missing file is not an empty rule set: the rules passed in stay in force.
    EXPECT_EQ(SyukuYomi(rules, dataFolder()), RulesFileOutcome::Missing);
    EXPECT_EQ(rules, before);
}

TEST_F(RulesFileOnDisk, emptyFile_leavesNoRulesInForce)
{
    writeFile(rulesPath(), QByteArray());
    HolidayRules rules;
    EXPECT_EQ(SyukuYomi(rules, dataFolder()), RulesFileOutcome::Loaded);
    EXPECT_TRUE(rules.PHDSet.isEmpty());
    EXPECT_TRUE(rules.PHWSet.isEmpty());
    // Even with the equinox switch on, an empty file leaves 1 January 2000 without a holiday.
    EXPECT_EQ(rules.PHCheck(Date::fromYmd(2000, 1, 1), u"0119502039"), QString());
}

TEST_F(RulesFileOnDisk, damagedFile_keepsTheRulesAndTheFile)
{
    const QByteArray damaged = kNewYearRecord + hex("00 03 00 01");
    writeFile(rulesPath(), damaged);
    HolidayRules rules;
    // On a damaged file the built-in rules stay in force, and the file keeps its bytes.
    EXPECT_EQ(SyukuYomi(rules, dataFolder()), RulesFileOutcome::Damaged);
    EXPECT_EQ(rules, HolidayRules());
    EXPECT_EQ(readFile(rulesPath()), damaged);
}

TEST_F(RulesFileOnDisk, folderInPlaceOfTheFile_isUnreadable)
{
    ASSERT_TRUE(QDir(dataFolder()).mkdir(u"PHData"_s));
    HolidayRules rules;
    // A folder at the file's path gives Unreadable, and the rules stay as they were.
    EXPECT_EQ(SyukuYomi(rules, dataFolder()), RulesFileOutcome::Unreadable);
    EXPECT_EQ(rules, HolidayRules());
}

TEST_F(RulesFileOnDisk, writeIntoAMissingFolder_failsAndSaysWhy)
{
    QString error;
    EXPECT_FALSE(SyukuKaki(HolidayRules(), dir.filePath(u"nowhere"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RulesFileOnDisk, linkInPlaceOfTheFile_isReplacedNotFollowed)
{
    const QString outside = dir.filePath(u"outside"_s);
    writeFile(outside, "keep");
    // A link to another file stands at the rules path. The write must put a regular file there and
    // leave the link's target unchanged.
    ASSERT_TRUE(QFile::link(outside, rulesPath()));
    ASSERT_TRUE(SyukuKaki(HolidayRules(), dataFolder()));
    EXPECT_EQ(readFile(outside), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(rulesPath()).isSymLink());
    EXPECT_EQ(readFile(rulesPath()).size(), 526);
}

TEST_F(RulesFileOnDisk, predecessorFile_isConvertedAndWrittenAsUtf8)
{
    QTemporaryDir old;
    const QString oldFile = old.filePath(u"PHData"_s);
    // 元日 in Shift-JIS: 4 bytes behind length byte 4.
    writeFile(oldFile, hex("00 01 00 01 00 01 04 8C B3 93 FA 07 BC 07 F7"));
    HolidayRules rules;
    // The name is converted through the supplied function, and the written file must equal the
    // current-format New Year record.
    EXPECT_EQ(OldSyukuHenkan(rules, oldFile, dataFolder(), fakeShiftJis), RulesFileOutcome::Loaded);
    ASSERT_EQ(rules.PHDSet.size(), 1);
    EXPECT_EQ(rules.PHDSet.at(0).name, u"元日"_s);
    EXPECT_TRUE(rules.PHWSet.isEmpty());
    EXPECT_EQ(readFile(rulesPath()), kNewYearRecord);
}

TEST_F(RulesFileOnDisk, predecessorFileMissingOrDamaged_changesNothing)
{
    HolidayRules rules;
    // An empty path and an absent file both count as Missing.
    EXPECT_EQ(OldSyukuHenkan(rules, QString(), dataFolder(), fakeShiftJis), RulesFileOutcome::Missing);
    EXPECT_EQ(OldSyukuHenkan(rules, dir.filePath(u"absent"_s), dataFolder(), fakeShiftJis),
              RulesFileOutcome::Missing);
    QTemporaryDir old;
    // These four bytes are too short to be a whole record, so the file counts as Damaged.
    writeFile(old.filePath(u"PHData"_s), hex("00 01 00 01"));
    EXPECT_EQ(OldSyukuHenkan(rules, old.filePath(u"PHData"_s), dataFolder(), fakeShiftJis),
              RulesFileOutcome::Damaged);
    // No outcome here changes the rules or writes a rules file.
    EXPECT_EQ(rules, HolidayRules());
    EXPECT_FALSE(QFile::exists(rulesPath()));
}

} // namespace
