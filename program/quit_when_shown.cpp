/*
 * Only when one of the two environment variables is set, and an application object exists, an
 * event filter goes on that object, so it sees the events of every object. It waits for the first
 * Expose of a window that is really on screen, prints "shown" once, and in quit mode ends the
 * event loop.
 */
#include "program/quit_when_shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>

namespace {

class QuitWhenShown : public QObject
{
public:
    QuitWhenShown(bool quit, QObject *parent) : QObject(parent), m_quit(quit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_done) {
            if (const auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
                m_done = true;
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                if (m_quit)
                    QCoreApplication::exit(0);
            }
        }
        // Returns false so every event still goes on to its target; the filter only watches.
        return false;
    }

private:
    bool m_quit;
    bool m_done = false;
};

} // namespace

void quitWhenFirstShownIfAsked()
{
    const bool quit = qEnvironmentVariableIsSet("MORROWLEAF_QUIT_WHEN_SHOWN");
    if ((!quit && !qEnvironmentVariableIsSet("MORROWLEAF_TELL_WHEN_SHOWN")) || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new QuitWhenShown(quit, QCoreApplication::instance()));
}
