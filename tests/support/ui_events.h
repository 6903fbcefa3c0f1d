#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A left click in the middle of a widget, as the drawn buttons of the
// message box and the diary's dialogs take it.
inline void press(QWidget *target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
