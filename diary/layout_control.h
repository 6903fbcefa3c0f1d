#pragma once

#include "diary/text_window_controls.h"

#include <QSize>

class QWidget;

// Makes the control a row of the diary window's layout describes, as a
// child of `parent` (the window's canvas or one of its panes, which lie at
// the canvas's origin), with its first look, place and visibility. The
// page-turning strips are made as PageStrip, the body as BodyEdit.
QWidget *makeLayoutControl(const ControlLayout &row, QWidget *parent);

// Moves or stretches a control after its parent went from one size to
// another, keeping its distance to the edges its row anchors it to.
void anchorLayoutControl(QWidget *control, const ControlLayout &row, QSize from, QSize to);
