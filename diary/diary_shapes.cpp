#include "diary/diary_shapes.h"

#include <QPainter>

ShapeRect::ShapeRect(QWidget *parent) : QWidget(parent)
{
}

void ShapeRect::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void ShapeRect::setBorder(int width, const QColor &topLeft, const QColor &bottomRight)
{
    m_borderWidth = width;
    setBorderColors(topLeft, bottomRight);
}

void ShapeRect::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

void ShapeRect::setBorderColors(const QColor &topLeft, const QColor &bottomRight)
{
    m_topLeft = topLeft;
    m_bottomRight = bottomRight;
    update();
}

void ShapeRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), m_fill);
    const int b = qMin(m_borderWidth, qMin(w, h) / 2);
    if (b <= 0)
        return;
    // Bottom and right first, so the top-left colour owns the two corners
    // where the edges meet.
    p.fillRect(0, h - b, w, b, m_bottomRight);
    p.fillRect(w - b, 0, b, h, m_bottomRight);
    p.fillRect(0, 0, w, b, m_topLeft);
    p.fillRect(0, 0, b, h - b, m_topLeft);
}

LineShape::LineShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::setLine(const QLine &line)
{
    m_line = line;
    place();
}

void LineShape::setPen(int width, const QColor &color)
{
    m_width = width;
    m_color = color;
    place();
}

void LineShape::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void LineShape::place()
{
    const QRect box = QRect(m_line.p1(), m_line.p2()).normalized();
    setGeometry(box.adjusted(-m_width, -m_width, m_width, m_width));
    update();
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_line.translated(-pos()));
}

BodyEdit::BodyEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
}
