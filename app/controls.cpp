/*
 * FilledRect paints a fill with a two-colour border and passes every mouse event through.
 * StaticText is a plain-text label that turns CR line ends into LF, colours its text through the
 * palette and emits pressed on a left click.
 */
#include "app/controls.h"

#include "app/characters.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

FilledRect::FilledRect(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilledRect::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void FilledRect::setBorder(int width, const QColor &topLeft, const QColor &bottomRight)
{
    m_borderWidth = width;
    m_topLeft = topLeft;
    m_bottomRight = bottomRight;
    update();
}

void FilledRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_fill);
    // The border is at most half the smaller side: a 72×18 button with width 2 keeps 2, and a rect
    // 3 pixels high gets 1.
    const int b = qMin(m_borderWidth, qMin(r.width(), r.height()) / 2);
    if (b <= 0)
        return;
    p.fillRect(QRect(0, 0, r.width(), b), m_topLeft);
    p.fillRect(QRect(0, 0, b, r.height()), m_topLeft);
    // The bottom and right strips are drawn last, so both shared corners take the bottom-right
    // colour.
    p.fillRect(QRect(0, r.height() - b, r.width(), b), m_bottomRight);
    p.fillRect(QRect(r.width() - b, 0, b, r.height()), m_bottomRight);
}

StaticText::StaticText(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void StaticText::setText(const QString &text)
{
    QLabel::setText(withLineBreaks(text));
}

void StaticText::setTextColor(const QColor &colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    setPalette(pal);
}

void StaticText::setTextSize(int pixelSize)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
}

void StaticText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Accepted so the press does not reach the parent.
        event->accept();
        emit pressed();
        return;
    }
    QLabel::mousePressEvent(event);
}
