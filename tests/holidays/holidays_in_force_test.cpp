/*
 * Exercises the holiday rules held for the whole process. The free functions PHCheck and
 * headerHolidays read holidayRules() together with the App's HSS option. SyukuKaki writes a rule
 * set to PHData in the data folder, SyukuYomi reads it back, and OldSyukuHenkan converts an older
 * Shift-JIS rules file into the current one. The fixture resets holidayRules() before and after
 * each test so that no test inherits another's rules.
 */
#include "app/app.h"
#include "holidays/holidays_in_force.h"
#include "program/wiring.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT inside a void helper ends only the helper; the caller goes on with the file
    // possibly unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a missing file compares like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RulesInForce : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rules are shared by every test, so they are reset both here and in TearDown.
        holidayRules() = HolidayRules();
        app.HSS = u"0119502039"_s;
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
    }
    void TearDown() override
    {
        holidayRules() = HolidayRules();
        // Clears the window factory the start-up test installs, because its lambda captures that
        // test's locals.
        App::setDiaryWindow(nullptr);
    }
    QString dataFolder() const { return QDir(home.dataRoot()).filePath(u"Data"_s); }

    TempHome home;
    App app;
};

TEST_F(RulesInForce, lookupReadsTheApplicationsEquinoxOptionAtEveryCall)
{
    const Date vernal = Date::fromYmd(2025, 3, 20);
    EXPECT_EQ(PHCheck(vernal), u"春分の日"_s);
    app.HSS = u"0019502039"_s;
    // The answer changes with app.HSS alone, so the option is read on each call and not kept.
    EXPECT_EQ(PHCheck(vernal), QString());
    EXPECT_EQ(headerHolidays(Date::fromYmd(2006, 1, 2)), u"振替休日"_s);
}

TEST_F(RulesInForce, startUp_putsTheUsersRulesInForceBeforeTheDiaryWindowShows)
{
    HolidayRules mine = HolidayRules::empty();
    mine.PHDSet.append({7, 7, u"七夕"_s, 1950, 2039});
    ASSERT_TRUE(SyukuKaki(mine, dataFolder()));

    QString seenWhenShown;
    QWidget window;
    wireProgram();
    // The factory runs when Open shows the diary window and records what PHCheck gives at that
    // moment. The user's rule names July 7 and January 1 gives nothing, so the built-in tables
    // were already replaced.
    App::setDiaryWindow([&]() -> QWidget * {
        seenWhenShown = PHCheck(Date::fromYmd(2020, 7, 7)) + u"|"_s + PHCheck(Date::fromYmd(2020, 1, 1));
        return &window;
    });
    app.Open();
    EXPECT_EQ(seenWhenShown, u"七夕|"_s);
}

TEST_F(RulesInForce, startUpWithADamagedFile_keepsTheBuiltInRulesAndTheFile)
{
    const QByteArray damaged = QByteArray::fromHex("0001000100");
    writeFile(QDir(dataFolder()).filePath(u"PHData"_s), damaged);
    // A damaged file leaves the default rules in force and its bytes unchanged on disk.
    EXPECT_EQ(SyukuYomi(dataFolder()), RulesFileOutcome::Damaged);
    EXPECT_EQ(holidayRules(), HolidayRules());
    EXPECT_EQ(readFile(QDir(dataFolder()).filePath(u"PHData"_s)), damaged);
}

TEST_F(RulesInForce, predecessorsShiftJisRules_becomeUtf8)
{
    QTemporaryDir old;
    const QString oldFile = old.filePath(u"PHData"_s);
    // 元日 in Shift-JIS behind length byte 4, then a weekday rule.
    writeFile(oldFile, QByteArray::fromHex("000100010001048CB393FA07BC07F7"
                                           "000200010491E693F1048C8E976A0890AC906C82CC93FA07D007F7"));
    // The old file is read from its own folder; the converted rules are put in force and written
    // to the data folder.
    EXPECT_EQ(OldSyukuHenkan(oldFile, dataFolder()), RulesFileOutcome::Loaded);
    ASSERT_EQ(holidayRules().PHDSet.size(), 1);
    EXPECT_EQ(holidayRules().PHDSet.at(0).name, u"元日"_s);
    ASSERT_EQ(holidayRules().PHWSet.size(), 1);
    EXPECT_EQ(holidayRules().PHWSet.at(0), (PHWRule{1, u"第二"_s, u"月曜"_s, u"成人の日"_s, 2000, 2039}));
    const QByteArray written = readFile(QDir(dataFolder()).filePath(u"PHData"_s));
    // Only the first 17 bytes are compared, which hold the first date rule with its name now in
    // UTF-8.
    EXPECT_EQ(written.left(17), QByteArray::fromHex("00010001000106E58583E697A507BC07F7"));
    EXPECT_EQ(PHCheck(Date::fromYmd(2000, 1, 10)), u"成人の日"_s);
}

} // namespace
