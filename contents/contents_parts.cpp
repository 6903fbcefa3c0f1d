#include "contents/contents_parts.h"

#include "app/app.h"
#include "contents/contents_list.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Set on a cell that has the dotted right border.
constexpr int kDottedRole = Qt::UserRole + 1;

// The colours the lists paint with, as the settings hold them now. Before
// the settings exist (never in the running program) the layout's creams.
HsvColor pageColour()
{
    const Settings *a = &settings();
    return a ? a->TFC : HsvColor{0.122, 0.1, 1.0};
}

QColor textColour()
{
    const Settings *a = &settings();
    return a ? toQColor(a->TxtColor) : QColor(0x3F, 0x15, 0x00);
}

class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(int rowHeight, bool tree, QObject *parent)
        : QStyledItemDelegate(parent), m_rowHeight(rowHeight), m_tree(tree)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_tree && index.column() == 0 && !index.parent().isValid()) {
            paintFolderSign(painter, option, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kDottedRole).toBool())
            return;
        painter->save();
        painter->setPen(QPen(textColour(), 1, Qt::DotLine));
        const QRect r = option.rect;
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_rowHeight > 0)
            size.setHeight(m_rowHeight);
        return size;
    }

private:
    // A folder row's "○" has only the room its 20-pixel column leaves beside
    // the expand triangle; the usual text margins would elide it to nothing.
    void paintFolderSign(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QString sign = cell.text;
        cell.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(QPalette::Normal, (cell.state & QStyle::State_Selected)
                                                                 ? QPalette::HighlightedText
                                                                 : QPalette::Text));
        painter->drawText(option.rect, Qt::AlignCenter | Qt::TextDontClip, sign);
        painter->restore();
    }

    int m_rowHeight;
    bool m_tree;
};

} // namespace

ContentsListView::ContentsListView(Shape shape, QWidget *parent) : QTreeWidget(parent), m_shape(shape)
{
    const bool tree = shape == Shape::Tree;
    setHeaderHidden(true);
    setColumnCount(6);
    setRootIsDecorated(tree);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(tree ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    setDragEnabled(!tree);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setFont(layoutFont(u"Osaka"_s, 10));
    // The stripes are painted from the settings at every paint; the view's
    // own background would show the palette of the day it was made.
    viewport()->setAutoFillBackground(false);
    // The narrow columns (20 pixels) are narrower than the header allows by
    // default, which would widen them all and push the text to the right.
    header()->setMinimumSectionSize(1);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    // The flat list has rows of 16 pixels; the tree keeps the default.
    setItemDelegate(new CellDelegate(tree ? 0 : 16, tree, this));
    // The expand triangle takes half of the folder row's first column, so
    // that the row's "○" stands beside it.
    if (tree)
        setIndentation(10);
    setColumnWidths(tree ? QList<int>{20, 60, 20, 20, 40} : QList<int>{20, 37, 21, 21, 40});
}

void ContentsListView::setColumnWidths(const QList<int> &widths)
{
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

void ContentsListView::setDottedBorders(QTreeWidgetItem *item, int first, int last)
{
    for (int c = first; c <= last; ++c)
        item->setData(c, kDottedRole, true);
}

ContentsRowItem::ContentsRowItem(std::array<QString, kColumns> texts, int dottedFirst, int dottedLast)
    : m_texts(std::move(texts)), m_dottedFirst(dottedFirst), m_dottedLast(dottedLast)
{
}

QVariant ContentsRowItem::data(int column, int role) const
{
    QVariant value = QTreeWidgetItem::data(column, role);
    if (value.isValid() || column < 0 || column >= kColumns)
        return value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_texts[size_t(column)];
    case Qt::TextAlignmentRole:
        if (column >= 1 && column <= 4)
            return QVariant::fromValue(column == 4 ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                                   : Qt::Alignment(Qt::AlignCenter));
        break;
    case kDottedRole:
        if (column >= m_dottedFirst && column <= m_dottedLast)
            return true;
        break;
    default:
        break;
    }
    return value;
}

int ContentsListView::shownRow(const QModelIndex &index) const
{
    if (m_shape == Shape::Flat)
        return index.row();
    const QTreeWidgetItem *item = itemFromIndex(index.siblingAtColumn(0));
    int row = 0;
    for (int t = 0; t < topLevelItemCount(); ++t) {
        const QTreeWidgetItem *top = topLevelItem(t);
        if (top == item)
            return row;
        ++row;
        if (!top->isExpanded())
            continue;
        const int child = top->indexOfChild(const_cast<QTreeWidgetItem *>(item));
        if (child >= 0)
            return row + child;
        row += top->childCount();
    }
    return row;
}

void ContentsListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Row 0 is a stripe row, then the page colour, and so on.
    const HsvColor page = pageColour();
    const bool stripe = shownRow(index) % 2 == 0;
    painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()),
                      toQColor(stripe ? GetSimaColor(page) : page));
    QStyleOptionViewItem cell(option);
    cell.palette.setColor(QPalette::Text, textColour());
    QTreeWidget::drawRow(painter, cell, index);
}

void ContentsListView::paintEvent(QPaintEvent *event)
{
    {
        // Below the last row lies the page colour.
        QPainter p(viewport());
        p.fillRect(event->rect(), toQColor(pageColour()));
    }
    QTreeWidget::paintEvent(event);
}

Tsumami::Tsumami(int index, int borderWidth, QWidget *parent)
    : QWidget(parent), m_index(index), m_borderWidth(borderWidth)
{
    setMouseTracking(true);
    setCursor(Qt::SizeFDiagCursor);
}

void Tsumami::setColours(const QColor &fill, const QColor &border)
{
    m_fill = fill;
    m_border = border;
    update();
}

void Tsumami::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_border);
    p.fillRect(rect().adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth), m_fill);
}

void Tsumami::enterEvent(QEnterEvent *)
{
    emit hovered(true);
}

void Tsumami::mouseMoveEvent(QMouseEvent *event)
{
    emit hovered(true);
    // The press and the drag belong to the window.
    event->ignore();
}

void Tsumami::leaveEvent(QEvent *)
{
    emit hovered(false);
}
