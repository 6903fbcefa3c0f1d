// How the diary window takes its look from the settings: colours, fonts
// and the two layouts.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/page_names.h"
#include "diary/date_header.h"
#include "diary/date_header_pane.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/window_look.h"
#include "diary/window_paint.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QTextDocument>

namespace {

// The page-turning strips, shown only in the simple layout and painted in the window background so
// they blend into it.
constexpr Ctl kStrips[] = {Ctl::SimpleMekuriRight, Ctl::SimpleMekuriLeft, Ctl::SimpleMekuriBottom};
// The resize grip's three pieces, filled with a colour derived from the background.
constexpr Ctl kGrip[] = {Ctl::Tsumami0, Ctl::Tsumami1, Ctl::Tsumami2};

// Maps the txtAlignment setting: 1 centres, 2 right-aligns, and 0 or any other value aligns left.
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

// Only the width changes; both border colours stay as they were.
void TextWindow::setFrameWidth(int width)
{
    FilledRect *frame = rect(Ctl::WakuSen);
    frame->setBorder(width, frame->borderTopLeft(), frame->borderBottomRight());
}

void TextWindow::SetBackColor()
{
    App *a = app();
    // The corrected background is written back into the settings, so the colours below and any
    // later reader use the same value.
    a->TBC = WindowLook::correctedBackground(a->TBC);
    const QColor back = toQColor(a->TBC);
    const QColor boxes = toQColor(a->THC);
    const QColor frame = toQColor(a->TWC);
    const QColor page = toQColor(a->TFC);

    WindowPaint::setBackground(m_canvas, back);
    m_header->setBoxColours(boxes, frame);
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
    // Fonts and the step box are redone last, because their text and box colours also come from
    // the settings.
    SetFont();
    YajiSel();
}

void TextWindow::SetFont()
{
    App *a = app();
    // The font number is clamped against the installed families and stored back; value() still
    // falls back to the first installed name if the list has nothing at that index.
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
    // The document's default font is set as well, so text without its own format shows in the same
    // face.
    body->document()->setDefaultFont(styled(a->TSZ));
    WindowPaint::setTextColor(body, text);
    body->setBodyAlignment(bodyAlignment(a->txtAlignment));

    m_header->setTextLook(styled(headerSize), text, toQColor(WindowLook::captionColor(a->TxtColor)),
                          a->BSimple);
}

void TextWindow::DoSimple()
{
    const bool simple = app()->BSimple;
    const QRect body = control(Ctl::honbun)->geometry();
    // The header spans from the body's left edge to 37 px short of the window's right edge.
    m_header->layOut(simple, body.left(), width() - 37);
    for (Ctl id : kStrips)
        control(id)->setVisible(simple);
    if (!simple) {
        setFrameWidth(2);
        ThreeBtns();
        return;
    }
    setFrameWidth(1);
    // The side strips keep their x and width and take the body's top and height.
    for (Ctl id : {Ctl::SimpleMekuriLeft, Ctl::SimpleMekuriRight}) {
        QWidget *strip = control(id);
        strip->setGeometry(strip->x(), body.top(), strip->width(), body.height());
    }
    // The bottom strip sits 1 px under the body, inset 15 px at each end: a body at (20, 60) sized
    // 400 × 300 gives x 35, y 361, width 370.
    control(Ctl::SimpleMekuriBottom)
        ->setGeometry(body.left() + 15, body.top() + body.height() + 1, body.width() - 30,
                      control(Ctl::SimpleMekuriBottom)->height());
}

void TextWindow::ThreeBtns()
{
    App *a = app();
    // The window is first widened to m_minW if it is narrower, before the buttons are laid out.
    if (width() < m_minW)
        resize(m_minW, height());
    // An arrow at its end of the page range stays pale through every
    // relayout, the first show's included.
    const bool shown = m_session && m_session->hasPage();
    // Without a session or a shown page neither end counts, so both arrows take YajiColor.
    const bool atFirst = shown && Today() == PageRangeFirst();
    const bool atLast = shown && Today() == PageRangeLast();
    const QColor pale = toQColor(limitArrowColour());
    const QColor arrow = toQColor(a->YajiColor);
    m_header->showButtons(
        a->TWB == 1,
        {toQColor(a->AbtnColor), toQColor(a->BBtnColor), toQColor(a->CBtnColor), toQColor(a->DBtnColor)},
        atFirst ? pale : arrow, atLast ? pale : arrow);
}
