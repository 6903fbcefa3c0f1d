#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>

class CalendarWindow;

// The calendar's content area, painted in one pass: the year and month
// labels on their mode boxes, the arrows, the weekday header, the 42 day
// cells and the resize grip. Presses are routed to the window by place.
class CalendarCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarCanvas(CalendarWindow *window);

    // The colours of the window's frame parts, taken from the colour set by
    // the colour pass and kept until the next one.
    struct Chrome
    {
        QColor background{0xFF, 0xF8, 0xE5};
        QColor prevArrow{0xFF, 0x8C, 0x19}, nextArrow{0xFF, 0x8C, 0x19}, thisMonth{0xFF, 0, 0};
        QColor weekday[7];
        QColor rectN{Qt::white}, rectM{Qt::white}, rectBorder{Qt::white};
        QColor label{0x3F, 0x15, 0x00};
        QColor gripFill{0x72, 0x26, 0x00}, gripBorder{Qt::white};
    };
    Chrome chrome;

    // The colours a day cell is painted in. A cell takes them from the
    // colour set when a month is drawn and when the selection reaches or
    // leaves it, and keeps them until then: a new colour set shows in the
    // cells at the next redraw, as in the rest of the calendar.
    struct CellInk
    {
        QColor fill{Qt::white};
        QColor number{0x3F, 0x15, 0x00};
        QColor text{0x3F, 0x15, 0x00};
    };
    void takeCellColours(int cell);
    void takeAllCellColours();
    const CellInk &cellInk(int cell) const { return m_cellInk.at(cell); }

    // Places of the single controls at the present size.
    QRect prevMonthRect() const { return {width() - 89, 10, 24, 16}; }
    QRect thisMonthRect() const { return {width() - 61, 9, 20, 16}; }
    QRect nextMonthRect() const { return {width() - 37, 10, 24, 16}; }
    static QRect cnenRect() { return {22, 9, 44, 20}; }
    static QRect chgatuRect() { return {80, 9, 34, 20}; }
    QRect dayRect(int cell) const;
    // The three parts of the grip: vertical bar, horizontal bar, corner.
    QRect gripRect(int part) const;
    // The cell under the point, or -1.
    int cellAt(const QPoint &p) const;
    bool overGrip(const QPoint &p) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void paintCells(class QPainter &p);

    CalendarWindow *m_window;
    std::array<CellInk, 42> m_cellInk{};
    // Grip gesture: pointer over the grip, press place and offsets to the
    // window's right and bottom edges.
    bool m_overGrip = false;
    bool m_dragging = false;
    int m_grX = 0, m_grY = 0, m_xHosei = 0, m_yHosei = 0;
};
