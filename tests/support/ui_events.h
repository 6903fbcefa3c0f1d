#pragma once

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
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


// Deletes every top-level window the test left open (the menus' pop-ups go
// with the menu bar), so the next test starts with none.
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && !qobject_cast<QMenu *>(w))
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}
