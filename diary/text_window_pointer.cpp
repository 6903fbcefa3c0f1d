// How the diary window answers the pointer: the hints of the header items,
// the window's press handler, the page-turning strips and the resize grip.
#include "diary/text_window.h"

#include "app/app.h"
#include "diary/date_header_pane.h"
#include "diary/strip_turn.h"
#include "diary/window_look.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// What a hovered header item puts in the status line: one of the four buttons A–D, one of the two
// arrows, or nothing.
enum class Hint { None, ButtonA, ButtonB, ButtonC, ButtonD, Back, Forward };

// What a header item says in the hint line when hints are on, by the hover
// code the header gives it.
Hint hintOf(int hoverCode)
{
    // Only the four buttons and the two arrows have hints; date parts, the mark box and any other
    // code map to None.
    switch (hoverCode) {
    case HoverCode::FindButton:
        return Hint::ButtonC;
    case HoverCode::ContentsButton:
        return Hint::ButtonB;
    case HoverCode::YearButton:
        return Hint::ButtonA;
    case HoverCode::NextArrow:
        return Hint::Forward;
    case HoverCode::PrevArrow:
        return Hint::Back;
    case HoverCode::TodayButton:
        return Hint::ButtonD;
    default:
        return Hint::None;
    }
}

// What the arrows say while the pointer rests on them, by arrow step.
struct ArrowHint
{
    const char16_t *back;
    const char16_t *forward;
};
// Indexed by arrow step: 0 written pages, 1 year, 2 month, 3 day, 4 week. These are the same steps
// kStepChoices sets.
constexpr ArrowHint kArrowHints[] = {
    {u"前のページ", u"次のページ"},         {u"一年前のページ", u"一年後のページ"},
    {u"一ヶ月前のページ", u"一ヶ月後のページ"}, {u"前日のページ", u"翌日のページ"},
    {u"一週間前のページ", u"一週間後のページ"},
};

// A press on a date part chooses the arrow step and the help texts the
// arrows carry from then on; a press on the bare window chooses the
// written-page step.
struct StepChoice
{
    int code;
    int step;
    const char16_t *backHelp;
    const char16_t *forwardHelp;
};
// The last entry matches a press with nothing hovered, so a press on the bare window resets the
// step to 0.
constexpr StepChoice kStepChoices[] = {
    {HoverCode::Nen, 1, u"一年前を開きます。", u"一年後を開きます。"},
    {HoverCode::Gatu, 2, u"一カ月前を開きます。", u"一カ月後を開きます。"},
    {HoverCode::Niti, 3, u"前日を開きます。", u"翌日を開きます。"},
    {HoverCode::Yobi, 4, u"一週間前を開きます。", u"一週間後を開きます。"},
    {HoverCode::None, 0, u"前の執筆ページを開きます。", u"次の執筆ページを開きます。"},
};

bool isGrip(Ctl id)
{
    return id == Ctl::Tsumami0 || id == Ctl::Tsumami1 || id == Ctl::Tsumami2;
}

// Returns the action number the settings assign to a button, in the numbering AnoWinOpen takes, or
// -1 for anything but a button.
int headerAction(Hint hint)
{
    App *a = app();
    switch (hint) {
    case Hint::ButtonA:
        return a->MBA;
    case Hint::ButtonB:
        return a->MBB;
    case Hint::ButtonC:
        return a->MBC;
    case Hint::ButtonD:
        return a->MBD;
    default:
        return -1;
    }
}

} // namespace

// Searches the created controls in order; an object that is none of them gives Ctl::Count.
Ctl TextWindow::controlOf(QObject *object) const
{
    for (int i = 0; i < kControlCount; ++i)
        if (m_controls[i] && m_controls[i] == object)
            return static_cast<Ctl>(i);
    return Ctl::Count;
}

void TextWindow::headerItemEntered(int hoverCode)
{
    if (!app()->HLP)
        return;
    // A step outside 1..4 falls back to the written-page hints, which keeps the index inside
    // kArrowHints.
    const int step = m_yajiIdo >= 1 && m_yajiIdo <= 4 ? m_yajiIdo : 0;
    switch (const Hint hint = hintOf(hoverCode)) {
    case Hint::None:
        break;
    case Hint::Back:
        showStatus(QString::fromUtf16(kArrowHints[step].back));
        break;
    case Hint::Forward:
        showStatus(QString::fromUtf16(kArrowHints[step].forward));
        break;
    default:
        // A button shows the help for the action it is set to run, not a fixed text.
        HelpHyoji(headerAction(hint));
        break;
    }
}

// Only items that put up a hint redraw the header line when the pointer leaves them.
void TextWindow::headerItemLeft(int hoverCode)
{
    // The hint gives way to the header's own line again.
    if (app()->HLP && hintOf(hoverCode) != Hint::None)
        hidukeHyoji();
}

bool TextWindow::windowMouseDown(int x, int y)
{
    // On the grip, the press only records where it began and its distance from the bottom-right
    // corner: a press at (475, 398) in a 481 × 403 window gives the offset (6, 5).
    if (m_overGrip) {
        m_gripPress = QPoint(x, y);
        m_gripOffset = QPoint(width() - x, height() - y);
        return true;
    }
    const int hovered = m_header->hoverCode();
    for (const StepChoice &choice : kStepChoices) {
        if (choice.code == hovered) {
            m_yajiIdo = choice.step;
            m_header->setArrowHelps(QString::fromUtf16(choice.backHelp),
                                    QString::fromUtf16(choice.forwardHelp));
            YajiSel();
            // A press on a date part is taken and the bare window's is not, so only the former
            // lets later moves count as a drag.
            return choice.code != HoverCode::None;
        }
    }
    App *a = app();
    switch (hovered) {
    case HoverCode::PrevArrow:
        HidariYaji();
        return true;
    case HoverCode::NextArrow:
        MigiYaji();
        return true;
    case HoverCode::YearButton:
        // Each button runs the action number its setting holds, so the same button can open a
        // calendar, the contents, the find dialog or today's page.
        AnoWinOpen(a->MBA);
        return true;
    case HoverCode::ContentsButton:
        AnoWinOpen(a->MBB);
        return true;
    case HoverCode::FindButton:
        AnoWinOpen(a->MBC);
        return true;
    case HoverCode::TodayButton:
        AnoWinOpen(a->MBD);
        return true;
    case HoverCode::MarkBox:
        toggleMark();
        return true;
    default:
        return false;
    }
}

void TextWindow::windowMouseDrag(int x, int y)
{
    if (m_overGrip) {
        QSize size = this->size();
        // Each dimension follows the pointer only once it has moved off the press point along that
        // axis; gripWidth is given m_minW for the width.
        if (x != m_gripPress.x())
            size.setWidth(WindowLook::gripWidth(x, m_gripOffset.x(), m_minW));
        if (y != m_gripPress.y())
            size.setHeight(WindowLook::gripHeight(y, m_gripOffset.y()));
        resize(size);
    }
    // The header and strips are laid out again on every drag event, whether or not it started on
    // the grip.
    DoSimple();
}

void TextWindow::bottomStripPress(int x)
{
    const App *a = app();
    // The press and the hint compute the strip turn the same way, so the hint names the page a
    // press would open.
    const StripTurn turn =
        stripTurnAt(x, control(Ctl::SimpleMekuriBottom)->width(), a->BPMekuriSitei, a->PMekuriRange);
    turnTo(applyStripTurn(Today(), turn));
}

void TextWindow::bottomStripHint(int x)
{
    const App *a = app();
    const StripTurn turn =
        stripTurnAt(x, control(Ctl::SimpleMekuriBottom)->width(), a->BPMekuriSitei, a->PMekuriRange);
    showStatus(stripHint(Today(), turn));
}

bool TextWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto mouse = [event] { return static_cast<QMouseEvent *>(event); };

    // Presses on the header's items come here too: the header lets them go
    // on to the canvas beneath it.
    if (watched == m_canvas) {
        // Canvas coordinates go straight to windowMouseDown; m_pressTaken records whether it took
        // the left press and decides whether moves count as drags until the release.
        switch (type) {
        case QEvent::Resize:
            canvasResized();
            return false;
        case QEvent::MouseButtonPress:
            if (mouse()->button() == Qt::LeftButton)
                m_pressTaken = windowMouseDown(mouse()->position().toPoint().x(),
                                               mouse()->position().toPoint().y());
            return m_pressTaken;
        case QEvent::MouseMove:
            if (m_pressTaken && (mouse()->buttons() & Qt::LeftButton)) {
                windowMouseDrag(mouse()->position().toPoint().x(), mouse()->position().toPoint().y());
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            m_pressTaken = false;
            return false;
        default:
            return false;
        }
    }

    // The page frame and the grip.
    const Ctl id = controlOf(watched);
    // Events of objects that are not controls pass on untouched.
    if (id == Ctl::Count)
        return false;
    auto inCanvas = [this, watched](QMouseEvent *e) {
        // Control coordinates are mapped into the canvas, so windowMouseDown and the grip offsets
        // see one coordinate space wherever the press landed.
        return static_cast<QWidget *>(watched)->mapTo(m_canvas, e->position().toPoint());
    };
    switch (type) {
    case QEvent::Enter:
        if (isGrip(id))
            m_overGrip = true;
        return false;
    case QEvent::Leave:
        if (isGrip(id))
            m_overGrip = false;
        return false;
    case QEvent::MouseMove: {
        QMouseEvent *e = mouse();
        if (m_pressTaken && (e->buttons() & Qt::LeftButton)) {
            const QPoint p = inCanvas(e);
            windowMouseDrag(p.x(), p.y());
            return true;
        }
        // A move over the grip without a drag sets m_overGrip again.
        if (isGrip(id))
            m_overGrip = true;
        return false;
    }
    case QEvent::MouseButtonPress: {
        QMouseEvent *e = mouse();
        if (e->button() != Qt::LeftButton)
            return false;
        const QPoint p = inCanvas(e);
        m_pressTaken = windowMouseDown(p.x(), p.y());
        // A left press on a control is consumed even when windowMouseDown does not take it.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool taken = m_pressTaken;
        m_pressTaken = false;
        // A release is consumed only when it ends a taken press.
        return taken;
    }
    default:
        return false;
    }
}
