#pragma once

class QEvent;
class QWidget;

// The layouts' rectangles take no pointer events (the caption on top of a
// button takes the click), so their help texts would never show. The
// window asks here on a help event: the help of the topmost visible child
// under the pointer that carries one is shown. True when it showed one.
bool showHelpOfRectUnder(QWidget *owner, QEvent *event);
