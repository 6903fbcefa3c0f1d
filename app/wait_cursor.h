#pragma once

#include <QWidget>

// The watch cursor on a window while a command may scan the diary; the
// pointer comes back however the command ends.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *window) : m_window(window) { m_window->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { m_window->unsetCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QWidget *m_window;
};
