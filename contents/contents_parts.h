#pragma once

#include <QColor>
#include <QTreeWidget>
#include <QWidget>

#include <array>

class QTreeWidgetItem;

// The list control of a contents window, flat or as a year-month tree.
// Rows are striped in the page colour and a shade of it and written in the
// text colour; the colours are read from the settings at every paint, so a
// new colour set shows at the next redraw. A cell can carry a thin dotted
// right border.
class ContentsListView : public QTreeWidget
{
    Q_OBJECT
public:
    enum class Shape
    {
        Flat,
        Tree
    };
    explicit ContentsListView(Shape shape, QWidget *parent = nullptr);

    // The column widths of the layout; the last column takes the rest.
    void setColumnWidths(const QList<int> &widths);
    // Gives the cells of the columns from `first` to `last` the dotted right
    // border.
    static void setDottedBorders(QTreeWidgetItem *item, int first, int last);
    // The row as counted on screen from the top, folder and day rows alike.
    int shownRow(const QModelIndex &index) const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
};

// A row of a flat contents list that answers for its cells' texts, their
// alignment (columns 1 to 3 centred, 4 at the right) and, from
// `dottedFirst` to `dottedLast`, the dotted border from what it was made
// with, rather than from values stored cell by cell: a diary of decades
// makes tens of thousands of rows at once, and storing fifteen values per
// row took longer than reading the month lists they come from. A value set
// on a cell afterwards (a new text, a mark) is stored as in any row and wins.
// No dotted cell when first > last.
class ContentsRowItem : public QTreeWidgetItem
{
public:
    static constexpr int kColumns = 6;
    ContentsRowItem(std::array<QString, kColumns> texts, int dottedFirst, int dottedLast);
    QVariant data(int column, int role) const override;

private:
    std::array<QString, kColumns> m_texts;
    int m_dottedFirst, m_dottedLast;
};

// One part of the contents window's resize grip: a filled rectangle with a
// border. Hovering it tells the window the pointer is on the grip; a press
// on it is left to the window, which resizes while the button is held.
class Tsumami : public QWidget
{
    Q_OBJECT
public:
    Tsumami(int index, int borderWidth, QWidget *parent);

    int index() const { return m_index; }
    void setColours(const QColor &fill, const QColor &border);
    QColor fill() const { return m_fill; }

signals:
    void hovered(bool over);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index;
    int m_borderWidth;
    QColor m_fill{0x72, 0x26, 0x00};
    QColor m_border{Qt::white};
};
