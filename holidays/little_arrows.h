#pragma once

#include <QTimer>
#include <QWidget>

// A pair of small arrows, one above the other, as the layouts' "little
// arrows": a press on the upper half raises up(), on the lower half down().
// Held down, the arrow repeats, after a pause, while the pointer stays on
// its half. A disabled pair is drawn grey and raises nothing.
class LittleArrows : public QWidget
{
    Q_OBJECT
public:
    explicit LittleArrows(QWidget *parent = nullptr);

    // The pause before the first repeat and the pace after it, in
    // milliseconds.
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 80;

signals:
    void up();
    void down();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void step();
    bool onHeldHalf(QPointF at) const;

    QTimer m_repeat;
    bool m_upperHeld = false;
    bool m_pointerOnHalf = false;
};
