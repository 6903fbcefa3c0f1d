/*
 * Tests the settings window's form logic without a window. loadSettingsForm turns stored Settings
 * into a SettingsForm of control values, and commitSettingsForm writes the form back into
 * Settings, returning the window title and any cut made to the page-turn range. Each test loads a
 * form, edits a copy and commits the copy against the loaded form, so the loaded form is the
 * baseline for what the user changed. A callback supplies the diary's item count when a range
 * needs it. Pure helpers cover the start-page codes, the black rule, birthday arrows and UTF-8
 * cutting.
 */
#include "settings/settings_form.h"

#include "app/prefs_codec.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Settings with a value in every field the window edits, several of them
// ones the window's controls cannot show as they are.
Settings oddSettings()
{
    Settings s;
    // A pg code with a date loads as StartPage::LastShown, whose own code is plain pg, so a commit
    // that rewrote the start page without an edit would lose the date.
    s.TWP = u"pg2006.11.30"_s;
    s.LMO = 2; // only 1 ticks the box
    s.CLO = 1;
    s.YCO = 0;
    s.CPO = true;
    s.TCR = true;
    s.TBC = {0, 0, 0}; // pure black, which the black rule would change
    s.TFC = {0.1, 0.2, 0.3};
    s.DateSelColor = {0.4, 0.5, 0.6};
    s.THC = {0.7, 0.8, 0.9};
    s.TWC = {0.15, 0.25, 0.35};
    s.BMC = {0.45, 0.55, 0.65};
    s.AbtnColor = {0.11, 0.12, 0.13};
    s.BBtnColor = {0.21, 0.22, 0.23};
    s.CBtnColor = {0.31, 0.32, 0.33};
    s.DBtnColor = {0.41, 0.42, 0.43};
    s.YajiColor = {0.51, 0.52, 0.53};
    s.UFC = {0.61, 0.62, 0.63};
    s.TWB = 1;
    s.BSimple = true; // the simple layout clears the extra-buttons box
    s.HLP = true;
    s.MBA = 3;
    s.MBB = 5;
    s.MBC = 6;
    s.MBD = 2;
    s.MBY = 4; // no row of the arrow-step menu
    s.UNM = u"山田"_s;
    s.UBM = 2;
    s.UBD = 31; // no calendar day, as a preferences file may hold
    s.UBT = 3;
    s.TTL = u"わたしの日記"_s;
    // 900 is above a year but is left untouched, so noCount checks that an unedited range never
    // makes the commit count the folder.
    s.PMekuriRange = 900;
    s.BPMekuriSitei = true;
    return s;
}

// The counter for commits whose range should not need the folder: any call fails the test.
qint32 noCount()
{
    ADD_FAILURE() << "the diary folder was counted";
    return 0;
}

TEST(SettingsForm, untouchedOk_changesNoSetting)
{
    const Settings before = oddSettings();
    Settings after = before;
    const SettingsForm loaded = loadSettingsForm(before, before.TTL);
    SettingsForm shown = loaded;
    // What the simple layout does to the screen is no edit of the user's.
    shown.MBtnsCheckBox = false;
    // Comparing the encoded preferences checks every field at once, including values the controls
    // cannot show, such as LMO 2 or day 31 of February, which must come back unchanged.
    const CommitOutcome out = commitSettingsForm(shown, loaded, after, noCount);
    EXPECT_EQ(PrefsCodec::encode(after), PrefsCodec::encode(before));
    EXPECT_EQ(out.windowTitle, before.TTL);
    EXPECT_FALSE(out.rangeLimitedTo);
}

// One control edit: a name for failure output, the change made to the form, and a check on the
// committed Settings.
struct EditCase
{
    const char *what;
    std::function<void(SettingsForm &)> edit;
    std::function<bool(const Settings &)> stored;
};

TEST(SettingsForm, everyEditedControl_reachesItsSetting)
{
    const EditCase cases[] = {
        {"MokujiCB", [](SettingsForm &f) { f.MokujiCB = true; },
         [](const Settings &s) { return s.LMO == 1; }},
        {"GekkanCB", [](SettingsForm &f) { f.GekkanCB = false; },
         [](const Settings &s) { return s.CLO == 0; }},
        {"NenkanCB", [](SettingsForm &f) { f.NenkanCB = true; },
         [](const Settings &s) { return s.YCO == 1; }},
        {"CPaleCB", [](SettingsForm &f) { f.CPaleCB = false; }, [](const Settings &s) { return !s.CPO; }},
        {"CursorCB", [](SettingsForm &f) { f.CursorCB = false; }, [](const Settings &s) { return !s.TCR; }},
        {"start page", [](SettingsForm &f) { f.startPage = StartPage::Tomorrow; },
         [](const Settings &s) { return s.TWP == u"go1"; }},
        {"Onamae", [](SettingsForm &f) { f.Onamae.clear(); },
         [](const Settings &s) { return s.UNM.isEmpty(); }},
        {"Tangetu", [](SettingsForm &f) { f.Tangetu = 12; }, [](const Settings &s) { return s.UBM == 12; }},
        {"Tanniti", [](SettingsForm &f) { f.Tanniti = 29; }, [](const Settings &s) { return s.UBD == 29; }},
        {"ChiPopupMenu", [](SettingsForm &f) { f.ChiPopupMenu = 0; },
         [](const Settings &s) { return s.UBT == 0; }},
        {"FavoriteColorField",
         [](SettingsForm &f) {
             f.FavoriteColorField = {0.9, 0.9, 0.9};
         },
         [](const Settings &s) {
             return s.UFC == HsvColor{0.9, 0.9, 0.9};
         }},
        {"Nikkimei", [](SettingsForm &f) { f.Nikkimei = u"旅日記"_s; },
         [](const Settings &s) { return s.TTL == u"旅日記"; }},
        {"BackColorField",
         [](SettingsForm &f) {
             f.BackColorField = {0.5, 0.5, 0.5};
         },
         [](const Settings &s) {
             return s.TBC == HsvColor{0.5, 0.5, 0.5};
         }},
        {"TextFieldColor",
         [](SettingsForm &f) {
             f.TextFieldColor = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.TFC == HsvColor{0, 0, 1};
         }},
        {"SelColorField",
         [](SettingsForm &f) {
             f.SelColorField = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.DateSelColor == HsvColor{0, 0, 1};
         }},
        {"hidukefieldcolor",
         [](SettingsForm &f) {
             f.hidukefieldcolor = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.THC == HsvColor{0, 0, 1};
         }},
        {"Wakucolor",
         [](SettingsForm &f) {
             f.Wakucolor = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.TWC == HsvColor{0, 0, 1};
         }},
        {"ShioriField",
         [](SettingsForm &f) {
             f.ShioriField = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.BMC == HsvColor{0, 0, 1};
         }},
        {"AClr",
         [](SettingsForm &f) {
             f.AClr = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.AbtnColor == HsvColor{0, 0, 1};
         }},
        {"BClr",
         [](SettingsForm &f) {
             f.BClr = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.BBtnColor == HsvColor{0, 0, 1};
         }},
        {"CClr",
         [](SettingsForm &f) {
             f.CClr = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.CBtnColor == HsvColor{0, 0, 1};
         }},
        {"yajiNakaBtn",
         [](SettingsForm &f) {
             f.yajiNakaBtn = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.DBtnColor == HsvColor{0, 0, 1};
         }},
        {"yajirusiBtn",
         [](SettingsForm &f) {
             f.yajirusiBtn = {0, 0, 1};
         },
         [](const Settings &s) {
             return s.YajiColor == HsvColor{0, 0, 1};
         }},
        {"HelpCB", [](SettingsForm &f) { f.HelpCB = false; }, [](const Settings &s) { return !s.HLP; }},
        {"PopupABtn", [](SettingsForm &f) { f.PopupABtn = 0; }, [](const Settings &s) { return s.MBA == 0; }},
        {"PopupBBtn", [](SettingsForm &f) { f.PopupBBtn = 1; }, [](const Settings &s) { return s.MBB == 1; }},
        {"PopupCBtn", [](SettingsForm &f) { f.PopupCBtn = 4; }, [](const Settings &s) { return s.MBC == 4; }},
        {"PopupDBtn", [](SettingsForm &f) { f.PopupDBtn = 6; }, [](const Settings &s) { return s.MBD == 6; }},
        {"PopupYaji", [](SettingsForm &f) { f.PopupYaji = 2; }, [](const Settings &s) { return s.MBY == 2; }},
        {"MBtnCheckBox", [](SettingsForm &f) { f.MBtnCheckBox = true; },
         [](const Settings &s) { return !s.BSimple; }},
        {"MekuriEF", [](SettingsForm &f) { f.MekuriEF = u"45"_s; },
         [](const Settings &s) { return s.PMekuriRange == 45; }},
        {"mekuriSiteiCB", [](SettingsForm &f) { f.mekuriSiteiCB = false; },
         [](const Settings &s) { return !s.BPMekuriSitei; }},
    };
    // Each case starts from the odd settings, so a predicate such as LMO == 1 can only hold if the
    // edit was written; the LMO was 2 before.
    for (const EditCase &c : cases) {
        const Settings before = oddSettings();
        const SettingsForm loaded = loadSettingsForm(before, before.TTL);
        SettingsForm edited = loaded;
        c.edit(edited);
        Settings after = before;
        commitSettingsForm(edited, loaded, after, [] { return 0; });
        EXPECT_TRUE(c.stored(after)) << c.what;
        Settings untouched = before;
        // Committing the loaded form against itself gives the untouched result, and the encodings
        // must differ, which proves the edit changed stored bytes.
        commitSettingsForm(loaded, loaded, untouched, [] { return 0; });
        EXPECT_NE(PrefsCodec::encode(after), PrefsCodec::encode(untouched)) << c.what;
    }
}

TEST(SettingsForm, startPageRule_selectsTheFirstMatchingButton)
{
    const struct
    {
        const char16_t *twp;
        StartPage page;
    } cases[] = {
        {u"pg2006.11.30", StartPage::LastShown},
        {u"pg", StartPage::LastShown},
        {u"bp", StartPage::First},
        {u"lp", StartPage::Last},
        {u"ze1", StartPage::Yesterday},
        {u"go1", StartPage::Tomorrow},
        {u"ze0", StartPage::Today},
        {u"ze5", StartPage::Today},
        {u"go10", StartPage::Today},
        {u"Ze0", StartPage::Today},
        {u"", StartPage::Today},
    };
    // Codes pg, with or without a date, bp, lp, ze1, go1 and ze0 pick their buttons; anything
    // else, such as ze5, go10, upper case Ze0 or an empty code, falls back to Today.
    for (const auto &c : cases)
        EXPECT_EQ(startPageOf(QString::fromUtf16(c.twp)), c.page) << QString::fromUtf16(c.twp).toStdString();
    // Each of the six pages survives a round trip through its code.
    for (StartPage p : {StartPage::Today, StartPage::Yesterday, StartPage::Tomorrow, StartPage::LastShown,
                        StartPage::First, StartPage::Last})
        EXPECT_EQ(startPageOf(twpOf(p)), p);
    EXPECT_EQ(twpOf(StartPage::LastShown), u"pg"_s);
    EXPECT_EQ(twpOf(StartPage::Today), u"ze0"_s);
}

TEST(SettingsForm, blackRule_liftsOnlyPureBlack)
{
    Settings s;
    s.TBC = {0.3, 0.3, 0.3};
    s.TFC = {0.3, 0.3, 0.3};
    const SettingsForm loaded = loadSettingsForm(s, u"t"_s);
    SettingsForm edited = loaded;
    // Only exact black is lifted: {0,0,0} is stored as value 0.05, while value 0.01 passes
    // through, and blackRule leaves a black with hue 0.5 as it is.
    edited.BackColorField = {0, 0, 0};
    edited.TextFieldColor = {0, 0, 0.01};
    commitSettingsForm(edited, loaded, s, noCount);
    EXPECT_EQ(s.TBC, (HsvColor{0, 0, 0.05}));
    EXPECT_EQ(s.TFC, (HsvColor{0, 0, 0.01}));
    EXPECT_EQ(blackRule({0.5, 0, 0}), (HsvColor{0.5, 0, 0}));
}

// Typed text is read as the number at its start, truncated: 12.7 gives 12, 1e2days 100, a bare 1e
// 1, " -7x" -7, full-width ４５ 45, and abc or +.5 give 0.
TEST(SettingsForm, pageTurnRange_isCutToTheItemsOfTheDiaryAboveAYear)
{
    const struct
    {
        const char16_t *typed;
        qint32 items;
        qint32 stored;
        bool limited;
    } cases[] = {
        {u"400", 120, 120, true}, {u"400", 500, 400, false}, {u"300", 120, 300, false},
        {u"365", 0, 365, false},  {u"366", 366, 366, false}, {u"12.7", 0, 12, false},
        {u"abc", 0, 0, false},    {u"45日", 0, 45, false},  {u" -7x", 0, -7, false},
        {u"1e2days", 0, 100, false}, {u"3.", 0, 3, false},   {u"1e", 0, 1, false},
        {u"400日", 500, 400, false}, {u"４５", 0, 45, false}, {u"+.5", 0, 0, false},
    };
    for (const auto &c : cases) {
        Settings s;
        s.PMekuriRange = 30;
        const SettingsForm loaded = loadSettingsForm(s, u"t"_s);
        SettingsForm edited = loaded;
        edited.MekuriEF = QString::fromUtf16(c.typed);
        int counted = 0;
        // Above 365 the counter is asked, and a smaller count replaces the typed value. For
        // example, 400 with 120 items stores 120 and reports 120, 400 with 500 items stores 400,
        // and 366 with exactly 366 items is not limited.
        const CommitOutcome out = commitSettingsForm(edited, loaded, s, [&] {
            ++counted;
            return c.items;
        });
        const std::string what = QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(s.PMekuriRange, c.stored) << what;
        EXPECT_EQ(out.rangeLimitedTo.has_value(), c.limited) << what;
        if (c.limited) {
            EXPECT_EQ(*out.rangeLimitedTo, c.items);
        }
        // The folder is counted only for a range above a year.
        EXPECT_EQ(counted > 0, s.PMekuriRange > 365 || c.limited) << what;
    }
}

// An empty diary name is stored as Diary in TTL, as well as returned for the window title, rather
// than kept empty.
TEST(SettingsForm, emptyTitle_meansDiaryEverywhere)
{
    Settings s;
    s.TTL = u"わたしの日記"_s;
    const SettingsForm loaded = loadSettingsForm(s, s.TTL);
    SettingsForm edited = loaded;
    edited.Nikkimei.clear();
    const CommitOutcome out = commitSettingsForm(edited, loaded, s, noCount);
    EXPECT_EQ(out.windowTitle, u"Diary"_s);
    EXPECT_EQ(s.TTL, u"Diary"_s);
}

// MBtnsCheckBox is the extra-buttons box and MBtnCheckBox the buttons layout. A saved TWB of 1
// ticks the box even while BSimple is set.
TEST(SettingsForm, extraButtons_surviveTheSimpleLayoutAndFollowTheBoxInTheButtonsLayout)
{
    Settings s;
    s.TWB = 1;
    s.BSimple = true;
    const SettingsForm loaded = loadSettingsForm(s, u"t"_s);
    EXPECT_TRUE(loaded.MBtnsCheckBox);
    SettingsForm simple = loaded;
    // The simple layout clearing the box is not taken as the user's edit, so TWB stays 1 after the
    // commit.
    simple.MBtnsCheckBox = false; // cleared by the simple layout
    commitSettingsForm(simple, loaded, s, noCount);
    EXPECT_EQ(s.TWB, 1);

    // Back to the buttons layout, the box left clear: the buttons go.
    SettingsForm buttons = simple;
    // Once the buttons layout is chosen, the still-clear box counts as the user's choice: TWB
    // becomes 0 and BSimple false.
    buttons.MBtnCheckBox = true;
    commitSettingsForm(buttons, loaded, s, noCount);
    EXPECT_EQ(s.TWB, 0);
    EXPECT_FALSE(s.BSimple);
}

// The upper arrow lowers a field by one and the lower arrow raises it. The month stays within 1 to
// 12, and the day is clamped to the month's length with February allowed 29. For example, 3/31
// month up gives 2/29, 8/31 month down gives 9/30, and 2/31 day up gives 30 clamped to 2/29.
TEST(SettingsForm, birthdayArrows_stepWithinTheMonth)
{
    const struct
    {
        BirthdayFields from;
        bool month;
        bool upper;
        BirthdayFields to;
    } cases[] = {
        {{1, 1}, true, true, {1, 1}},     {{12, 5}, true, false, {12, 5}},  {{3, 1}, false, true, {3, 1}},
        {{3, 31}, true, true, {2, 29}},   {{1, 31}, true, false, {2, 29}},  {{5, 31}, true, true, {4, 30}},
        {{8, 31}, true, false, {9, 30}},  {{2, 29}, false, false, {2, 29}}, {{4, 30}, false, false, {4, 30}},
        {{1, 30}, false, false, {1, 31}}, {{1, 31}, false, false, {1, 31}}, {{2, 31}, false, true, {2, 29}},
        {{7, 10}, false, true, {7, 9}},
    };
    for (const auto &c : cases) {
        const BirthdayFields got = stepBirthday(c.from, c.month, c.upper);
        EXPECT_EQ(got, c.to) << c.from.month << "/" << c.from.day << (c.month ? " month " : " day ")
                             << (c.upper ? "up" : "down");
    }
}

TEST(SettingsForm, namesAndTitles_areCutTo255BytesBetweenCharacters)
{
    // 日 is 3 bytes in UTF-8, so 255 bytes hold exactly 85 of them.
    const QString kanji(100, QChar(u'日')); // 300 bytes
    EXPECT_EQ(cutToUtf8Bytes(kanji, 255), QString(85, QChar(u'日')));
    // Each emoji is 4 bytes. With 130 bytes the first emoji would end at byte 131, so it is
    // dropped whole. With 131 bytes it fits, and no surrogate half is ever kept.
    const QString emoji = QString(127, u'a') + QString::fromUtf16(u"😀😀"); // 127 + 8 bytes
    EXPECT_EQ(cutToUtf8Bytes(emoji, 130), QString(127, u'a'));
    EXPECT_EQ(cutToUtf8Bytes(emoji, 131), QString(127, u'a') + QString::fromUtf16(u"😀"));

    Settings s;
    const SettingsForm loaded = loadSettingsForm(s, u"t"_s);
    SettingsForm edited = loaded;
    edited.Onamae = kanji;
    edited.Nikkimei = kanji;
    // The commit applies the 255-byte cut to both the name and the diary title.
    commitSettingsForm(edited, loaded, s, noCount);
    EXPECT_EQ(s.UNM.toUtf8().size(), 255);
    EXPECT_EQ(s.TTL.toUtf8().size(), 255);
}

} // namespace
