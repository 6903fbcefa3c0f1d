#pragma once

#include <QWidget>

// A pair of small arrows, one above the other, as the layouts' "little
// arrows": a press on the upper half raises up(), on the lower half down().
// A disabled pair is drawn grey and raises nothing.
class LittleArrows : public QWidget
{
    Q_OBJECT
public:
    explicit LittleArrows(QWidget *parent = nullptr);

signals:
    void up();
    void down();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
