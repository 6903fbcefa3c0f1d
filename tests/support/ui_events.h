#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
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

// A click handed to the window system at a point of `target`: the window
// picks the control under the pointer as it does for a real mouse, so a
// control that lets clicks pass through never sees it.
inline void clickThroughWindow(QWidget *target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *top = target->window();
    top->show();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, modifiers, target->mapTo(top, at));
}

inline void clickThroughWindow(QWidget *target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    clickThroughWindow(target, target->rect().center(), modifiers);
}

