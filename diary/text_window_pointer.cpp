// How the diary window answers the pointer: hover codes and hints of the
// header, the window's press handler, the page-turning strips and the
// resize grip.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "diary/diary_shapes.h"
#include "diary/strip_turn.h"
#include "diary/when_go.h"
#include "diary/window_look.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QHelpEvent>

using namespace Qt::StringLiterals;

namespace {

enum class Hint { None, ButtonA, ButtonB, ButtonC, ButtonD, Back, Forward };

struct HotItem
{
    Ctl id;
    int code;  // the hover code m_mPosi holds while the pointer is over it
    Hint hint; // what the item says in the hint line when hints are on
};

constexpr HotItem kHotItems[] = {
    {Ctl::gatu, 1, Hint::None},          {Ctl::KensakuBtn, 2, Hint::ButtonC},
    {Ctl::MarkRect, 3, Hint::None},      {Ctl::MokujiBtn, 4, Hint::ButtonB},
    {Ctl::nen, 5, Hint::None},           {Ctl::NenBtn, 6, Hint::ButtonA},
    {Ctl::NextPage, 7, Hint::Forward},   {Ctl::niti, 8, Hint::None},
    {Ctl::PrevPage, 11, Hint::Back},     {Ctl::TodayPage, 12, Hint::ButtonD},
    {Ctl::yobi, 13, Hint::None},
};

const HotItem *hotItem(Ctl id)
{
    for (const HotItem &item : kHotItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

// What the arrows say while the pointer rests on them, by arrow step.
struct ArrowHint
{
    const char16_t *back;
    const char16_t *forward;
};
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
constexpr StepChoice kStepChoices[] = {
    {5, 1, u"一年前を開きます。", u"一年後を開きます。"},
    {1, 2, u"一カ月前を開きます。", u"一カ月後を開きます。"},
    {8, 3, u"前日を開きます。", u"翌日を開きます。"},
    {13, 4, u"一週間前を開きます。", u"一週間後を開きます。"},
    {-1, 0, u"前の執筆ページを開きます。", u"次の執筆ページを開きます。"},
};

bool isGrip(Ctl id)
{
    return id == Ctl::Tsumami0 || id == Ctl::Tsumami1 || id == Ctl::Tsumami2;
}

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

Ctl TextWindow::controlOf(QObject *object) const
{
    for (int i = 0; i < kControlCount; ++i)
        if (m_controls[i] == object)
            return static_cast<Ctl>(i);
    return Ctl::Count;
}

void TextWindow::hoverEnter(Ctl id)
{
    if (isGrip(id)) {
        m_overGrip = true;
        return;
    }
    const HotItem *item = hotItem(id);
    if (!item)
        return;
    m_mPosi = item->code;
    if (!app()->HLP)
        return;
    const int step = m_yajiIdo >= 1 && m_yajiIdo <= 4 ? m_yajiIdo : 0;
    switch (item->hint) {
    case Hint::None:
        break;
    case Hint::Back:
        showStatus(QString::fromUtf16(kArrowHints[step].back));
        break;
    case Hint::Forward:
        showStatus(QString::fromUtf16(kArrowHints[step].forward));
        break;
    default:
        HelpHyoji(headerAction(item->hint));
        break;
    }
}

void TextWindow::hoverExit(Ctl id)
{
    if (isGrip(id)) {
        m_overGrip = false;
        return;
    }
    switch (id) {
    case Ctl::SimpleMekuriBottom:
    case Ctl::SimpleMekuriLeft:
    case Ctl::SimpleMekuriRight:
        showStatus(QString());
        return;
    default:
        break;
    }
    const HotItem *item = hotItem(id);
    if (!item)
        return;
    m_mPosi = -1;
    if (app()->HLP && item->hint != Hint::None)
        hidukeHyoji();
}

void TextWindow::setArrowHelps(const QString &prev, const QString &next)
{
    control(Ctl::PrevPage)->setToolTip(prev);
    control(Ctl::NextPage)->setToolTip(next);
}

bool TextWindow::windowMouseDown(int x, int y)
{
    if (m_overGrip) {
        m_gripPress = QPoint(x, y);
        m_gripOffset = QPoint(width() - x, height() - y);
        return true;
    }
    for (const StepChoice &choice : kStepChoices) {
        if (choice.code == m_mPosi) {
            m_yajiIdo = choice.step;
            setArrowHelps(QString::fromUtf16(choice.backHelp), QString::fromUtf16(choice.forwardHelp));
            YajiSel();
            return choice.code != -1;
        }
    }
    App *a = app();
    switch (m_mPosi) {
    case 11:
        HidariYaji();
        return true;
    case 7:
        MigiYaji();
        return true;
    case 6:
        AnoWinOpen(a->MBA);
        return true;
    case 4:
        AnoWinOpen(a->MBB);
        return true;
    case 2:
        AnoWinOpen(a->MBC);
        return true;
    case 12:
        AnoWinOpen(a->MBD);
        return true;
    case 3:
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
        if (x != m_gripPress.x())
            size.setWidth(WindowLook::gripWidth(x, m_gripOffset.x(), m_minW));
        if (y != m_gripPress.y())
            size.setHeight(WindowLook::gripHeight(y, m_gripOffset.y()));
        resize(size);
    }
    DoSimple();
}

void TextWindow::bottomStripPress(int x)
{
    const App *a = app();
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
    auto inCanvas = [this, watched](QMouseEvent *e) {
        return static_cast<QWidget *>(watched)->mapTo(m_canvas, e->position().toPoint());
    };

    if (watched == m_canvas) {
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

    const Ctl id = controlOf(watched);
    if (id == Ctl::Count)
        return false;
    switch (type) {
    case QEvent::Enter:
        hoverEnter(id);
        return false;
    case QEvent::Leave:
        hoverExit(id);
        return false;
    case QEvent::MouseMove: {
        QMouseEvent *e = mouse();
        if (m_pressTaken && (e->buttons() & Qt::LeftButton)) {
            if (id != Ctl::SimpleMekuriBottom) {
                const QPoint p = inCanvas(e);
                windowMouseDrag(p.x(), p.y());
            }
            return true;
        }
        if (id == Ctl::SimpleMekuriBottom)
            bottomStripHint(e->position().toPoint().x());
        else if (id == Ctl::SimpleMekuriRight)
            showStatus(u"次の記入済みページを開きます。"_s);
        else if (id == Ctl::SimpleMekuriLeft)
            showStatus(u"前の記入済みページを開きます。"_s);
        else if (isGrip(id))
            m_overGrip = true;
        else if (const HotItem *item = hotItem(id))
            m_mPosi = item->code;
        return false;
    }
    case QEvent::MouseButtonPress: {
        QMouseEvent *e = mouse();
        if (e->button() != Qt::LeftButton)
            return false;
        switch (id) {
        case Ctl::SimpleMekuriBottom:
            bottomStripPress(e->position().toPoint().x());
            m_pressTaken = true;
            return true;
        case Ctl::SimpleMekuriRight:
            GoNextPage();
            return true;
        case Ctl::SimpleMekuriLeft:
            GoPrevPage();
            return true;
        case Ctl::DateSt:
        case Ctl::DateDt:
            if (e->modifiers() & Qt::ShiftModifier)
                GoToday();
            else
                WhenGo::showDialog();
            return true;
        default: {
            // The header items take no press themselves: the window's press
            // handler acts on the item the pointer rests on.
            const QPoint p = inCanvas(e);
            m_pressTaken = windowMouseDown(p.x(), p.y());
            return true;
        }
        }
    }
    case QEvent::MouseButtonRelease: {
        const bool taken = m_pressTaken;
        m_pressTaken = false;
        if (id == Ctl::SimpleMekuriBottom && taken)
            bottomStripHint(mouse()->position().toPoint().x());
        return taken;
    }
    case QEvent::ToolTip: {
        if (id != Ctl::NanNoHi)
            return false;
        // The status line shares the header with the date and the buttons;
        // what it cannot show whole is there under the pointer.
        QLabel *hint = label(Ctl::NanNoHi);
        const bool cut = hint->fontMetrics().horizontalAdvance(hint->text()) > hint->contentsRect().width();
        const QString tip = !hint->toolTip().isEmpty() ? hint->toolTip() : cut ? hint->text() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, hint);
        return true;
    }
    default:
        return false;
    }
}
