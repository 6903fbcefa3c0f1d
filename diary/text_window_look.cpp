// How the diary window takes its look from the settings: colours, fonts
// and the two layouts.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/page_names.h"
#include "diary/date_header.h"
#include "diary/page_session.h"
#include "diary/diary_shapes.h"
#include "diary/window_look.h"
#include "diary/window_paint.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QLabel>
#include <QTextDocument>

namespace {

constexpr Ctl kDateBoxes[] = {Ctl::RectNen, Ctl::RectGatu, Ctl::RectNiti, Ctl::BYobi};
constexpr Ctl kStrips[] = {Ctl::SimpleMekuriRight, Ctl::SimpleMekuriLeft, Ctl::SimpleMekuriBottom};
constexpr Ctl kGrip[] = {Ctl::Tsumami0, Ctl::Tsumami1, Ctl::Tsumami2};

// The controls only the simple layout shows, and those only the normal one
// shows; the rest belong to both.
constexpr Ctl kSimpleOnly[] = {Ctl::NoSt,   Ctl::DateSt,   Ctl::NoDt,
                               Ctl::DateDt, Ctl::NoLine,   Ctl::DateLine,
                               Ctl::SimpleMekuriLeft, Ctl::SimpleMekuriRight, Ctl::SimpleMekuriBottom};
constexpr Ctl kNormalOnly[] = {Ctl::nen,     Ctl::gatu,     Ctl::niti,       Ctl::yobi,      Ctl::RectNen,
                               Ctl::RectGatu, Ctl::RectNiti, Ctl::BYobi,      Ctl::NenBtn,    Ctl::MokujiBtn,
                               Ctl::KensakuBtn, Ctl::PrevPage, Ctl::TodayPage, Ctl::NextPage, Ctl::Naname1,
                               Ctl::Naname2};

Qt::Alignment bodyAlignment(int txtAlignment)
{
    switch (txtAlignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

void TextWindow::setFrameWidth(int width)
{
    FilledRect *frame = rect(Ctl::WakuSen);
    frame->setBorder(width, frame->borderTopLeft(), frame->borderBottomRight());
}

void TextWindow::SetBackColor()
{
    App *a = app();
    a->TBC = WindowLook::correctedBackground(a->TBC);
    const QColor back = toQColor(a->TBC);
    const QColor boxes = toQColor(a->THC);
    const QColor frame = toQColor(a->TWC);
    const QColor page = toQColor(a->TFC);

    WindowPaint::setBackground(m_canvas, back);
    for (Ctl id : kDateBoxes) {
        rect(id)->setFill(boxes);
        rect(id)->setBorder(rect(id)->borderWidth(), boxes, boxes);
    }
    rect(Ctl::MarkRect)->setBorder(rect(Ctl::MarkRect)->borderWidth(), frame);
    rect(Ctl::MarkRect)->setFill(boxes);
    WindowPaint::setBackground(honbun()->viewport(), page);
    rect(Ctl::WakuSen)->setFill(page);
    rect(Ctl::WakuSen)->setBorder(rect(Ctl::WakuSen)->borderWidth(), frame);
    for (Ctl id : kStrips) {
        rect(id)->setBorder(rect(id)->borderWidth(), back);
        rect(id)->setFill(back);
    }
    const QColor grip = toQColor(WindowLook::gripColor(a->TBC));
    for (Ctl id : kGrip) {
        rect(id)->setFill(grip);
        rect(id)->setBorder(rect(id)->borderWidth(), back);
    }
    SetFont();
    YajiSel();
}

void TextWindow::SetFont()
{
    App *a = app();
    a->FntNo = WindowLook::correctedFontNumber(a->FntNo, static_cast<int>(installedFontFamilies().size()));
    const int headerSize = WindowLook::headerPixelSize(a->TSZ);
    const QString family = installedFontFamilies().value(a->FntNo, firstInstalledFontName());
    const QColor text = toQColor(a->TxtColor);

    auto styled = [&](int pixelSize) {
        QFont f(family);
        if (pixelSize > 0)
            f.setPixelSize(pixelSize);
        f.setBold(a->TBL);
        f.setItalic(a->TIT);
        f.setUnderline(a->TUL);
        return f;
    };

    BodyEdit *body = honbun();
    body->setFont(styled(a->TSZ));
    body->document()->setDefaultFont(styled(a->TSZ));
    WindowPaint::setTextColor(body, text);
    QTextOption option = body->document()->defaultTextOption();
    option.setAlignment(bodyAlignment(a->txtAlignment));
    body->document()->setDefaultTextOption(option);

    for (Ctl id : {Ctl::nen, Ctl::gatu, Ctl::niti, Ctl::yobi, Ctl::NanNoHi}) {
        label(id)->setFont(styled(headerSize));
        if (id != Ctl::yobi)
            WindowPaint::setTextColor(label(id), text);
    }
    WindowPaint::setTextColor(label(Ctl::DateDt), text);
    WindowPaint::setTextColor(label(Ctl::NoDt), text);

    const QColor caption = toQColor(WindowLook::captionColor(a->TxtColor));
    WindowPaint::setTextColor(label(Ctl::DateSt), caption);
    WindowPaint::setTextColor(label(Ctl::NoSt), caption);
    line(Ctl::DateLine)->setColor(caption);
    line(Ctl::NoLine)->setColor(caption);
    line(Ctl::CheckLine0)->setColor(text);
    line(Ctl::CheckLine1)->setColor(text);

    if (a->BSimple) {
        QFont small = label(Ctl::NanNoHi)->font();
        small.setPixelSize(label(Ctl::DateDt)->font().pixelSize());
        label(Ctl::NanNoHi)->setFont(small);
    }
}

void TextWindow::DoSimple()
{
    // The tick keeps its shape wherever the check-mark box lies: a short
    // stroke down from its inside and a long one up past its top edge.
    const QPoint box = control(Ctl::MarkRect)->pos();
    const QLine shortStroke(box.x() + 3, box.y() + 3, box.x() + 5, box.y() + 7);
    line(Ctl::CheckLine1)->setLine(shortStroke);
    line(Ctl::CheckLine0)->setLine(QLine(shortStroke.p2(), shortStroke.p2() + QPoint(8, -10)));

    const bool simple = app()->BSimple;
    for (Ctl id : kSimpleOnly)
        control(id)->setVisible(simple);
    for (Ctl id : kNormalOnly)
        control(id)->setVisible(!simple);
    if (!simple) {
        setFrameWidth(2);
        ThreeBtns();
        return;
    }
    setFrameWidth(1);
    const QRect body = control(Ctl::honbun)->geometry();
    QWidget *hint = control(Ctl::NanNoHi);
    hint->move(body.left() + 10, hint->y());
    hint->resize(control(Ctl::NoSt)->x() - hint->x() - 20, hint->height());

    const int lineEnd = width() - 37;
    for (Ctl id : {Ctl::DateLine, Ctl::NoLine}) {
        const QLine old = line(id)->line();
        line(id)->setLine(QLine(lineEnd - 124, old.y1(), lineEnd, old.y2()));
    }
    for (Ctl id : {Ctl::SimpleMekuriLeft, Ctl::SimpleMekuriRight}) {
        QWidget *strip = control(id);
        strip->setGeometry(strip->x(), body.top(), strip->width(), body.height());
    }
    control(Ctl::SimpleMekuriBottom)
        ->setGeometry(body.left() + 15, body.top() + body.height() + 1, body.width() - 30,
                      control(Ctl::SimpleMekuriBottom)->height());
}

void TextWindow::ThreeBtns()
{
    App *a = app();
    if (width() < m_minW)
        resize(m_minW, height());
    WindowPaint::setTextColor(control(Ctl::NenBtn), toQColor(a->AbtnColor));
    WindowPaint::setTextColor(control(Ctl::MokujiBtn), toQColor(a->BBtnColor));
    WindowPaint::setTextColor(control(Ctl::KensakuBtn), toQColor(a->CBtnColor));
    WindowPaint::setTextColor(control(Ctl::TodayPage), toQColor(a->DBtnColor));
    // An arrow at its end of the page range stays pale through every
    // relayout, the first show's included.
    const bool shown = m_session && m_session->hasPage();
    const bool atFirst = shown && Today() == PageRangeFirst();
    const bool atLast = shown && Today() == PageRangeLast();
    WindowPaint::setTextColor(control(Ctl::PrevPage), toQColor(atFirst ? limitArrowColour() : a->YajiColor));
    WindowPaint::setTextColor(control(Ctl::NextPage), toQColor(atLast ? limitArrowColour() : a->YajiColor));

    const bool buttons = a->TWB == 1;
    for (Ctl id : {Ctl::NenBtn, Ctl::MokujiBtn, Ctl::KensakuBtn})
        control(id)->setVisible(buttons);
    const int rightBound = (buttons ? control(Ctl::NenBtn)->x() : control(Ctl::PrevPage)->x()) - 12;
    QWidget *hint = control(Ctl::NanNoHi);
    const QRect weekday = control(Ctl::yobi)->geometry();
    const int left = weekday.left() + weekday.width() + 12;
    hint->setGeometry(left, hint->y(), rightBound - left, hint->height());
}
