/*
 * Tests the colour palette window: its layout, how a click on a cell sets the chosen colour role
 * or, with Ctrl, edits the cell through a replaceable picker, its stacking as a tool window of the
 * diary window, size snapping, and its file in the data folder. selcolpalette makes the window on
 * first use, reading the file as it does; closing writes the shown cells and size back. A damaged
 * file is copied aside once with one notice and is not replaced by a close until a cell is edited.
 */
#include "app/app.h"
#include "app/ok_dialog.h"
#include "colours/palette_file.h"
#include "colours/palette_service.h"
#include "colours/palette_window.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/damaged_file.h"
#include "platform/qcolor_bridge.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Palette : public ::testing::Test
{
protected:
    void SetUp() override { app.GetFennelFolder(); }
    // Closes the palette, drops the picker hook and delivers deferred deletes so no window
    // outlives the test's App.
    void TearDown() override
    {
        if (SelColPalette::exists())
            selcolpalette()->close();
        SelColPalette::setColourPicker(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString paletteFile() { return app.GetDataFolder() + u"/colorpallette"_s; }
    void writePalette(const QByteArray &bytes)
    {
        QFile f(paletteFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TempHome home;
    App app;
};

// Every cell mid grey at 191 by 153, so values read from a file stand apart from the window's
// defaults.
PaletteFile grey()
{
    PaletteFile p;
    p.cells.fill({0, 0, 0.5});
    p.width = 191;
    p.height = 153;
    return p;
}

} // namespace

// Cells are 18 pixels on a 19-pixel pitch, 16 to a row from x 1 and y 20, below the popup: cell 15
// is at 1 + 15 × 19 = 286, cell 127 in row 7 at 20 + 7 × 19 = 153, and 18 pixels plus a 1-pixel
// edge give 305 by 172.
TEST_F(Palette, creation_layoutAndColoursWithoutAFile)
{
    SelColPalette *p = selcolpalette();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->size(), QSize(305, 172));
    EXPECT_EQ(p->windowTitle(), u"カラーパレット"_s);
    const struct
    {
        int index;
        QRect geometry;
    } cells[] = {{0, {1, 20, 18, 18}}, {15, {286, 20, 18, 18}}, {16, {1, 39, 18, 18}},
                 {17, {20, 39, 18, 18}}, {127, {286, 153, 18, 18}}};
    for (const auto &c : cells)
        EXPECT_EQ(p->cell(c.index)->geometry(), c.geometry) << c.index;
    EXPECT_EQ(toQColor(p->cellColour(0)).rgb(), QColor(0xFF8C19).rgb());
    EXPECT_EQ(toQColor(p->cellColour(12)).rgb(), QColor(0x3F1500).rgb());
    // Cells past the first row start white.
    EXPECT_EQ(p->cellColour(100), (HsvColor{0, 0, 1}));
    EXPECT_EQ(p->DorePopUp->text(), u"文字"_s);
    EXPECT_EQ(p->DorePopUp->geometry(), QRect(1, 1, 303, 18));
    // Making the window checks its menu item.
    EXPECT_TRUE(Menu::instance()->item(u"MCPlt")->isChecked());
}

// A stored position is used as it is, even beyond the left and top of the screen.
TEST_F(Palette, placement_storedPositionOrNeverPlaced)
{
    app.CPX = -20;
    app.CPY = -20;
    EXPECT_EQ(colourPalettePosition(), QPoint(-20, -20));
}

TEST_F(Palette, clickOnACell_setsTheChosenRole)
{
    SelColPalette *p = selcolpalette();
    p->show();
    // Popup entry 10 picks DateSelColor as the role the next click sets; entry 3 picks TBC, which
    // white cell 20 then sets white.
    p->DorePopUp_Action(10);
    EXPECT_EQ(p->DorePopUp->text(), u"選択"_s);
    clickThroughWindow(p->cell(4));
    EXPECT_EQ(app.DateSelColor, p->cellColour(4));
    p->DorePopUp_Action(3);
    clickThroughWindow(p->cell(20));
    EXPECT_EQ(app.TBC, (HsvColor{0, 0, 1}));
    // The cell's border belongs to the cell too.
    p->DorePopUp_Action(0);
    clickThroughWindow(p->cell(127), QPoint(0, 0));
    EXPECT_EQ(app.TxtColor, p->cellColour(127));
}

TEST_F(Palette, ctrlClickOnACell_editsOnlyTheCell)
{
    SelColPalette *p = selcolpalette();
    p->show();
    const HsvColor before = app.TxtColor;
    int asked = 0;
    // The first picker declines, so cell 5 keeps its colour; the second answers blue, which only
    // the cell takes while TxtColor stays put.
    SelColPalette::setColourPicker([&asked](const QColor &) {
        ++asked;
        return std::optional<QColor>();
    });
    clickThroughWindow(p->cell(5), Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(toQColor(p->cellColour(5)).rgb(), QColor(0xFF5400).rgb());
    SelColPalette::setColourPicker([](const QColor &) { return std::optional<QColor>(Qt::blue); });
    clickThroughWindow(p->cell(5), Qt::ControlModifier);
    EXPECT_EQ(toQColor(p->cellColour(5)).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(app.TxtColor, before);
}

// The pointer resting on a cell tells which key edits it: Ctrl here, as the
// click itself takes.
TEST_F(Palette, cellHelp_namesTheCtrlKey)
{
    SelColPalette *p = selcolpalette();
    p->show();
    for (int index : {0, 127}) {
        QWidget *cell = p->cell(index);
        // A tooltip help event sent straight to the cell, as a resting pointer would cause; the
        // first and last cells are both checked.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), cell->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(cell, &help);
        EXPECT_EQ(QToolTip::text(), u"Ctrl+クリックでパレットの色を変更します。"_s) << index;
        QToolTip::hideText();
    }
}

TEST_F(Palette, floatsAsAToolWindow_notAboveEveryWindow)
{
    // Kept above everything, the palette would cover the save dialog and
    // the message box the diary opens.
    SelColPalette *p = selcolpalette();
    EXPECT_EQ(p->windowType(), Qt::Tool);
    EXPECT_FALSE(p->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // It belongs to the diary window, so it stays above that window.
    TextWindow *diary = textWindow();
    diary->show();
    p->show();
    ASSERT_TRUE(p->windowHandle());
    EXPECT_EQ(p->windowHandle()->transientParent(), diary->windowHandle());
    p->close();
    delete diary;
}

namespace {
// The windows in the order they came up on the screen.
class ShowOrder : public QObject
{
public:
    QStringList titles;
    // Records the title of each watched window as it gets its Show event; returning false lets the
    // event go on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            titles << static_cast<QWidget *>(watched)->windowTitle();
        return false;
    }
};
} // namespace

// With the palette among the windows opened at start, it is made (and
// placed) before the diary window is shown. It used to come up first and
// stayed under the diary window: it must come up after it, above it.
TEST_F(Palette, openedAtStart_comesUpAfterTheDiaryWindow)
{
    TextWindow *diary = textWindow(); // made hidden, as the start makes it
    diary->setWindowTitle(u"Diary"_s);
    ASSERT_FALSE(diary->isVisible());
    ShowOrder order;
    diary->installEventFilter(&order);
    selcolpalette()->installEventFilter(&order);

    // Asked while the diary window is still hidden, the palette only shows once qWait(0) runs the
    // queued events, after the diary window and owned by it.
    showColourPalette();
    diary->show();
    QTest::qWait(0);

    EXPECT_TRUE(selcolpalette()->isVisible());
    EXPECT_EQ(order.titles, (QStringList{u"Diary"_s, u"カラーパレット"_s}));
    EXPECT_EQ(selcolpalette()->windowHandle()->transientParent(), diary->windowHandle());
    selcolpalette()->close();
    delete diary;
}

// Sizes settle on 19k + 1: 200 is nearer 191 (k = 10) and 201 nearer 210 (k = 11), 162 and 163
// split between 153 and 172 the same way, 100 rises to 134 (k = 7), the smallest given, and 400
// falls to max.
TEST_F(Palette, snapping_settlesOnTheCellGrid)
{
    const struct
    {
        int in, max, out;
    } cases[] = {{200, 305, 191}, {201, 305, 210}, {162, 172, 153}, {163, 172, 172},
                 {100, 305, 134}, {400, 305, 305}, {134, 172, 134}};
    for (const auto &c : cases)
        EXPECT_EQ(SelColPalette::snapped(c.in, c.max), c.out) << c.in;
}

TEST_F(Palette, toggleTwice_writesTheFile_andClearsTheCheck)
{
    toggleColourPalette();
    ASSERT_TRUE(SelColPalette::exists());
    EXPECT_TRUE(selcolpalette()->isVisible());
    selcolpalette()->CRect_MouseDown(0, false);
    // The second toggle deletes the window, unchecks the menu item and writes the whole file,
    // width 305 included.
    toggleColourPalette();
    EXPECT_FALSE(SelColPalette::exists());
    EXPECT_FALSE(Menu::instance()->item(u"MCPlt")->isChecked());
    QFile f(paletteFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), kPaletteFileSize);
    const auto read = decodePaletteFile(bytes);
    ASSERT_TRUE(read && read->otherRows);
    EXPECT_EQ(read->width, 305);
}

TEST_F(Palette, open_readsCellsAndSizeFromTheFile)
{
    writePalette(encodePaletteFile(grey()));
    SelColPalette *p = selcolpalette();
    EXPECT_EQ(p->cellColour(0), (HsvColor{0, 0, 0.5}));
    EXPECT_EQ(p->cellColour(127), (HsvColor{0, 0, 0.5}));
    EXPECT_EQ(p->size(), QSize(191, 153));
    // The popup spans the width less one pixel on each side: 191 − 2 = 189, as 305 − 2 = 303 by
    // default.
    EXPECT_EQ(p->DorePopUp->width(), 189);
}

TEST_F(Palette, open_firstRowOnlyFile_keepsTheRestAsCreated)
{
    // Only 384 bytes, the first row: cells from 16 on and the size keep their defaults.
    writePalette(encodePaletteFile(grey()).left(384));
    SelColPalette *p = selcolpalette();
    EXPECT_EQ(p->cellColour(0), (HsvColor{0, 0, 0.5}));
    EXPECT_EQ(p->cellColour(16), (HsvColor{0, 0, 1}));
    EXPECT_EQ(p->size(), QSize(305, 172));
}

TEST_F(Palette, open_fileWithAnotherMarker_givesTheFirstRowAndIsNotSetAside)
{
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    // Another marker is not damage: the first row is used, the rest stays default, no notice is
    // shown and no copy is made.
    QByteArray older = encodePaletteFile(grey());
    older.replace(400, 8, QByteArray::fromHex("4092a40000000000")); // 1192.0, 1192.0, 1192.5
    ASSERT_EQ(older.size(), 3100);
    writePalette(older);
    SelColPalette *p = selcolpalette();
    EXPECT_EQ(p->cellColour(0), (HsvColor{0, 0, 0.5}));
    EXPECT_EQ(p->cellColour(15), (HsvColor{0, 0, 0.5}));
    EXPECT_EQ(p->cellColour(16), (HsvColor{0, 0, 1}));
    EXPECT_EQ(p->size(), QSize(305, 172));
    EXPECT_TRUE(notices.isEmpty());
    QFile aside(app.GetDataFolder() + u'/' + DamagedFile::copyName(u"colorpallette"_s, older));
    EXPECT_FALSE(aside.exists());
    OKDialog::setModalHook(nullptr);
    // Closing writes the palette it shows, marker and all.
    p->close();
    QFile f(paletteFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The close wrote the current marker, so the file now decodes whole.
    const auto read = decodePaletteFile(f.readAll());
    ASSERT_TRUE(read && read->otherRows);
    EXPECT_EQ(read->firstRow[0], (HsvColor{0, 0, 0.5}));
}

TEST_F(Palette, open_damagedFile_isKeptAsideAndNotOverwrittenBeforeClose)
{
    QStringList notices;
    OKDialog::setModalHook([&](OKDialog &box) {
        notices << box.QField->text();
        box.hide();
    });
    QByteArray damaged = encodePaletteFile(grey());
    damaged.replace(408 + (100 - 16) * 24, 8, QByteArray::fromHex("7ff8000000000000")); // NaN in cell 100
    writePalette(damaged);
    SelColPalette *p = selcolpalette();
    // Nothing of a damaged file is taken: no cell is half-read.
    EXPECT_EQ(toQColor(p->cellColour(0)).rgb(), QColor(0xFF8C19).rgb());
    EXPECT_EQ(p->cellColour(16), (HsvColor{0, 0, 1}));
    // Closing with no edit leaves the damaged bytes in place; their copy sits in the data folder
    // and one notice named the file.
    p->close();
    auto stored = [this] {
        QFile f(paletteFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(stored(), damaged);
    QFile aside(app.GetDataFolder() + u'/' + DamagedFile::copyName(u"colorpallette"_s, damaged));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(u"colorpallette"_s));
    // Opened again: the same damage is not copied or told twice.
    selcolpalette()->close();
    EXPECT_EQ(notices.size(), 1);
    OKDialog::setModalHook(nullptr);

    // After a Ctrl edit of cell 1 the palette holds a change, and this close replaces the damaged
    // file with one that decodes.
    SelColPalette::setColourPicker([](const QColor &) { return std::optional<QColor>(Qt::red); });
    selcolpalette()->CRect_MouseDown(1, true);
    selcolpalette()->close();
    EXPECT_TRUE(decodePaletteFile(stored()));
}
