#pragma once

#include <QColor>
#include <QLine>
#include <QTextEdit>
#include <QWidget>

// The drawn pieces the diary window is built from: boxes with a fill and a
// bevelled border, straight strokes, and the body field.

// A box with a fill colour and a border whose top and left edges may be
// coloured apart from its bottom and right edges.
class ShapeRect : public QWidget
{
    Q_OBJECT
public:
    explicit ShapeRect(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(int width, const QColor &topLeft, const QColor &bottomRight);
    void setBorderWidth(int width);
    void setBorderColors(const QColor &topLeft, const QColor &bottomRight);

    QColor fill() const { return m_fill; }
    int borderWidth() const { return m_borderWidth; }
    QColor topLeftBorder() const { return m_topLeft; }
    QColor bottomRightBorder() const { return m_bottomRight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
    int m_borderWidth = 1;
    QColor m_topLeft = Qt::black;
    QColor m_bottomRight = Qt::black;
};

// A stroke between two points given in the parent's coordinates. It takes
// no pointer events, so a press goes to whatever lies beneath it.
class LineShape : public QWidget
{
    Q_OBJECT
public:
    explicit LineShape(QWidget *parent = nullptr);

    void setLine(const QLine &line);
    QLine line() const { return m_line; }
    void setPen(int width, const QColor &color);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLine m_line;
    int m_width = 1;
    QColor m_color = Qt::black;
};

// The page body: plain text in one font, no undo of its own (the diary's
// undo works on whole saved pages, through the menu), and Tab moves the
// focus instead of entering the text.
class BodyEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit BodyEdit(QWidget *parent = nullptr);
};
