/*
 * Reports a strip's left presses, pointer moves and leaves as x positions along it; the bottom
 * strip alone keeps a press open, reporting its release and holding back moves while the button is
 * down.
 */
#include "diary/page_strip.h"

#include <QMouseEvent>

PageStrip::PageStrip(Qt::Edge edge, QWidget *parent) : FilledRect(parent), m_edge(edge)
{
    // The strip answers the pointer itself, hints included.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setMouseTracking(true);
}

void PageStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Side strips never arm a press, so their releases are ignored.
    m_pressed = m_edge == Qt::BottomEdge;
    emit pressedAt(event->position().toPoint().x());
}

void PageStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!(m_pressed && (event->buttons() & Qt::LeftButton)))
        emit pointerAt(event->position().toPoint().x());
}

void PageStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    emit releasedAt(event->position().toPoint().x());
}

void PageStrip::leaveEvent(QEvent *event)
{
    FilledRect::leaveEvent(event);
    emit pointerLeft();
}
