#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

// The diary's own buttons are a coloured rectangle with a caption laid over
// it; these are the two pieces.

// A filled rectangle with a border whose top-left and bottom-right sides may
// differ in colour. It takes no clicks: the caption on top of it does.
class FilledRect : public QWidget
{
    Q_OBJECT
public:
    explicit FilledRect(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(int width, const QColor &topLeft, const QColor &bottomRight);
    void setBorder(int width, const QColor &colour) { setBorder(width, colour, colour); }

    QColor fill() const { return m_fill; }
    QColor borderTopLeft() const { return m_topLeft; }
    QColor borderBottomRight() const { return m_bottomRight; }
    int borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_topLeft = Qt::black;
    QColor m_bottomRight = Qt::black;
    int m_borderWidth = 1;
};

// A static text. Messages carry CR line breaks, as the page text does, so
// they are shown as line breaks. A caption acts as soon as the mouse button
// goes down (pressed()), not on its release.
class StaticText : public QLabel
{
    Q_OBJECT
public:
    explicit StaticText(const QString &text = QString(), QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTextColor(const QColor &colour);
    void setTextSize(int pixelSize);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
