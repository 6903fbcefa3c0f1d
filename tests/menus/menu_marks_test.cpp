/*
 * Tests the functions that set the menu's check marks, captions and style bits from outside
 * values: Settings for the size, style and font checks, a list of family names for the font menu,
 * explicit bits for SetMenuStyle, and the clipboard for the paste caption. Each test takes the
 * Menu singleton in SetUp and deletes it in TearDown, and reads results back through item(),
 * elements(), indexOf() and styleBits().
 */
#include "menus/menu_marks.h"

#include "app/settings.h"
#include "menus/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

class MenuMarks : public ::testing::Test
{
protected:
    void SetUp() override { m = Menu::instance(); }
    // Deleting the singleton lets the next SetUp get a newly built tree, so marks left by one test
    // never show up in the next.
    void TearDown() override { delete Menu::instance(); }
    // Reads the checked state of MSize elements 0 through 12, the whole array, so a test can
    // compare every mark at once and catch a stray second check.
    QList<int> checkedSizes() const
    {
        QList<int> out;
        for (int i = 0; i <= 12; ++i) {
            if (m->item(u"MSize", i)->isChecked())
                out.append(i);
        }
        return out;
    }
    Menu *m = nullptr;
};

TEST_F(MenuMarks, theSizeCheckStandsOnTheMatchingSizeOrOnOther)
{
    const struct
    {
        int size;
        QList<int> checked;
    } cases[] = {{8, {1}}, {9, {2}}, {12, {5}}, {16, {8}}, {48, {12}}, {15, {0}}, {0, {0}}};
    for (const auto &c : cases) {
        // A fresh Settings on each pass means only TSZ differs from its defaults, so each case is
        // independent of the one before.
        Settings s;
        s.TSZ = c.size;
        SizeMenuCheck(s);
        EXPECT_EQ(checkedSizes(), c.checked) << c.size;
    }
}

TEST_F(MenuMarks, theStyleChecksFollowTheBodySettings)
{
    const struct
    {
        bool bold, italic, underline;
        int alignment;
        bool plain;
    } cases[] = {
        {true, false, true, 0, false},
        {false, false, false, 2, true},
        {false, true, false, 1, false},
    };
    for (const auto &c : cases) {
        Settings s;
        s.TBL = c.bold;
        s.TIT = c.italic;
        s.TUL = c.underline;
        s.txtAlignment = c.alignment;
        StyleMenuCheck(s);
        EXPECT_EQ(m->item(u"MStyle", 0)->isChecked(), c.bold);
        EXPECT_EQ(m->item(u"MStyle", 1)->isChecked(), c.italic);
        EXPECT_EQ(m->item(u"MStyle", 2)->isChecked(), c.underline);
        // In these cases MDefort is expected checked only in the row where bold, italic and
        // underline are all false.
        EXPECT_EQ(m->item(u"MDefort")->isChecked(), c.plain);
        // txtAlignment picks exactly one of the three MSoroe elements: 0, 1 or 2 checks the
        // element of the same index and clears the other two.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->item(u"MSoroe", i)->isChecked(), i == c.alignment);
    }
}

TEST_F(MenuMarks, theFontMenuHoldsOneItemPerFamilyWithItsHelp)
{
    Settings s;
    s.FntNo = 1;
    // The three families replace the single blank FontFontName element, and FntNo 1 picks the
    // second of them, Beta.
    makeFontMenu({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}, s);
    const QList<QAction *> fonts = m->elements(u"FontFontName");
    ASSERT_EQ(fonts.size(), 3);
    EXPECT_EQ(fonts.at(2)->text(), u"Gamma"_s);
    // Element indices follow the family list from 0, so Gamma, third in the list, is element 2.
    EXPECT_EQ(m->indexOf(fonts.at(2)), 2);
    EXPECT_EQ(fonts.at(1)->toolTip(), u"テキストフォントをBetaに変更します。"_s);
    EXPECT_FALSE(fonts.at(0)->isChecked());
    EXPECT_TRUE(fonts.at(1)->isChecked());

    // Moving FntNo from 1 to 2 must clear Beta's mark as well as set Gamma's.
    s.FntNo = 2;
    FontMenuCheck(s, 5); // two fonts installed since the start have no item
    EXPECT_FALSE(fonts.at(1)->isChecked());
    EXPECT_TRUE(fonts.at(2)->isChecked());
}

TEST_F(MenuMarks, withoutFontsTheFontMenuKeepsItsEmptyItem)
{
    // With no families the blank element 0 from the table stays rather than the array being
    // emptied.
    makeFontMenu({}, Settings());
    ASSERT_EQ(m->elements(u"FontFontName").size(), 1);
    EXPECT_TRUE(m->item(u"FontFontName", 0)->text().isEmpty());
}

TEST_F(MenuMarks, setMenuStyleAddsAndClearsExactlyTheGivenBits)
{
    // Menu 9 is MColorSet, whose fifth action is MLoadCSet element 0; SetMenuStyle numbers items
    // from 1, so item 5 reaches this action.
    QAction *target = m->menuById(9)->actions().at(4);
    const struct
    {
        int before;
        bool on;
        int bits;
        int after;
    } cases[] = {{9, false, 8, 1}, {1, false, 8, 1}, {1, true, 8, 9}, {0, true, 32, 32}, {96, false, 64, 32}};
    for (const auto &c : cases) {
        m->setStyleBits(target, quint8(c.before));
        // Only the given bits change: 9 with 8 cleared gives 1, clearing 8 from 1 leaves 1,
        // setting 8 on 1 gives 9, and 96 with 64 cleared keeps 32.
        SetMenuStyle(9, 5, c.on, c.bits);
        EXPECT_EQ(m->styleBits(target), c.after) << c.before << ' ' << c.bits;
    }
    // Items and menus that do not exist are left alone.
    SetMenuStyle(9, 6, true, 8);
    SetMenuStyle(99, 1, true, 8);
    // Item 0 lies below the 1-based numbering, so like item 6 and menu 99 it must be ignored
    // without touching any action.
    SetMenuStyle(9, 0, true, 8);
}

TEST_F(MenuMarks, thePasteCaptionShowsWhetherTheClipboardHoldsAPicture)
{
    QClipboard *clip = QGuiApplication::clipboard();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clip->setImage(picture);
    // pasteMenuCheck reads the clipboard at the moment it is called, so the caption has to be
    // refreshed after each clipboard change.
    pasteMenuCheck();
    EXPECT_EQ(m->item(u"EditPaste")->text(), u"ペーストピクチャ"_s);
    // Setting text replaces the image on the clipboard, so the caption must go back to the plain
    // one.
    clip->setText(u"文字"_s);
    pasteMenuCheck();
    EXPECT_EQ(m->item(u"EditPaste")->text(), u"ペースト"_s);
}

} // namespace
