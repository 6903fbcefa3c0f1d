#pragma once

#include <QWidget>

class Yearly;

// The grid painted in one widget: the year box, the header rectangles with
// their labels, the 372 day cells and the comment frame, each at its place
// of the window's layout. It turns the pointer's place into the window's
// hover code.
class YearCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit YearCanvas(Yearly *window);
    // The hover code of a point of the canvas: a day cell, a month header,
    // or -1. (The year label and the arrows are child labels of their own.)
    static int codeAt(QPoint p);
    static QRect cellRect(int cell);
    static QRect monthHeaderRect(int index);
    static QRect dayHeaderRect(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Yearly *m_window;
};
