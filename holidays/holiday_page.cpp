/*
 * Builds the holiday page's controls at the settings layout's places and keeps the edited list in
 * m_rows, redrawing the tree from it after every change. ShukuYomi fills m_rows and the equinox
 * controls from rules and the option text. The add dialog, the delete button and the year arrows
 * then edit those copies. ShukuKaki rebuilds the tables from m_rows and writes the rules file only
 * when they changed or an earlier write failed. Tree items are created in m_rows order, so a tree
 * index is also an m_rows index.
 */
#include "holidays/holiday_page.h"

#include "app/app.h"
#include "app/controls.h"
#include "holidays/add_holiday_dialog.h"
#include "holidays/holidays_in_force.h"
#include "holidays/layout_controls.h"
#include "holidays/little_arrows.h"
#include "holidays/rect_help.h"
#include "platform/date.h"
#include "platform/fonts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kOsaka = u"Osaka"_s;
const QString kHiragino = u"ヒラギノ角ゴ Pro W3"_s;
const QColor kBrown(0x3F, 0x15, 0x00);

// The layout gives places in the settings window's content; the page's own
// origin is its background's corner.
QRect place(int left, int top, int width, int height)
{
    // Layout coordinates minus kGeometry's corner: place(33, 53, …) sits at 23, 29 in the page,
    // and place(10, 24, …) at 0, 0.
    return QRect(left - HolidayPage::kGeometry.left(), top - HolidayPage::kGeometry.top(), width, height);
}

} // namespace

HolidayPage::HolidayPage(QWidget *parent) : QWidget(parent)
{
    setGeometry(kGeometry);
    const QString addDateHelp = u"祝日を追加します。○月○日で設定します。"_s;
    const QString addWeekHelp = u"祝日を追加します。○月第○○曜日で設定します。"_s;

    // The background fills the page from its own origin.
    sbackfield =
        makeRect(this, place(10, 24, 383, 266), QColor(0xFF, 0xF4, 0xBF), 1, QColor(0xFF, 0x8C, 0x19));

    GroupBox1 = new QGroupBox(u"その他の祝日"_s, this);
    GroupBox1->setGeometry(place(36, 219, 280, 49));
    GroupBox1->setFont(layoutFont(kHiragino, 10));

    ShukuHi = new QTreeWidget(this);
    ShukuHi->setGeometry(place(33, 53, 276, 153));
    ShukuHi->setFont(layoutFont(kOsaka, 10));
    // There is one column per row cell. The zero widths in kShukuHiColumnWidths hide the kind and
    // sort-key columns.
    ShukuHi->setColumnCount(ShukuHiRow::ColumnCount);
    ShukuHi->setHeaderHidden(true);
    ShukuHi->setRootIsDecorated(false);
    ShukuHi->setIndentation(0);
    ShukuHi->setUniformRowHeights(true);
    ShukuHi->setSelectionMode(QAbstractItemView::SingleSelection);
    ShukuHi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ShukuHi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ShukuHi->setTextElideMode(Qt::ElideNone);
    // Without a zero minimum section size and fixed, non-stretching sections, narrow widths such
    // as 10 would be widened.
    ShukuHi->header()->setMinimumSectionSize(0);
    ShukuHi->header()->setSectionResizeMode(QHeaderView::Fixed);
    ShukuHi->header()->setStretchLastSection(false);
    for (int c = 0; c < ShukuHiRow::ColumnCount; ++c) {
        ShukuHi->setColumnWidth(c, kShukuHiColumnWidths[c]);
        ShukuHi->setColumnHidden(c, kShukuHiColumnWidths[c] == 0);
    }
    // Lets eventFilter see the list losing focus.
    ShukuHi->installEventFilter(this);

    Add = makeRect(this, place(320, 125, 60, 18), QColor(0xFF, 0x8C, 0x19), 2, QColor(0xFF, 0xD0, 0x72),
                   addDateHelp);
    hiTuikaBtn = makeLabel(this, place(321, 128, 57, 18), u"日追加"_s, kHiragino, 10, false, Qt::AlignHCenter,
                           Qt::white, addDateHelp);
    Delete = makeRect(this, place(320, 183, 60, 16), QColor(0xFF, 0xCC, 0xCC), 2, QColor(0xFF, 0xCC, 0xCC),
                      u"選択されている祝日を削除します。"_s);
    sakujoBtn = makeLabel(this, place(321, 185, 59, 18), u"削除"_s, kHiragino, 10, false, Qt::AlignHCenter,
                          Qt::white);

    ShunjuCheck = new QCheckBox(u"春分の日／秋分の日"_s, this);
    ShunjuCheck->setGeometry(place(46, 240, 109, 21));
    ShunjuCheck->setFont(layoutFont(kHiragino, 10));
    // The substitute font needs a little more room than the layout gave.
    ShunjuCheck->resize(std::max(ShunjuCheck->width(), ShunjuCheck->sizeHint().width()), ShunjuCheck->height());
    ShunjuCheck->setToolTip(u"春分日、秋分日を祝日にします。日付は自動的に計算します。"_s);

    SSYUpDown = new LittleArrows(this);
    SSYUpDown->setGeometry(place(276, 238, 13, 23));
    SSYUpDown->setToolTip(u"適用範囲年を指定します。"_s);

    StaticText1_22 =
        makeLabel(this, place(210, 242, 9, 15), u"-"_s, kOsaka, 12, false, Qt::AlignLeft, kBrown);
    Rectangle1_3 = makeRect(this, place(320, 153, 60, 18), QColor(0xFF, 0x8C, 0x19), 2,
                            QColor(0xFF, 0xD0, 0x72), addWeekHelp);
    syuTuikaBtn = makeLabel(this, place(321, 156, 57, 18), u"週追加"_s, kHiragino, 10, false,
                            Qt::AlignHCenter, Qt::white, addWeekHelp);
    TanRect2 = makeRect(this, place(161, 241, 41, 17), Qt::white, 1, kBrown);
    SSkaisiEF =
        makeLabel(this, place(163, 243, 37, 13), QString(), kHiragino, 10, false, Qt::AlignHCenter, kBrown);
    TanRect3 = makeRect(this, place(225, 241, 41, 17), Qt::white, 1, kBrown);
    SSShuryoEF =
        makeLabel(this, place(227, 243, 37, 13), QString(), kHiragino, 10, false, Qt::AlignHCenter, kBrown);

    // Selection changes repaint the Delete button to show whether there is anything to delete.
    connect(ShukuHi, &QTreeWidget::itemSelectionChanged, this, &HolidayPage::ShukuHi_Change);
    connect(hiTuikaBtn, &StaticText::pressed, this, &HolidayPage::hiTuikaBtn_MouseDown);
    connect(syuTuikaBtn, &StaticText::pressed, this, &HolidayPage::syuTuikaBtn_MouseDown);
    connect(sakujoBtn, &StaticText::pressed, this, &HolidayPage::sakujoBtn_MouseDown);
    connect(ShunjuCheck, &QCheckBox::toggled, this, &HolidayPage::ShunjuCheck_Action);
    connect(SSYUpDown, &LittleArrows::up, this, &HolidayPage::SSYUpDown_Up);
    connect(SSYUpDown, &LittleArrows::down, this, &HolidayPage::SSYUpDown_Down);
    connect(SSkaisiEF, &StaticText::pressed, this, &HolidayPage::SSkaisiEF_MouseDown);
    connect(SSShuryoEF, &StaticText::pressed, this, &HolidayPage::SSShuryoEF_MouseDown);

    // The first-year field starts selected, with the thicker border.
    selectYearField(true);
}

HolidayPage::~HolidayPage()
{
    // The add-holiday dialog appends to this page's list; it goes with it.
    if (AddShukuYobi *dialog = AddShukuYobi::current(); dialog && dialog->page() == this)
        AddShukuYobi::Close();
}

void HolidayPage::ShukuYomi(const HolidayRules &rules, const QString &hss)
{
    // Any rows from an earlier fill are replaced.
    m_rows = rowsFromRules(rules);
    // Sorting also spaces the cells and shows the rows.
    SortShuku();
    const EquinoxFields f = EquinoxFields::fromHSS(hss);
    ShunjuCheck->setChecked(f.on);
    SSkaisiEF->setText(f.firstYear);
    SSShuryoEF->setText(f.lastYear);
    // setChecked emits toggled only when the state changes, so the arrows' enabled state is set
    // here directly.
    SSCheck();
}

void HolidayPage::ShukuYomi()
{
    // With no application the option text is empty, which fromHSS reads as on with the full year
    // range.
    ShukuYomi(holidayRules(), app() ? app()->HSS : QString());
}

bool HolidayPage::ShukuKaki(HolidayRules &rules, QString &hss, const QString &dataFolder, QString *error)
{
    // The tables are built into a copy first so they can be compared with the rules in force
    // before anything is replaced.
    HolidayRules committed = rules;
    // commitRows strips the spaces from m_rows as well, and showRows then displays the rows that
    // way.
    commitRows(m_rows, committed);
    showRows();
    hss = equinox().toHSS();
    // The equinox option is set on every commit, whether or not the tables change.
    rules.setHSS(hss);
    // An untouched list leaves the file alone: a rules file that could not
    // be read at start is kept until the user really changes the rules.
    // Rules an earlier OK could not write (a full or read-only disk) are
    // not untouched: they are in force but not yet on disk.
    if (committed == rules && !rules.unsaved())
        return true;
    // The new tables take effect before the write, so they are in force even if writing fails.
    rules.PHDSet = committed.PHDSet;
    rules.PHWSet = committed.PHWSet;
    const bool written = SyukuKaki(rules, dataFolder, error);
    // A failed write marks the rules unsaved, so the next commit writes even an untouched list.
    rules.setUnsaved(!written);
    return written;
}

bool HolidayPage::ShukuKaki(QString *error)
{
    App *a = app();
    // Without an application there is nothing to commit into; the error text says so.
    if (!a) {
        if (error)
            *error = u"no application"_s;
        return false;
    }
    return ShukuKaki(holidayRules(), a->HSS, a->GetDataFolder(), error);
}

void HolidayPage::SortShuku()
{
    ::SortShuku(m_rows, Clock::today().year());
    showRows();
}

void HolidayPage::SSCheck()
{
    // stepYear also checks this, so a disabled arrow control never moves a year.
    SSYUpDown->setEnabled(ShunjuCheck->isChecked());
}

void HolidayPage::selectYearField(bool first)
{
    StDotchi = first;
    // The selected year field shows a 2-pixel border and the other a 1-pixel one.
    setBorderWidth(TanRect2, first ? 2 : 1);
    setBorderWidth(TanRect3, first ? 1 : 2);
}

void HolidayPage::appendRow(const ShukuHiRow &row)
{
    m_rows.append(row);
    showRows();
}

int HolidayPage::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = ShukuHi->selectedItems();
    // showRows adds tree items in m_rows order, so this index is also the row's index in m_rows.
    return selected.isEmpty() ? -1 : ShukuHi->indexOfTopLevelItem(selected.first());
}

void HolidayPage::ShukuHi_LostFocus()
{
    // Clearing a selection fires itemSelectionChanged, which pales the Delete button.
    ShukuHi->clearSelection();
    ShukuHi->setCurrentItem(nullptr);
}

void HolidayPage::ShukuHi_Change()
{
    // With no selection, Delete gets a pale red fill and border. With a selection it gets a full
    // red fill and a lighter red border. Its border width is kept in both cases.
    if (selectedRow() < 0) {
        const QColor pale = QColor::fromHsvF(0, 0.2f, 1);
        Delete->setFill(pale);
        Delete->setBorder(Delete->borderWidth(), pale);
    } else {
        Delete->setFill(QColor::fromHsvF(0, 1, 1));
        Delete->setBorder(Delete->borderWidth(), QColor::fromHsvF(0, 0.7f, 1));
    }
}

bool HolidayPage::hiTuikaBtn_MouseDown()
{
    return openAddDialog(false);
}

bool HolidayPage::syuTuikaBtn_MouseDown()
{
    return openAddDialog(true);
}

bool HolidayPage::sakujoBtn_MouseDown()
{
    const int row = selectedRow();
    if (row >= 0) {
        // The tree index is the m_rows index, so the matching rule is removed. With nothing
        // selected this does nothing but still returns true.
        m_rows.removeAt(row);
        showRows();
    }
    return true;
}

void HolidayPage::ShunjuCheck_Action()
{
    SSCheck();
}

void HolidayPage::SSYUpDown_Up()
{
    stepYear(true);
}

void HolidayPage::SSYUpDown_Down()
{
    stepYear(false);
}

bool HolidayPage::SSkaisiEF_MouseDown()
{
    selectYearField(true);
    return false;
}

bool HolidayPage::SSShuryoEF_MouseDown()
{
    selectYearField(false);
    return false;
}

bool HolidayPage::event(QEvent *event)
{
    // A tooltip event over a help rectangle is answered by showHelpOfRectUnder; any other event
    // goes to QWidget.
    if (event->type() == QEvent::ToolTip && showHelpOfRectUnder(this, event))
        return true;
    return QWidget::event(event);
}

bool HolidayPage::eventFilter(QObject *watched, QEvent *event)
{
    // After the selection is cleared the event is passed on, so the list still handles losing
    // focus itself.
    if (watched == ShukuHi && event->type() == QEvent::FocusOut)
        ShukuHi_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void HolidayPage::showRows()
{
    // clear deletes every old item, and any selection goes with them.
    ShukuHi->clear();
    QList<QTreeWidgetItem *> items;
    for (const ShukuHiRow &row : m_rows) {
        auto *item = new QTreeWidgetItem;
        for (int c = 0; c < ShukuHiRow::ColumnCount; ++c)
            item->setText(c, row[c]);
        // Only the name column is centred.
        item->setTextAlignment(ShukuHiRow::Name, Qt::AlignHCenter | Qt::AlignVCenter);
        items.append(item);
    }
    ShukuHi->addTopLevelItems(items);
    // The rebuilt tree has no selection, so the Delete button is repainted to match.
    ShukuHi_Change();
}

EquinoxFields HolidayPage::equinox() const
{
    // Read from the labels, which hold the years as the user stepped them.
    EquinoxFields f;
    f.on = ShunjuCheck->isChecked();
    f.firstYear = SSkaisiEF->text();
    f.lastYear = SSShuryoEF->text();
    return f;
}

void HolidayPage::stepYear(bool up)
{
    if (!SSYUpDown->isEnabled())
        return;
    EquinoxFields f = equinox();
    // A refused step changes neither label.
    if (!f.step(StDotchi, up))
        return;
    SSkaisiEF->setText(f.firstYear);
    SSShuryoEF->setText(f.lastYear);
    // repaint draws at once rather than waiting for the event loop.
    SSkaisiEF->repaint();
    SSShuryoEF->repaint();
}

bool HolidayPage::openAddDialog(bool weekdayRule)
{
    // Any open add dialog is closed first, so the one shown is prepared afresh for this page and
    // rule kind.
    AddShukuYobi::Close();
    AddShukuYobi *dialog = AddShukuYobi::instance(this);
    dialog->prepare(weekdayRule);
    dialog->show();
    return true;
}
