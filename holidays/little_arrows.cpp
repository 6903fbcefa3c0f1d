#include "holidays/little_arrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

LittleArrows::LittleArrows(QWidget *parent) : QWidget(parent) {}

void LittleArrows::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double mid = r.center().y();
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRoundedRect(r, 3, 3);
    p.drawLine(QPointF(r.left(), mid), QPointF(r.right(), mid));

    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const double cx = r.center().x();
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
    if (event->position().y() < height() / 2.0)
        emit up();
    else
        emit down();
}
