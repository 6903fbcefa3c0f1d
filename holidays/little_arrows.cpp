/*
 * Draws the two arrows and turns presses into up() and down() signals. A press picks a half and
 * steps at once. One timer then repeats the step while pointer moves keep m_pointerOnHalf current.
 * Release, disabling and hiding all stop the timer.
 */
#include "holidays/little_arrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

LittleArrows::LittleArrows(QWidget *parent) : QWidget(parent)
{
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // After the first timeout the interval shortens, and each press restarts with the long
        // delay. When held from t=0, steps come at 0, 400, 480 and 560 ms. Off its half the timer
        // keeps running without stepping, so moving back resumes the repeat.
        m_repeat.setInterval(kRepeatInterval);
        if (m_pointerOnHalf)
            step();
    });
}

void LittleArrows::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one-pixel outline and divider fall on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double mid = r.center().y();
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRoundedRect(r, 3, 3);
    p.drawLine(QPointF(r.left(), mid), QPointF(r.right(), mid));

    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const double cx = r.center().x();
    // The triangle's half-width is never under 2, so a very narrow widget still shows an arrow.
    const double half = qMax(2.0, r.width() / 2 - 3);
    const double upMid = (r.top() + mid) / 2, downMid = (mid + r.bottom()) / 2;
    p.drawPolygon(QPolygonF({{cx - half, upMid + 2}, {cx + half, upMid + 2}, {cx, upMid - 2}}));
    p.drawPolygon(QPolygonF({{cx - half, downMid - 2}, {cx + half, downMid - 2}, {cx, downMid + 2}}));
}

void LittleArrows::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    event->accept();
    m_upperHeld = event->position().y() < height() / 2.0;
    m_pointerOnHalf = true;
    m_repeat.start(kRepeatDelay);
    step();
}

void LittleArrows::mouseMoveEvent(QMouseEvent *event)
{
    // Tracked only while a hold is running; the half chosen at the press stays fixed.
    if (m_repeat.isActive())
        m_pointerOnHalf = onHeldHalf(event->position());
    QWidget::mouseMoveEvent(event);
}

void LittleArrows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_repeat.stop();
    QWidget::mouseReleaseEvent(event);
}

void LittleArrows::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_repeat.stop();
    QWidget::changeEvent(event);
}

void LittleArrows::hideEvent(QHideEvent *event)
{
    m_repeat.stop();
    QWidget::hideEvent(event);
}

bool LittleArrows::onHeldHalf(QPointF at) const
{
    if (!rect().contains(at.toPoint()))
        return false;
    return (at.y() < height() / 2.0) == m_upperHeld;
}

void LittleArrows::step()
{
    if (m_upperHeld)
        emit up();
    else
        emit down();
}
