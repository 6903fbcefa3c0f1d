#include "app/long_work.h"

#include "app/wait_dialog.h"
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// How often the windows have their events during the work.
constexpr qint64 kLookEveryMs = 100;
qint64 s_lookEveryMs = kLookEveryMs;

LongWork *s_current = nullptr;
QPointer<QWidget> s_quitWindow;

} // namespace

// What the windows are held from while the work holds the event loop. It
// filters only during a look, never between.
struct LongWork::Held : QObject
{
    bool quitAsked = false;
    bool looked = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> keys;
    std::vector<QPointer<QWidget>> toClose;

    void look()
    {
        looked = true;
        QCoreApplication::instance()->installEventFilter(this);
        // Timers and other sockets wait for the end of the work: only what
        // the window system sends is looked at.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        QCoreApplication::instance()->removeEventFilter(this);
    }

    // A key goes where it was sent: to the window it was typed into (which
    // hands it to its field with the keyboard), or to a field. A field the
    // work has hidden (the large page field, when the work moved to an
    // ordinary page) passes it to its window's field with the keyboard. A
    // receiver gone since takes nothing, and no window made during the
    // work takes a key typed before it.
    static QObject *receiverNow(QObject *receiver)
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (!widget || widget->isVisible())
            return receiver;
        QWidget *window = widget->window();
        QWidget *focus = window && window->isVisible() ? window->focusWidget() : nullptr;
        return focus && focus->isVisible() ? focus : nullptr;
    }

    void giveBack()
    {
        for (auto &[receiver, event] : std::exchange(keys, {})) {
            if (QObject *to = receiver ? receiverNow(receiver) : nullptr)
                QCoreApplication::sendEvent(to, event.get());
        }
        for (const QPointer<QWidget> &window : std::exchange(toClose, {})) {
            if (window)
                window->close();
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close: {
            // The window system's request reaches the widget through its
            // window, and is answered at the widget.
            if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
                return false;
            auto *window = static_cast<QWidget *>(watched);
            if (window == s_quitWindow)
                quitAsked = true;
            else
                toClose.emplace_back(window);
            event->ignore();
            return true;
        }
        case QEvent::SockAct:
        case QEvent::SockClose:
            // Other sockets wait for the end of the work, the quit signal's
            // among them: the quit runs once the work has returned, not in
            // the middle of it. Not every event dispatcher honours the flag
            // that says so.
            return true;
        case QEvent::ShortcutOverride:
            // Taken by the field, so no shortcut runs a command mid-work;
            // the key itself comes next and is held.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            keys.emplace_back(watched, event->clone());
            return true;
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

LongWork::LongWork() : m_held(std::make_unique<Held>()), m_outer(s_current), m_nextLook(s_lookEveryMs)
{
    s_current = this;
    m_clock.start();
}

LongWork *LongWork::current()
{
    return s_current;
}

void LongWork::setQuitWindow(QWidget *window)
{
    s_quitWindow = window;
}

void LongWork::setLookEvery(qint64 ms)
{
    s_lookEveryMs = ms < 0 ? kLookEveryMs : ms;
}

void LongWork::look()
{
    const qint64 now = m_clock.elapsed();
    if (now < m_nextLook)
        return;
    m_nextLook = now + s_lookEveryMs;
    m_held->look();
    if (m_held->quitAsked)
        m_stop = true;
}

// Each step of the work, or of its unwinding, shows the program going
// forward: a quit asked for by signal meanwhile waits for its end.
void LongWork::progress(int done, int total)
{
    renewQuitGrace();
    waitModule::drawProgress(done, total);
    look();
}

bool LongWork::stopRequested()
{
    renewQuitGrace();
    look();
    if (!m_stop && quitRequested())
        m_stop = true;
    return m_stop;
}

LongWork::~LongWork()
{
    finish(false);
}

void LongWork::end()
{
    finish(true);
}

void LongWork::finish(bool lookLast)
{
    if (std::exchange(m_ended, true))
        return;
    if (s_current == this)
        s_current = m_outer;
    // Keys typed since the last look are still with the window system: they
    // are taken now, before a notice the command opens next could drop them
    // or a window it opens could have them. A scan that ended before its
    // first look and tells nothing leaves them there: they reach the window
    // they were typed into as usual.
    if (lookLast || m_held->looked) {
        m_held->look();
        if (m_held->quitAsked)
            m_stop = true;
    }
    m_held->giveBack();
    if (!m_stop && quitRequested())
        m_stop = true;
    // The quit window asked to close: it does so once the command has
    // returned, running the whole quit as its close request always does.
    if (QWidget *window = s_quitWindow; m_held->quitAsked && window)
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
}
