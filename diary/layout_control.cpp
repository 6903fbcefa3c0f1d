/*
 * Builds the diary window's controls from layout rows and moves them when their parent changes
 * size. makeLayoutControl picks a widget class by the row's kind, then applies its colours, font,
 * name, place and visibility; anchorLayoutControl later shifts or stretches the control by the
 * change in the parent's size along the edges its row anchors. Line rows differ: their four place
 * fields hold two end points, so neither function gives them a rectangle.
 */
#include "diary/layout_control.h"

#include "app/controls.h"
#include "diary/diary_shapes.h"
#include "diary/page_strip.h"
#include "diary/window_paint.h"
#include "platform/fonts.h"

#include <QLabel>

namespace {

FilledRect *makeRect(Ctl id, QWidget *parent)
{
    // The three page-turning strip ids get a PageStrip facing their edge; every other rect or grip
    // id gets a plain FilledRect.
    switch (id) {
    case Ctl::SimpleMekuriBottom:
        return new PageStrip(Qt::BottomEdge, parent);
    case Ctl::SimpleMekuriRight:
        return new PageStrip(Qt::RightEdge, parent);
    case Ctl::SimpleMekuriLeft:
        return new PageStrip(Qt::LeftEdge, parent);
    default:
        return new FilledRect(parent);
    }
}

} // namespace

QWidget *makeLayoutControl(const ControlLayout &row, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (row.kind) {
    case ControlKind::Rect:
    case ControlKind::Grip: {
        FilledRect *r = makeRect(row.id, parent);
        // The strips, the grip and the mark box answer the pointer.
        r->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        r->setFill(QColor::fromRgb(row.colour));
        r->setBorder(row.border, QColor::fromRgb(row.topLeft), QColor::fromRgb(row.bottomRight));
        w = r;
        break;
    }
    case ControlKind::Label: {
        auto *l = new QLabel(QString::fromUtf16(row.text), parent);
        l->setFont(layoutFont(QString::fromUtf16(row.font), row.pixelSize, row.bold));
        l->setAlignment(Qt::Alignment(row.align));
        WindowPaint::setTextColor(l, QColor::fromRgb(row.colour));
        w = l;
        break;
    }
    case ControlKind::Body: {
        auto *b = new BodyEdit(parent);
        b->setFont(layoutFont(QString::fromUtf16(row.font), row.pixelSize, row.bold));
        WindowPaint::setTextColor(b, QColor::fromRgb(row.colour));
        // For the body, topLeft holds the page colour, set on the viewport because that is where
        // the page is painted; BodyEdit copies the viewport's palette to its large field from
        // there.
        WindowPaint::setBackground(b->viewport(), QColor::fromRgb(row.topLeft));
        w = b;
        break;
    }
    case ControlKind::Line: {
        auto *l = new LineShape(parent);
        l->setPen(row.border, QColor::fromRgb(row.colour));
        // Here width and height are the second end point's x and y, not a size.
        l->setLine(QLine(row.left, row.top, row.width, row.height));
        w = l;
        break;
    }
    }
    w->setObjectName(QString::fromUtf16(row.name));
    // A line's widget is sized by setLine, which boxes the stroke with room for the pen.
    if (row.kind != ControlKind::Line)
        w->setGeometry(row.left, row.top, row.width, row.height);
    // Rects, grips and labels receive mouse moves even with no button held.
    if (row.kind != ControlKind::Body && row.kind != ControlKind::Line)
        w->setMouseTracking(true);
    w->setVisible(row.shown);
    return w;
}

void anchorLayoutControl(QWidget *control, const ControlLayout &row, QSize from, QSize to)
{
    // A line is placed by its end points whenever the layout changes.
    if (row.kind == ControlKind::Line)
        return;
    const int dx = to.width() - from.width();
    const int dy = to.height() - from.height();
    QRect g = control->geometry();
    // Example: the parent grows from 800 to 900 wide, so dx is 100; a control anchored right only
    // moves 100 to the right, one anchored left and right grows 100 wider, one not anchored right
    // stays put.
    if (row.anchors & AnchorRight) {
        if (row.anchors & AnchorLeft)
            g.setWidth(g.width() + dx);
        else
            g.moveLeft(g.left() + dx);
    }
    // The same rule as above, applied to the height with dy.
    if (row.anchors & AnchorBottom) {
        if (row.anchors & AnchorTop)
            g.setHeight(g.height() + dy);
        else
            g.moveTop(g.top() + dy);
    }
    control->setGeometry(g);
}
