#include "app/wait_dialog.h"

#include "app/app.h"
#include "app/progress_math.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"
#include "app/long_work.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QPointer<WaitDialog> s_wait;
// The work a scan runs under when its command made none.
std::unique_ptr<LongWork> s_ownWork;
// The picture drawn last, so an unchanged one is not drawn again.
int s_drawnBar = -1;
QElapsedTimer s_drawnAt;
constexpr qint64 kDrawInterval = 50; // ms
qint64 s_drawEveryMs = kDrawInterval;
int s_drawnPercent = -1;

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
    if (!LongWork::current())
        s_ownWork = std::make_unique<LongWork>();
    WaitDialog *w = waitDialog();
    w->show();
    w->RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, 1, kTrackHeight);
    w->RectSinchokuValue->show();
    s_drawnBar = s_drawnPercent = -1;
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

void drawProgress(int done, int total)
{
    WaitDialog *w = s_wait;
    if (!w)
        return;
    // Once the window system shows the display, every paint waits for it
    // to take the picture: some 400 steps of a scan of 11,000 pages would
    // make the find-all, contents and statistics windows come up 40-100 ms
    // later. The bar moves when its picture changes, and at most every
    // twentieth of a second, still more often than the eye follows it.
    if (s_drawnBar >= 0 && s_drawnAt.isValid() && s_drawnAt.elapsed() < s_drawEveryMs)
        return;
    const ProgressPicture p = progressPicture(done, total, kTrackLeft, kTrackWidth);
    if (p.barWidth == s_drawnBar && p.percent == s_drawnPercent)
        return;
    s_drawnAt.start();
    s_drawnBar = p.barWidth;
    s_drawnPercent = p.percent;
    w->RectSinchokuValue->setGeometry(kTrackLeft, kTrackTop, p.barWidth, kTrackHeight);
    w->percentStaticText->setText(QString::number(p.percent) + u"%"_s);
    w->percentStaticText->move(p.labelLeft, w->percentStaticText->y());
    w->repaint();
}

void setDrawEvery(qint64 ms)
{
    s_drawEveryMs = ms < 0 ? kDrawInterval : ms;
}

void WaitHyoji(int i)
{
    if (LongWork *work = LongWork::current())
        work->progress(i, PMax);
    else
        drawProgress(i, PMax);
}

void setQuitWindow(QWidget *window)
{
    LongWork::setQuitWindow(window);
}

void finishWait()
{
    WaitDialog *w = s_wait;
    s_wait = nullptr;
    if (w) {
        w->RectSinchokuValue->hide();
        w->hide();
        delete w;
    }
    // Keys typed during the scan go to their windows before the command
    // shows what it found.
    s_ownWork.reset();
}

} // namespace waitModule
