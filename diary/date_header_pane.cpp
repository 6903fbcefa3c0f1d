/*
 * Builds the diary window's date header as a child pane of the canvas, making one layout control
 * per header item and storing it by its Ctl value. The window feeds it ready-made texts and
 * colours through showDate, showStep, setBoxColours, setTextLook and showButtons. It switches
 * between the simple and normal arrangements with layOut. An event filter on every item that is
 * not a line turns pointer entry and exit into hover codes and signals. It also takes left presses
 * on the date row and shows the status line's text as a tooltip when that text is cut.
 */
#include "diary/date_header_pane.h"

#include "app/controls.h"
#include "diary/diary_shapes.h"
#include "diary/layout_control.h"
#include "diary/window_paint.h"
#include "platform/qcolor_bridge.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The layout rows the header holds, in the order they are made: a later
// one lies above an earlier one (the date numbers on their boxes, the tick
// on the check-mark box).
constexpr Ctl kHeaderItems[] = {
    Ctl::RectNiti,   Ctl::RectGatu,   Ctl::RectNen,   Ctl::Naname2, Ctl::gatu,     Ctl::Naname1,
    Ctl::BYobi,      Ctl::nen,        Ctl::niti,      Ctl::yobi,    Ctl::PrevPage, Ctl::NextPage,
    Ctl::TodayPage,  Ctl::KensakuBtn, Ctl::MokujiBtn, Ctl::NenBtn,  Ctl::MarkRect, Ctl::NanNoHi,
    Ctl::CheckLine0, Ctl::CheckLine1, Ctl::NoSt,      Ctl::DateSt,  Ctl::NoLine,   Ctl::NoDt,
    Ctl::DateDt,     Ctl::DateLine,
};

// The four boxes behind the year, month, day and weekday; all four are reset to one fill before
// the chosen step's box is highlighted.
constexpr Ctl kDateBoxes[] = {Ctl::RectNen, Ctl::RectGatu, Ctl::RectNiti, Ctl::BYobi};

// The items only the simple layout shows, and those only the normal one
// shows; the status line and the check-mark box belong to both.
constexpr Ctl kSimpleOnly[] = {Ctl::NoSt, Ctl::DateSt, Ctl::NoDt, Ctl::DateDt, Ctl::NoLine, Ctl::DateLine};
constexpr Ctl kNormalOnly[] = {Ctl::nen,       Ctl::gatu,      Ctl::niti,       Ctl::yobi,
                               Ctl::RectNen,   Ctl::RectGatu,  Ctl::RectNiti,   Ctl::BYobi,
                               Ctl::NenBtn,    Ctl::MokujiBtn, Ctl::KensakuBtn, Ctl::PrevPage,
                               Ctl::TodayPage, Ctl::NextPage,  Ctl::Naname1,    Ctl::Naname2};

// The items that answer the pointer, with the hover code the window's
// press handler acts on while the pointer rests on them.
struct HotItem
{
    Ctl id;
    int code;
};

// hotItem searches this table linearly; an item absent from it gets no hover code and sends no
// pointer signals.
constexpr HotItem kHotItems[] = {
    {Ctl::gatu, HoverCode::Gatu},
    {Ctl::KensakuBtn, HoverCode::FindButton},
    {Ctl::MarkRect, HoverCode::MarkBox},
    {Ctl::MokujiBtn, HoverCode::ContentsButton},
    {Ctl::nen, HoverCode::Nen},
    {Ctl::NenBtn, HoverCode::YearButton},
    {Ctl::NextPage, HoverCode::NextArrow},
    {Ctl::niti, HoverCode::Niti},
    {Ctl::PrevPage, HoverCode::PrevArrow},
    {Ctl::TodayPage, HoverCode::TodayButton},
    {Ctl::yobi, HoverCode::Yobi},
};

const HotItem *hotItem(Ctl id)
{
    for (const HotItem &item : kHotItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

DateHeaderPane::DateHeaderPane(QWidget *canvas) : QWidget(canvas)
{
    setObjectName(u"dateHeader"_s);
    // The pane lies at the canvas's origin, so its items keep the places the
    // layout gives them in the canvas.
    setGeometry(0, 0, kDesignWidth, kHeight);
    // Lines get no filter, so pointer events over them are never examined here.
    for (Ctl id : kHeaderItems) {
        const ControlLayout &row = controlLayout(id);
        QWidget *w = makeLayoutControl(row, this);
        if (row.kind != ControlKind::Line)
            w->installEventFilter(this);
        m_controls[static_cast<int>(id)] = w;
    }
}

// A linear search of the header's item list; it is true only for the Ctl values this pane made.
bool DateHeaderPane::holds(Ctl id)
{
    return std::find(std::begin(kHeaderItems), std::end(kHeaderItems), id) != std::end(kHeaderItems);
}

QLabel *DateHeaderPane::label(Ctl id) const
{
    return qobject_cast<QLabel *>(control(id));
}

FilledRect *DateHeaderPane::rect(Ctl id) const
{
    return qobject_cast<FilledRect *>(control(id));
}

LineShape *DateHeaderPane::line(Ctl id) const
{
    return qobject_cast<LineShape *>(control(id));
}

// Maps a watched widget back to its Ctl by comparing pointers; Ctl::Count means the object is not
// a header item.
Ctl DateHeaderPane::controlOf(QObject *object) const
{
    for (Ctl id : kHeaderItems)
        if (control(id) == object)
            return id;
    return Ctl::Count;
}

// The width follows the canvas but the height stays kHeight. Item positions are re-anchored only
// when the size really changed, so a repeated call with the same size leaves them alone.
void DateHeaderPane::follow(QSize from, QSize to)
{
    resize(to.width(), kHeight);
    if (from == to)
        return;
    for (Ctl id : kHeaderItems)
        anchorLayoutControl(control(id), controlLayout(id), from, to);
}

void DateHeaderPane::showDate(const DateHeader &header, const QColor &weekday, const QColor &arrow)
{
    m_shown = header;
    // The status line is reset to the holiday text and its tooltip is cleared, dropping any notice
    // shown before.
    showStatus(header.nanNoHi);
    label(Ctl::nen)->setText(header.nen);
    label(Ctl::gatu)->setText(header.gatu);
    label(Ctl::niti)->setText(header.niti);
    // The separators get a bold version of their current font and the dot text on every showDate.
    for (Ctl id : {Ctl::Naname1, Ctl::Naname2}) {
        QFont bold = label(id)->font();
        bold.setBold(true);
        label(id)->setFont(bold);
        label(id)->setText(u"."_s);
    }
    label(Ctl::yobi)->setText(header.yobi);
    WindowPaint::setTextColor(label(Ctl::yobi), weekday);
    const QColor pale = toQColor(limitArrowColour());
    WindowPaint::setTextColor(label(Ctl::PrevPage), header.prevAtLimit ? pale : arrow);
    WindowPaint::setTextColor(label(Ctl::NextPage), header.nextAtLimit ? pale : arrow);
    label(Ctl::NoDt)->setText(header.noDt);
    label(Ctl::DateDt)->setText(header.dateDt);
}

QString DateHeaderPane::statusLine() const
{
    return label(Ctl::NanNoHi)->text();
}

void DateHeaderPane::showStatus(const QString &text)
{
    label(Ctl::NanNoHi)->setText(text);
    label(Ctl::NanNoHi)->setToolTip(QString());
}

// showStatus clears the tooltip, while showNotice sets it to the text; the event filter prefers
// this explicit tooltip even when the text fits.
void DateHeaderPane::showNotice(const QString &text)
{
    label(Ctl::NanNoHi)->setText(text);
    label(Ctl::NanNoHi)->setToolTip(text);
}

// Every box first gets the plain fill, so at most one box is highlighted; StepBox::None leaves all
// four plain.
void DateHeaderPane::showStep(StepBox box, const QColor &boxes, const QColor &selected)
{
    for (Ctl id : kDateBoxes)
        rect(id)->setFill(boxes);
    switch (box) {
    case StepBox::Nen:
        rect(Ctl::RectNen)->setFill(selected);
        break;
    case StepBox::Gatu:
        rect(Ctl::RectGatu)->setFill(selected);
        break;
    case StepBox::Niti:
        rect(Ctl::RectNiti)->setFill(selected);
        break;
    case StepBox::Yobi:
        rect(Ctl::BYobi)->setFill(selected);
        break;
    case StepBox::None:
        break;
    }
}

void DateHeaderPane::setArrowHelps(const QString &prev, const QString &next)
{
    control(Ctl::PrevPage)->setToolTip(prev);
    control(Ctl::NextPage)->setToolTip(next);
}

void DateHeaderPane::showMark(bool marked)
{
    control(Ctl::CheckLine0)->setVisible(marked);
    control(Ctl::CheckLine1)->setVisible(marked);
}

void DateHeaderPane::setBoxColours(const QColor &boxes, const QColor &frame)
{
    for (Ctl id : kDateBoxes) {
        rect(id)->setFill(boxes);
        // The border keeps its width but takes the fill colour, so the date boxes show no separate
        // frame; only the check-mark box gets the frame colour.
        rect(id)->setBorder(rect(id)->borderWidth(), boxes, boxes);
    }
    rect(Ctl::MarkRect)->setBorder(rect(Ctl::MarkRect)->borderWidth(), frame);
    rect(Ctl::MarkRect)->setFill(boxes);
}

void DateHeaderPane::setTextLook(const QFont &font, const QColor &text, const QColor &caption, bool simple)
{
    for (Ctl id : {Ctl::nen, Ctl::gatu, Ctl::niti, Ctl::yobi, Ctl::NanNoHi}) {
        label(id)->setFont(font);
        // The weekday keeps the colour of its kind of day.
        if (id != Ctl::yobi)
            WindowPaint::setTextColor(label(id), text);
    }
    WindowPaint::setTextColor(label(Ctl::DateDt), text);
    WindowPaint::setTextColor(label(Ctl::NoDt), text);

    WindowPaint::setTextColor(label(Ctl::DateSt), caption);
    WindowPaint::setTextColor(label(Ctl::NoSt), caption);
    line(Ctl::DateLine)->setColor(caption);
    line(Ctl::NoLine)->setColor(caption);
    line(Ctl::CheckLine0)->setColor(text);
    line(Ctl::CheckLine1)->setColor(text);

    // In the simple layout, the status line shrinks to the pixel size of the short date text.
    if (simple) {
        QFont small = label(Ctl::NanNoHi)->font();
        small.setPixelSize(label(Ctl::DateDt)->font().pixelSize());
        label(Ctl::NanNoHi)->setFont(small);
    }
}

void DateHeaderPane::layOut(bool simple, int bodyLeft, int rulesEnd)
{
    // The tick keeps its shape wherever the check-mark box lies: a short
    // stroke down from its inside and a long one up past its top edge.
    const QPoint box = control(Ctl::MarkRect)->pos();
    // For example, a box at (100, 20) gives the short stroke (103, 23)–(105, 27) and the long one
    // (105, 27)–(113, 17), which rises past the top edge.
    const QLine shortStroke(box.x() + 3, box.y() + 3, box.x() + 5, box.y() + 7);
    line(Ctl::CheckLine1)->setLine(shortStroke);
    line(Ctl::CheckLine0)->setLine(QLine(shortStroke.p2(), shortStroke.p2() + QPoint(8, -10)));

    for (Ctl id : kSimpleOnly)
        control(id)->setVisible(simple);
    for (Ctl id : kNormalOnly)
        control(id)->setVisible(!simple);
    // The normal layout keeps the positions it already has; only the simple one moves the status
    // line and the rules.
    if (!simple)
        return;
    QWidget *hint = control(Ctl::NanNoHi);
    // The status line starts 10 pixels into the body and stops 20 pixels before the number
    // caption.
    hint->move(bodyLeft + 10, hint->y());
    hint->resize(control(Ctl::NoSt)->x() - hint->x() - 20, hint->height());
    for (Ctl id : {Ctl::DateLine, Ctl::NoLine}) {
        const QLine old = line(id)->line();
        // Both rules become 124 pixels long, ending at rulesEnd and keeping their heights.
        line(id)->setLine(QLine(rulesEnd - 124, old.y1(), rulesEnd, old.y2()));
    }
}

void DateHeaderPane::showButtons(bool shown, const std::array<QColor, 4> &colours, const QColor &prevArrow,
                                 const QColor &nextArrow)
{
    const Ctl buttons[] = {Ctl::NenBtn, Ctl::MokujiBtn, Ctl::KensakuBtn, Ctl::TodayPage};
    // The colours go in order to the year, contents, find and today buttons; the today button
    // stays visible either way.
    for (std::size_t i = 0; i < colours.size(); ++i)
        WindowPaint::setTextColor(control(buttons[i]), colours[i]);
    WindowPaint::setTextColor(control(Ctl::PrevPage), prevArrow);
    WindowPaint::setTextColor(control(Ctl::NextPage), nextArrow);

    for (Ctl id : {Ctl::NenBtn, Ctl::MokujiBtn, Ctl::KensakuBtn})
        control(id)->setVisible(shown);
    // The status line ends 12 pixels before the first visible button: the year button when the
    // buttons show, otherwise the previous arrow. It starts 12 pixels after the weekday.
    const int rightBound = (shown ? control(Ctl::NenBtn)->x() : control(Ctl::PrevPage)->x()) - 12;
    QWidget *hint = control(Ctl::NanNoHi);
    const QRect weekday = control(Ctl::yobi)->geometry();
    const int left = weekday.left() + weekday.width() + 12;
    hint->setGeometry(left, hint->y(), rightBound - left, hint->height());
}

bool DateHeaderPane::eventFilter(QObject *watched, QEvent *event)
{
    const Ctl id = controlOf(watched);
    if (id == Ctl::Count)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        if (const HotItem *item = hotItem(id)) {
            m_hoverCode = item->code;
            emit pointerEntered(item->code);
        }
        return false;
    case QEvent::Leave:
        if (const HotItem *item = hotItem(id)) {
            m_hoverCode = HoverCode::None;
            emit pointerLeft(item->code);
        }
        return false;
    case QEvent::MouseMove:
        if (const HotItem *item = hotItem(id))
            m_hoverCode = item->code;
        // A press on an item and the drag after it go on to the window.
        return false;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        // Only a left press on the date caption or the date text is taken here and stopped; all
        // other presses return false and reach the window.
        if (press->button() == Qt::LeftButton && (id == Ctl::DateSt || id == Ctl::DateDt)) {
            emit dateRowPressed(press->modifiers());
            return true;
        }
        return false;
    }
    case QEvent::ToolTip: {
        if (id != Ctl::NanNoHi)
            return false;
        // The status line shares the header with the date and the buttons;
        // what it cannot show whole is there under the pointer.
        QLabel *hint = label(Ctl::NanNoHi);
        // The text counts as cut when its advance in the label's font is wider than the label's
        // content area.
        const bool cut = hint->fontMetrics().horizontalAdvance(hint->text()) > hint->contentsRect().width();
        // An explicit tooltip set by showNotice wins; otherwise only cut text is shown, and a
        // fitting text hides any tooltip.
        const QString tip = !hint->toolTip().isEmpty() ? hint->toolTip() : cut ? hint->text() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, hint);
        // Returning true keeps Qt's default tooltip handling from also showing the label's own
        // tooltip.
        return true;
    }
    default:
        return false;
    }
}
