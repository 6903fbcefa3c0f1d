#pragma once

#include "app/controls.h"

// A page-turning strip beside the body of the simple layout, drawn as a
// box in the window's colour. It only reports what the pointer does on it;
// the diary window decides which page that opens and what the status line
// says.
class PageStrip : public FilledRect
{
    Q_OBJECT
public:
    // `edge` is the side of the body the strip lies on: the left and right
    // strips turn to the previous and next written page, the bottom strip
    // by where along it the press falls.
    PageStrip(Qt::Edge edge, QWidget *parent);
    Qt::Edge edge() const { return m_edge; }

signals:
    // A left press, at x along the strip.
    void pressedAt(int x);
    // The release after a press on the bottom strip, at x along it.
    void releasedAt(int x);
    // The pointer moves over the strip; on the bottom strip only while no
    // press of its own is going on, since its release names the next turn.
    void pointerAt(int x);
    void pointerLeft();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Qt::Edge m_edge;
    bool m_pressed = false;
};
