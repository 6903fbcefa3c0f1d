#include "app/wait_dialog.h"

#include "app/app.h"
#include "app/progress_math.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"
#include "platform/quit_signals.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QPointer<WaitDialog> s_wait;
QPointer<QWidget> s_quitWindow;
QElapsedTimer s_lastLook;

// While the work lets the windows have their events: no window closes in
// the middle of it; the quit window's close box asks for the quit.
class CloseBoxes : public QObject
{
public:
    bool quitAsked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType() ||
            !static_cast<QWidget *>(watched)->isWindow())
            return false;
        if (watched == s_quitWindow)
            quitAsked = true;
        event->ignore();
        return true;
    }
};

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
    s_lastLook.invalidate();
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
    answerQuitRequests();
    WaitDialog *w = waitDialog();
    const ProgressPicture p = progressPicture(i, PMax, kTrackLeft, kTrackWidth);
    w->RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, p.barWidth, kTrackHeight);
    w->percentStaticText->setText(QString::number(p.percent) + u"%"_s);
    w->percentStaticText->move(p.labelLeft, w->percentStaticText->y());
    w->repaint();
}

void answerQuitRequests()
{
    answerQuitSignal();
    if (s_lastLook.isValid() && s_lastLook.elapsed() < 100)
        return;
    s_lastLook.start();
    CloseBoxes boxes;
    QCoreApplication::instance()->installEventFilter(&boxes);
    // Timers and the signal pipe wait as the keys do: nothing but the
    // windows' own events runs in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(&boxes);
    if (boxes.quitAsked)
        quitNowFromWork();
}

void setQuitWindow(QWidget *window)
{
    s_quitWindow = window;
    setWorkStep(window ? std::function<void()>(answerQuitRequests) : std::function<void()>());
}

void finishWait()
{
    WaitDialog *w = s_wait;
    s_wait = nullptr;
    if (!w)
        return;
    w->RectSinchokuValue->hide();
    w->hide();
    delete w;
}

} // namespace waitModule
