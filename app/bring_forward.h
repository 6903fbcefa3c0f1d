#pragma once

#include <QWidget>

// Puts a window in front of the user: back out of the task bar when it was
// minimised (show and raise alone leave it there, and the command would
// seem to do nothing), then shown, raised and given the keyboard.
inline void bringForward(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
