#include "contents/contents_window.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "app/long_work.h"
#include "app/wait_dialog.h"
#include "contents/contents_list.h"
#include "contents/contents_parts.h"
#include "diary/diary.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grip lets the window be dragged between these sizes; the window's
// own minimum width then raises anything narrower than 400.
constexpr int kGripMinWidth = 270, kGripMaxWidth = 1016;
constexpr int kGripMinHeight = 120, kGripMaxHeight = 720;

void alignRow(QTreeWidgetItem *item)
{
    for (int c = 1; c <= 3; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

// The flat list shows a page's first words on one line.
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

// A grip drag keeps the pointer's distance to the edge, within the limits.
int dragged(int c, int low, int high)
{
    return c <= low ? low : (c >= high ? high : c);
}

} // namespace

List::List(Diary &diary, WindowKind kind, const QString &findWord)
    : m_diary(diary), m_kind(kind), m_findWord(findWord)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowKind(this, kind);
    setMinimumSize(400, 120);
    setMaximumSize(1016, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu()->createMenuBar(this));
    m_canvas = new QWidget(this);
    layout->addWidget(m_canvas, 1);

    m_flat = new ContentsListView(ContentsListView::Shape::Flat, m_canvas);
    itiran = m_flat;
    STCount = new QLabel(m_canvas);
    STCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STCount->setFont(layoutFont(u"Geneva"_s, 10, true));
    // The corner first, then the two bars, as the window has always made them.
    grip[2] = new Tsumami(2, 3, m_canvas);
    grip[0] = new Tsumami(0, 1, m_canvas);
    grip[1] = new Tsumami(1, 1, m_canvas);
    for (Tsumami *part : grip)
        connect(part, &Tsumami::hovered, this,
                [this](bool over) { m_mousePotision = over ? u"RS"_s : QString(); });
    m_tree = new ContentsListView(ContentsListView::Shape::Tree, m_canvas);
    m_tree->setExpandsOnDoubleClick(false);
    Hitiran = m_tree;
    Hitiran->hide();
    for (QTreeWidget *list : {itiran, Hitiran})
        list->installEventFilter(this);
    m_canvas->installEventFilter(this);

    connect(itiran, &QTreeWidget::itemSelectionChanged, this, &List::itiranChanged);
    connect(Hitiran, &QTreeWidget::itemSelectionChanged, this, &List::HitiranChanged);
    connect(itiran, &QTreeWidget::itemChanged, this, &List::markToggled);
    connect(Hitiran, &QTreeWidget::itemChanged, this, &List::markToggled);
    connect(Hitiran, &QTreeWidget::itemExpanded, this, &List::expandFolder);
    connect(Hitiran, &QTreeWidget::itemCollapsed, this, &List::collapseFolder);
    connect(itiran, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (itiran->selectedItems().size() == 1)
            bringDiaryForward();
    });
    connect(Hitiran, &QTreeWidget::itemDoubleClicked, this, &List::bringDiaryForward);

    MenuHandlerTable handlers;
    handlers.add(u"EditSelectAll"_s, [this](int) {
        selectAll();
        return true;
    });
    menu()->registerWindow(this, std::move(handlers), [this](EnabledItems &items) {
        windowEnableRule(MenuWindowKind::Contents, !itiran->isHidden(), items);
    });

    if (const Settings *a = app())
        setGeometry(a->LMX, a->LMY, a->LMW, a->LMH);
    SetColors();
}

List::~List() = default;

PageStore *List::store() const
{
    return &m_diary.store();
}

// The lists keep their distance to all four edges; the count label and the
// grip keep theirs to the right (and the grip to the bottom).
void List::placeControls()
{
    const int w = m_canvas->width(), h = m_canvas->height();
    const QRect listRect(22, 31, qMax(0, w - 43), qMax(0, h - 53));
    itiran->setGeometry(listRect);
    Hitiran->setGeometry(listRect);
    STCount->setGeometry(w - 146, 13, 86, 16);
    grip[0]->setGeometry(w - 7, h - 27, 6, 20);
    grip[1]->setGeometry(w - 27, h - 7, 20, 6);
    // The corner reaches a pixel past the window's edges.
    grip[2]->setGeometry(w - 9, h - 9, 10, 10);
}

void List::DefoCell()
{
    m_filling = true;
    itiran->clear();
    m_filling = false;
    m_flat->setColumnWidths({20, 37, 21, 21, 40});
    itiran->hide();
    Hitiran->hide();
}

namespace {

// A row made whole before it joins the list: a row in the list would
// announce each of its cells to the view, thousands of times over. Rows
// made from the pages themselves carry the dotted borders; rows read back
// from a month list do not.
QTreeWidgetItem *flatRowItem(const ContentsRow &row)
{
    auto *item = new ContentsRowItem({QString(), row.year, row.month, row.day, row.count, oneLine(row.excerpt)}, 0,
                                     row.fromPage ? 4 : -1);
    item->setCheckState(0, row.marked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

void List::appendRow(const ContentsRow &row)
{
    itiran->addTopLevelItem(flatRowItem(row));
}

bool List::HiHyoji(const QString &pageName, bool withText)
{
    PageStore *s = store();
    if (!s)
        return false;
    const auto row = ContentsBuilder(*s).pageRow(pageName, withText);
    if (!row)
        return false;
    m_filling = true;
    appendRow(*row);
    m_filling = false;
    return true;
}

// A result row's page: its mark box, " ■  " when the search marked the
// pages it found, and the date in columns 1 to 3 as selecting a row reads it.
QTreeWidgetItem *List::newResultRow(const Date &date, bool marked, bool markedRows)
{
    auto *item = new QTreeWidgetItem(itiran);
    item->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    if (markedRows)
        item->setText(0, u" ■  "_s);
    item->setText(1, QString::number(date.year()));
    item->setText(2, QString::number(date.month()));
    item->setText(3, QString::number(date.day()));
    return item;
}

void List::addFindRow(const Date &date, bool marked, int position, const QString &context, bool markedRows)
{
    m_filling = true;
    QTreeWidgetItem *item = newResultRow(date, marked, markedRows);
    item->setText(4, QString::number(position));
    item->setText(5, context);
    alignRow(item);
    ContentsListView::setDottedBorders(item, 0, 4);
    m_filling = false;
}

void List::setUpReplaceList()
{
    m_filling = true;
    itiran->clear();
    m_filling = false;
    itiran->setColumnCount(5);
    m_flat->setColumnWidths({42, 57, 50});
    itiran->hide();
}

void List::addReplaceRow(const Date &date, bool marked, const QString &before, const QString &after,
                         bool markedRows)
{
    m_filling = true;
    QTreeWidgetItem *item = newResultRow(date, marked, markedRows);
    // Five columns leave one for both stretches: the text as it was, then
    // as it is now.
    item->setText(4, before + u" → "_s + after);
    item->setData(4, kReplacedBeforeRole, before);
    item->setData(4, kReplacedAfterRole, after);
    for (int c = 1; c <= 3; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    ContentsListView::setDottedBorders(item, 0, 3);
    m_filling = false;
}

bool List::ListHyoji(const Date &first, const Date &last, bool markedOnly)
{
    DefoCell();
    PageStore *s = store();
    if (!s)
        return true;
    const ContentsBuilder builder(*s);
    LongWork work;
    waitModule::initWait();
    waitModule::PMax = qMax(1, int(s->pageNumbers().size()));
    const QList<ContentsRow> rows =
        builder.flatList(first, last, markedOnly, [](int i, int) { waitModule::WaitHyoji(i); }, &work);
    if (work.stopped()) {
        waitModule::finishWait();
        return false;
    }
    m_filling = true;
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const ContentsRow &row : rows)
        items.append(flatRowItem(row));
    itiran->addTopLevelItems(items);
    m_filling = false;
    waitModule::finishWait();
    itiran->show();
    // A damaged month cache was kept aside while the rows were built.
    showDamagedFileNotices();
    return true;
}

void List::HieListHyoji()
{
    itiran->hide();
    m_filling = true;
    Hitiran->clear();
    m_filling = false;
    Hitiran->hide();
    PageStore *s = store();
    if (s) {
        waitModule::initWait();
        waitModule::PMax = qMax(1, int(s->pageNumbers().size()));
        m_filling = true;
        for (const auto &folder : ContentsBuilder(*s).treeFolders([](int i, int) { waitModule::WaitHyoji(i); })) {
            auto *item = new QTreeWidgetItem(Hitiran, {u"○"_s, folder.year, folder.month, QString(), QString::number(folder.pages), QString()});
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            alignRow(item);
            ContentsListView::setDottedBorders(item, 1, 4);
        }
        m_filling = false;
        waitModule::finishWait();
    }
    Hitiran->show();
}

void List::expandFolder(QTreeWidgetItem *folder)
{
    PageStore *s = store();
    if (!s || folder->parent())
        return;
    m_filling = true;
    qDeleteAll(folder->takeChildren());
    for (const auto &day : ContentsBuilder(*s).treeDays(folder->text(1), folder->text(2))) {
        auto *item = new QTreeWidgetItem(folder, {QString(), QString(), day.month, day.day, day.count, oneLine(day.excerpt)});
        item->setCheckState(1, day.marked ? Qt::Checked : Qt::Unchecked);
        alignRow(item);
        ContentsListView::setDottedBorders(item, 1, 4);
    }
    m_filling = false;
}

void List::collapseFolder(QTreeWidgetItem *folder)
{
    // The day rows go with the collapse and are read again at the next
    // expansion. When the chosen row is one of them, the list hands the
    // choice to the folder: that is no choice of the user's, so it neither
    // toggles the folder open again nor keeps it chosen (the next click on
    // the folder must open it).
    const QList<QTreeWidgetItem *> selected = Hitiran->selectedItems();
    const bool dayChosen = !selected.isEmpty() && selected.first()->parent() == folder;
    m_collapsing = true;
    qDeleteAll(folder->takeChildren());
    if (dayChosen)
        Hitiran->clearSelection();
    m_collapsing = false;
}

Date List::GetDateFromItiranLine(int row) const
{
    QTreeWidgetItem *item = itiran->topLevelItem(row);
    if (!item)
        return {};
    return Date::fromYmd(item->text(1).toInt(), item->text(2).toInt(), item->text(3).toInt());
}

Date List::GetDateFromHitiranLine(int row) const
{
    // row counts the tree's rows as shown, folders and days alike.
    QTreeWidgetItem *item = Hitiran->topLevelItemCount() ? Hitiran->topLevelItem(0) : nullptr;
    for (int i = 0; item && i < row; ++i)
        item = Hitiran->itemBelow(item);
    if (!item)
        return {};
    QTreeWidgetItem *folder = item->parent() ? item->parent() : item;
    const int day = item->text(3).toInt();
    return Date::fromYmd(folder->text(1).toInt(), item->text(2).toInt(), day >= 1 && day <= 31 ? day : 1);
}

void List::showCount()
{
    const QList<QTreeWidgetItem *> selected = itiran->selectedItems();
    const int n = itiran->topLevelItemCount();
    if (selected.isEmpty())
        STCount->setText(u"- / "_s + QString::number(n));
    else if (selected.size() == 1)
        STCount->setText(QString::number(itiran->indexOfTopLevelItem(selected.first()) + 1) + u" / "_s + QString::number(n));
}

void List::selectAll()
{
    if (!itiran->isHidden())
        itiran->selectAll();
}

void List::itiranChanged()
{
    const QList<QTreeWidgetItem *> selected = itiran->selectedItems();
    showCount();
    if (selected.size() != 1)
        return;
    const int row = itiran->indexOfTopLevelItem(selected.first());
    const Date date = GetDateFromItiranLine(row);
    // The turn saves the page shown first; a page that cannot be saved stays.
    if (!date.isValid() || !m_diary.openDay(date))
        return;
    if (m_kind != WindowKind::FindResult || !TextWindow::exists())
        return;
    // The hit's place, as long as the word this list was built for.
    textWindow()->showFoundWord(selected.first()->text(4).toInt() - 1, m_findWord.size());
}

void List::HitiranChanged()
{
    if (m_collapsing)
        return;
    const QList<QTreeWidgetItem *> selected = Hitiran->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    if (item->text(5).isEmpty()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    QTreeWidgetItem *folder = item->parent();
    const Date date = Date::fromYmd(folder->text(1).toInt(), item->text(2).toInt(), item->text(3).toInt());
    m_diary.openDay(date);
}

void List::markToggled(QTreeWidgetItem *item, int column)
{
    const bool tree = item->treeWidget() == Hitiran;
    if (m_filling || column != (tree ? 1 : 0))
        return;
    PageStore *s = store();
    if (!s)
        return;
    const Date date = tree && item->parent()
                          ? Date::fromYmd(item->parent()->text(1).toInt(), item->text(2).toInt(), item->text(3).toInt())
                          : Date::fromYmd(item->text(1).toInt(), item->text(2).toInt(), item->text(3).toInt());
    const bool wanted = item->checkState(column) == Qt::Checked;
    // The page shown is reloaded below to show its new mark. Its text goes
    // to disk first, before the mark, so that the save cannot undo the mark
    // with the one it held; text that cannot be saved is never reloaded over.
    const bool shown = TextWindow::exists() && m_diary.shownDate() == date;
    const bool textSaved = shown && m_diary.saveShownPage().ok;
    const StoreResult marked = s->NShioriKaki(date, wanted);
    m_diary.tellChanged(date);
    // The box shows what the page really carries now, not what was asked.
    const bool stored = s->isMarked(date);
    m_filling = true;
    item->setCheckState(column, stored ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    if (shown) {
        // The diary window shows the mark of its page as stored now.
        TextWindow *w = textWindow();
        if (textSaved) {
            w->NYomi();
        } else {
            w->session()->setShiori(stored);
            w->MarkCheck();
        }
    }
    // A box that springs back by itself says too little: the disk or the
    // file system refused the mark, and the user hears why.
    if (!marked.ok) {
        beep();
        OKDialog::notice(marked.reason);
    }
}

void List::bringDiaryForward()
{
    m_diary.bringPageToFront();
}

void List::SetColors()
{
    const Settings *a = app();
    if (!a)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(a->TBC));
    setPalette(p);
    setAutoFillBackground(true);
    QPalette count = STCount->palette();
    count.setColor(QPalette::WindowText, toQColor(a->TxtColor));
    STCount->setPalette(count);
    // The grip is the background a shade darker, bordered in the background.
    const HsvColor bg = a->TBC;
    const QColor fill = toQColor(HsvColor{bg.h, bg.s, bg.v - 0.15});
    for (Tsumami *part : grip)
        part->setColours(fill, toQColor(bg));
    // The lists read their colours when they paint.
    itiran->viewport()->update();
    Hitiran->viewport()->update();
}

void List::writeGeometry() const
{
    if (App *a = app()) {
        const QRect g = geometry();
        a->LMX = g.x();
        a->LMY = g.y();
        a->LMW = g.width();
        a->LMH = g.height();
    }
}

void List::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            SetColors();
        else
            writeGeometry();
    }
    QWidget::changeEvent(event);
}

void List::closeEvent(QCloseEvent *event)
{
    writeGeometry();
    QWidget::closeEvent(event);
}

void List::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the grip is the window's; it starts a resize.
    if (event->button() != Qt::LeftButton || m_mousePotision != u"RS") {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    m_grX = at.x();
    m_grY = at.y();
    m_xHosei = width() - at.x();
    m_yHosei = height() - at.y();
    event->accept();
}

void List::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_mousePotision != u"RS") {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Width, then height; a coordinate back at the press place leaves that
    // side as the drag last set it.
    const QPoint at = event->position().toPoint();
    int w = width(), h = height();
    if (at.x() != m_grX)
        w = dragged(at.x() + m_xHosei, kGripMinWidth, kGripMaxWidth);
    if (at.y() != m_grY)
        h = dragged(at.y() + m_yHosei, kGripMinHeight, kGripMaxHeight);
    resize(w, h);
}

// Return and Enter bring the diary forward when a row is chosen; Left and
// Right choose the first and the last row of the flat list. The list's own
// handling of these keys (scrolling sideways) never comes first.
bool List::listKey(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !itiran->selectedItems().isEmpty()) {
        bringDiaryForward();
        return true;
    }
    if (itiran->isHidden() || (key != Qt::Key_Left && key != Qt::Key_Right))
        return false;
    const int rows = itiran->topLevelItemCount();
    if (rows == 0)
        return true;
    QTreeWidgetItem *target = itiran->topLevelItem(key == Qt::Key_Left ? 0 : rows - 1);
    itiran->clearSelection();
    itiran->setCurrentItem(target);
    target->setSelected(true);
    return true;
}

bool List::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize)
        placeControls();
    if ((watched == itiran || watched == Hitiran) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return listKey(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

void List::keyPressEvent(QKeyEvent *event)
{
    if (!listKey(event->key()))
        QWidget::keyPressEvent(event);
}
