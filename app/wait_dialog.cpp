#include "app/wait_dialog.h"

#include "app/app.h"
#include "app/progress_math.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"
#include "platform/quit_signals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QPointer<WaitDialog> s_wait;

constexpr int kTrackLeft = 32;
constexpr int kTrackTop = 62;
constexpr int kTrackWidth = 245;
constexpr int kTrackHeight = 20;

void setBackground(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

} // namespace

namespace {

// What the windows are held from while work holds the event loop.
class HeldInput : public QObject
{
public:
    QPointer<QWidget> quitWindow;
    QElapsedTimer lastLook;
    bool quitAsked = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> keys;
    std::vector<QPointer<QWidget>> toClose;

    // The windows' events up to now; the held ones are kept aside.
    void look()
    {
        if (lastLook.isValid() && lastLook.elapsed() < 100)
            return;
        lastLook.start();
        QCoreApplication::instance()->installEventFilter(this);
        // Timers and other sockets wait for the end of the work: only what
        // the window system sends is looked at.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        QCoreApplication::instance()->removeEventFilter(this);
        if (std::exchange(quitAsked, false))
            quitNowFromWork();
    }

    // The work is over: the keys go where they were sent, in order, and
    // the windows asked to close do.
    void giveBack()
    {
        lastLook.invalidate();
        for (auto &[receiver, event] : std::exchange(keys, {})) {
            // A field the work has hidden (the large page field, when the
            // work moved to an ordinary page) passes its keys to the one
            // that has the keyboard now.
            QObject *to = receiver;
            if (auto *widget = qobject_cast<QWidget *>(to); widget && !widget->isVisible())
                to = QApplication::focusWidget();
            if (to)
                QCoreApplication::postEvent(to, event.release());
        }
        for (const QPointer<QWidget> &window : std::exchange(toClose, {})) {
            if (window)
                window->close();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
                return false;
            if (watched == quitWindow)
                quitAsked = true;
            else
                toClose.emplace_back(static_cast<QWidget *>(watched));
            event->ignore();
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

HeldInput &heldInput()
{
    static HeldInput *held = new HeldInput;
    return *held;
}

} // namespace

WaitDialog::WaitDialog()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // It takes no input, so it does not take the focus from the window
    // whose command runs the scan.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString());
    setFixedSize(309, 111);
    setAutoFillBackground(true);
    setBackground(this, Qt::white);

    RectSinchokuBack = new FilledRect(this);
    RectSinchokuBack->setGeometry(kTrackLeft, kTrackTop, kTrackWidth, kTrackHeight);
    RectSinchokuBack->setFill(Qt::white);
    RectSinchokuBack->setBorder(1, Qt::white);

    RectSinchokuValue = new FilledRect(this);
    RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, 90, kTrackHeight);
    RectSinchokuValue->setFill(Qt::white);
    RectSinchokuValue->setBorder(1, Qt::black);
    RectSinchokuValue->hide();

    percentStaticText = new StaticText(QString(), this);
    percentStaticText->setGeometry(56, 41, 76, 18);
    percentStaticText->setFont(layoutFont(u"Verdana"_s, 11));
    percentStaticText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    percentStaticText->setTextColor(Qt::black);
}

WaitDialog *waitDialog()
{
    if (!s_wait) {
        s_wait = new WaitDialog();
        s_wait->show();
    }
    return s_wait;
}

WaitDialog *WaitDialog::existing()
{
    return s_wait;
}

void WaitDialog::closeEvent(QCloseEvent *event)
{
    // Only the end of the scan closes the display, never the user.
    if (s_wait == this)
        event->ignore();
    else
        event->accept();
}

namespace waitModule {

int PMax = 1;

void initWait()
{
    WaitDialog *w = waitDialog();
    w->show();
    w->RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, 1, kTrackHeight);
    w->RectSinchokuValue->show();
    // On the very first start the colour set is not settled yet; the
    // display keeps its plain white look then.
    const App *a = app();
    if (a && !a->BHajimete) {
        w->percentStaticText->setTextColor(toQColor(a->TxtColor));
        setBackground(w, toQColor(a->TBC));
        w->RectSinchokuBack->setFill(toQColor(a->TBC));
        w->RectSinchokuBack->setBorder(1, toQColor(a->TBC));
        w->RectSinchokuValue->setFill(toQColor(a->TFC));
        w->RectSinchokuValue->setBorder(1, toQColor(a->TFC));
    }
    w->repaint();
}

void WaitHyoji(int i)
{
    // The scan holds the event loop until it ends: a request to quit that
    // came meanwhile is answered here, not after the whole diary.
    workStep();
    WaitDialog *w = waitDialog();
    const ProgressPicture p = progressPicture(i, PMax, kTrackLeft, kTrackWidth);
    w->RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, p.barWidth, kTrackHeight);
    w->percentStaticText->setText(QString::number(p.percent) + u"%"_s);
    w->percentStaticText->move(p.labelLeft, w->percentStaticText->y());
    w->repaint();
}

void setQuitWindow(QWidget *window)
{
    heldInput().quitWindow = window;
    if (window)
        setWorkHooks([] { heldInput().look(); }, [] { heldInput().giveBack(); });
    else
        setWorkHooks({}, {});
}

void finishWait()
{
    workDone();
    WaitDialog *w = s_wait;
    s_wait = nullptr;
    if (!w)
        return;
    w->RectSinchokuValue->hide();
    w->hide();
    delete w;
}

} // namespace waitModule
