#include "contents/contents_window.h"

#include "app/app.h"
#include "app/page_names.h"
#include "app/wait_dialog.h"
#include "contents/contents_list.h"
#include "diary/diary.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QTreeWidget *makeList(QWidget *parent, bool tree)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderHidden(true);
    list->setColumnCount(6);
    list->setRootIsDecorated(tree);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(tree ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    list->setFrameShape(QFrame::NoFrame);
    QFont font = list->font();
    font.setPixelSize(10);
    list->setFont(font);
    list->header()->setStretchLastSection(true);
    const QList<int> widths = tree ? QList<int>{20, 60, 20, 20, 40} : QList<int>{20, 37, 21, 21, 40};
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, widths.at(c));
    return list;
}

void alignRow(QTreeWidgetItem *item)
{
    for (int c = 1; c <= 3; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

bool flatListVisible(QWidget *window)
{
    auto *list = qobject_cast<List *>(window);
    return list && list->itiran && !list->itiran->isHidden();
}

// The flat list shows a page's first words on one line.
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

} // namespace

List::List(Diary &diary) : m_diary(diary)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty(kindProperty(), u"contents"_s);
    setMinimumSize(270, 120);
    setMaximumSize(1016, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->setMenuBar(menu()->createMenuBar(this));

    STCount = new QLabel(this);
    STCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont countFont = STCount->font();
    countFont.setPixelSize(10);
    countFont.setBold(true);
    STCount->setFont(countFont);
    layout->addWidget(STCount);

    itiran = makeList(this, false);
    Hitiran = makeList(this, true);
    Hitiran->hide();
    layout->addWidget(itiran, 1);
    layout->addWidget(Hitiran, 1);
    auto *grip = new QSizeGrip(this);
    layout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);

    connect(itiran, &QTreeWidget::itemSelectionChanged, this, &List::itiranChanged);
    connect(Hitiran, &QTreeWidget::itemSelectionChanged, this, &List::HitiranChanged);
    connect(itiran, &QTreeWidget::itemChanged, this, &List::markToggled);
    connect(Hitiran, &QTreeWidget::itemChanged, this, &List::markToggled);
    connect(Hitiran, &QTreeWidget::itemExpanded, this, &List::expandFolder);
    connect(Hitiran, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { qDeleteAll(item->takeChildren()); });
    connect(itiran, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (itiran->selectedItems().size() == 1)
            bringDiaryForward();
    });
    connect(Hitiran, &QTreeWidget::itemDoubleClicked, this, &List::bringDiaryForward);

    menu()->registerWindow(this, MenuWindowKind::Contents, &flatListVisible);

    if (App *a = app())
        setGeometry(a->LMX, a->LMY, a->LMW, a->LMH);
    SetColors();
}

List::~List() = default;

PageStore *List::store() const
{
    return &m_diary.store();
}

void List::DefoCell()
{
    itiran->clear();
    itiran->hide();
    Hitiran->hide();
}

bool List::HiHyoji(const QString &pageName, bool withText)
{
    PageStore *s = store();
    if (!s)
        return false;
    const auto row = ContentsBuilder(*s).pageRow(pageName, withText);
    if (!row)
        return false;
    auto *item = new QTreeWidgetItem(itiran, {QString(), row->year, row->month, row->day, row->count, oneLine(row->excerpt)});
    item->setCheckState(0, row->marked ? Qt::Checked : Qt::Unchecked);
    alignRow(item);
    return true;
}

void List::ListHyoji(const Date &first, const Date &last, bool markedOnly)
{
    Hitiran->hide();
    DefoCell();
    PageStore *s = store();
    if (!s)
        return;
    const ContentsBuilder builder(*s);
    waitModule::initWait();
    waitModule::PMax = qMax(1, int(s->PageNames().size()));
    const QList<ContentsRow> rows = builder.flatList(first, last, markedOnly, [](int i, int) { waitModule::WaitHyoji(i); });
    m_filling = true;
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const ContentsRow &row : rows) {
        auto *item = new QTreeWidgetItem({QString(), row.year, row.month, row.day, row.count, oneLine(row.excerpt)});
        item->setCheckState(0, row.marked ? Qt::Checked : Qt::Unchecked);
        alignRow(item);
        items.append(item);
    }
    itiran->addTopLevelItems(items);
    m_filling = false;
    waitModule::finishWait();
    itiran->show();
}

void List::HieListHyoji()
{
    itiran->hide();
    Hitiran->clear();
    Hitiran->hide();
    PageStore *s = store();
    if (s) {
        waitModule::initWait();
        waitModule::PMax = qMax(1, int(s->PageNames().size()));
        m_filling = true;
        for (const auto &folder : ContentsBuilder(*s).treeFolders([](int i, int) { waitModule::WaitHyoji(i); })) {
            auto *item = new QTreeWidgetItem(Hitiran, {u"○"_s, folder.year, folder.month, QString(), QString::number(folder.pages), QString()});
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            alignRow(item);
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
    }
    m_filling = false;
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

void List::itiranChanged()
{
    const QList<QTreeWidgetItem *> selected = itiran->selectedItems();
    showCount();
    if (selected.size() != 1)
        return;
    const int row = itiran->indexOfTopLevelItem(selected.first());
    const Date date = GetDateFromItiranLine(row);
    if (date.isValid())
        m_diary.openDay(date);
}

void List::HitiranChanged()
{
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
    s->NShioriKaki(date, wanted);
    m_diary.tellChanged(date);
    // The box shows what the page really carries now, not what was asked.
    m_filling = true;
    item->setCheckState(column, s->isMarked(date) ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    // The diary window shows the mark of its page as stored now.
    if (TextWindow::exists() && m_diary.shownDate() == date)
        textWindow()->NYomi();
}

void List::bringDiaryForward()
{
    m_diary.bringPageToFront();
}

void List::SetColors()
{
    App *a = app();
    if (!a)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(a->TBC));
    p.setColor(QPalette::WindowText, toQColor(a->TxtColor));
    setPalette(p);
    setAutoFillBackground(true);
    for (QTreeWidget *list : {itiran, Hitiran}) {
        QPalette lp = list->palette();
        // Row 0 is a stripe row, so the stripe is the base and the page
        // colour the alternate.
        lp.setColor(QPalette::Base, toQColor(GetSimaColor(a->TFC)));
        lp.setColor(QPalette::AlternateBase, toQColor(a->TFC));
        lp.setColor(QPalette::Text, toQColor(a->TxtColor));
        list->setPalette(lp);
    }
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

void List::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !itiran->selectedItems().isEmpty())
        bringDiaryForward();
    if (!itiran->isHidden() && itiran->topLevelItemCount() > 0) {
        if (key == Qt::Key_Left) {
            itiran->setCurrentItem(itiran->topLevelItem(0));
            return;
        }
        if (key == Qt::Key_Right) {
            itiran->setCurrentItem(itiran->topLevelItem(itiran->topLevelItemCount() - 1));
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
