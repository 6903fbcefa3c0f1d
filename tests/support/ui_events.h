#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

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

// What the menu a right click opened held: each item's caption, and the
// names of the items that could be chosen.
struct MenuSeen
{
    bool opened = false;
    QStringList captions;
    QStringList enabled;

    // The captions on one line, as a failed check shows them.
    std::string captionLine() const { return captions.join(QStringLiteral(" | ")).toStdString(); }
};

// A right click handed to the window system at a point of `target`, and the
// menu it opens read once it is up, whether it runs a loop of its own or
// not; `act` may then choose an item of it, else the menu is closed. The
// window, when it was the active one, is active again once the menu has gone.
inline MenuSeen rightClickMenu(QWidget *target, QPoint at, const std::function<void(QMenu *)> &act = {})
{
    MenuSeen seen;
    const auto read = [&] {
        const QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || seen.opened)
            return;
        seen.opened = true;
        for (QAction *item : menu->actions()) {
            seen.captions << item->text();
            if (item->isEnabled() && !item->isSeparator())
                seen.enabled << item->objectName();
        }
        if (act)
            act(menu);
        if (menu)
            menu->close();
    };
    QTimer inItsLoop;
    QObject::connect(&inItsLoop, &QTimer::timeout, read);
    inItsLoop.start(0);
    QWidget *top = target->window();
    const bool active = QApplication::activeWindow() == top;
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, target->mapTo(top, at));
    read();
    if (active) {
        // The window system hands the activation back once the menu has
        // gone; the offscreen one leaves it with the closed menu.
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([top] { return QApplication::activeWindow() == top; }));
    }
    return seen;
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
