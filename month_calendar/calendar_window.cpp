/*
 * Keeps one month-calendar window that draws a MonthGrid on a CalendarCanvas and turns the diary
 * to the day a press or arrow key picks. The window holds the month shown (m_ctoday) and the step
 * mode (m_yajiIdo): CLhyoji draws the grid from the month, SetColors copies the colour set into
 * the canvas's chrome, and YajiSel then marks the mode's box. Every month change goes through
 * showMonthOf, which keeps the old month when the diary's page cannot be saved. Place, content
 * size and mode come from the settings at construction and go back on deactivation or close.
 */
#include "month_calendar/calendar_window.h"
#include "month_calendar/month_calendar_service.h"

#include "app/app.h"
#include "diary/diary.h"
#include "diary/the_diary.h"
#include "holidays/holidays_in_force.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "month_calendar/calendar_canvas.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>

using namespace Qt::StringLiterals;

CalendarWindow *CalendarWindow::s_instance = nullptr;

namespace {

const QColor kPaleArrow = QColor::fromHsvF(0.066f, 0.2f, 1.0f);

} // namespace

// Built on first use on the shared diary; the destructor clears s_instance, so a call after a
// close builds a fresh window.
CalendarWindow *CalendarWindow::instance()
{
    if (!s_instance)
        s_instance = new CalendarWindow(theDiary());
    return s_instance;
}

CalendarWindow::CalendarWindow(Diary &diary)
    : m_diary(diary),
      m_grid(&PHCheck,
             [&diary](const Date &date) -> std::optional<QString> {
                 // A day counts as written only when a stored page exists, and that page's body
                 // becomes the cell's preview.
                 StoredPage page = diary.store().read(date);
                 if (!page.exists)
                     return std::nullopt;
                 return page.body;
             })
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"カレンダー"_s);
    setMenuBar(Menu::instance()->createMenuBar(this));
    m_canvas = new CalendarCanvas(this);
    setCentralWidget(m_canvas);
    // With a fixed size constraint the window follows the canvas, so setContentSize alone decides
    // the window's size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    MenuHandlerTable handlers;
    handlers.add(u"MYCalendar"_s, [](int) {
        openYearCalendarFromMonthCalendar();
        return true;
    });
    Menu::instance()->registerWindow(this, std::move(handlers), [](EnabledItems &items) {
        windowEnableRule(MenuWindowKind::MonthCalendar, false, items);
    });

    // Opening: place, size and step mode as the settings hold them.
    const Settings *a = &settings();
    // The stored size is the canvas's, the same one storeSettings writes, so it is applied first
    // and only the top-left of the resulting geometry is moved.
    setContentSize(a->CLW, a->CLH);
    QRect g = geometry();
    g.moveTopLeft(QPoint(a->CLX, a->CLY));
    setGeometry(g);
    m_yajiIdo = a->CLS;
    YajiSel();
}

CalendarWindow::~CalendarWindow()
{
    if (s_instance == this)
        s_instance = nullptr;
}

QSize CalendarWindow::contentSize() const
{
    return m_canvas->size();
}

void CalendarWindow::setContentSize(int w, int h)
{
    // Out-of-range sizes are clamped, e.g. a stored width of 100 becomes 225.
    m_canvas->setFixedSize(clampCalendarWidth(w), clampCalendarHeight(h));
    m_canvas->update();
}

bool CalendarWindow::CLhyoji()
{
    if (!m_ctoday)
        m_ctoday = Clock::today();
    // The days are marked from the files on disk: the page shown goes there
    // first (nothing is written when it did not change).
    if (!m_diary.saveShownPage().ok)
        return false;
    m_grid.draw(*m_ctoday, m_diary.shownDate());
    m_canvas->takeAllCellColours();
    // The month shown stands on its last day, clamped into the range.
    m_ctoday = m_grid.lastDay();
    SetColors();
    m_canvas->update();
    return true;
}

void CalendarWindow::SetColors()
{
    const Settings *a = &settings();
    CalendarCanvas::Chrome &c = m_canvas->chrome;
    c.background = toQColor(a->TBC);
    const QColor arrow = toQColor(a->YajiColor);
    const bool drawn = m_ctoday.has_value();
    // The arrows pale only once a month has been drawn, and only at the ends of the range: January
    // of the first year dims the back arrow, December of the last year the forward one.
    c.prevArrow = drawn && m_grid.atFirstMonth() ? kPaleArrow : arrow;
    c.nextArrow = drawn && m_grid.atLastMonth() ? kPaleArrow : arrow;
    c.thisMonth = toQColor(a->DBtnColor);
    // Index 0 is the Sunday column, 1 to 5 the weekdays, 6 Saturday.
    c.weekday[0] = toQColor(a->AbtnColor);
    for (int j = 1; j <= 5; ++j)
        c.weekday[j] = toQColor(a->BBtnColor);
    c.weekday[6] = toQColor(a->CBtnColor);
    c.rectN = c.rectM = c.rectBorder = toQColor(a->TFC);
    c.label = toQColor(a->TxtColor);
    // The grip is the background a shade darker.
    const HsvColor bg = a->TBC;
    // The value is floored at 0, e.g. a background value of 0.1 gives 0 rather than -0.05.
    c.gripFill = QColor::fromHsvF(float(bg.h), float(bg.s), float(std::max(0.0, bg.v - 0.15)));
    c.gripBorder = c.background;
    // Both boxes were just reset to the frame colour above, so the mode's box has to be marked
    // again.
    YajiSel();
}

void CalendarWindow::YajiSel()
{
    const Settings *a = &settings();
    CalendarCanvas::Chrome &c = m_canvas->chrome;
    switch (m_yajiIdo) {
    // Mode 0 is taken as month steps and stored as 2, so the next storeSettings writes 2.
    case 0:
        m_yajiIdo = 2;
        YajiSel();
        return;
    // Mode 1 marks the year box (rectN), mode 2 the month box (rectM).
    case 1:
        c.rectN = toQColor(a->DateSelColor);
        c.rectM = toQColor(a->TFC);
        break;
    case 2:
        c.rectM = toQColor(a->DateSelColor);
        c.rectN = toQColor(a->TFC);
        break;
    default:
        break; // an unknown mode marks neither box
    }
    m_canvas->update();
}

void CalendarWindow::showMonthOf(const Date &day)
{
    // A month that could not be drawn is not the month shown: the arrows
    // step on from the one still on screen.
    const std::optional<Date> before = m_ctoday;
    m_ctoday = day;
    if (!CLhyoji())
        m_ctoday = before;
}

void CalendarWindow::Zengetu()
{
    showMonthOf(stepMonth(m_ctoday.value_or(Clock::today()), -1));
}

void CalendarWindow::YokuGetu()
{
    showMonthOf(stepMonth(m_ctoday.value_or(Clock::today()), 1));
}

void CalendarWindow::Zennen()
{
    // stepYear refuses a step past the range, and the month then stays as it is.
    if (const auto d = stepYear(m_ctoday.value_or(Clock::today()), -1))
        showMonthOf(*d);
}

void CalendarWindow::YokuNen()
{
    if (const auto d = stepYear(m_ctoday.value_or(Clock::today()), 1))
        showMonthOf(*d);
}

void CalendarWindow::showThisMonth()
{
    showMonthOf(Clock::today());
}

void CalendarWindow::CHgatu_MouseDown()
{
    m_yajiIdo = 2;
    m_prevHelp = u"一カ月前のカレンダーを表示します。"_s;
    m_nextHelp = u"一カ月後のカレンダーを表示します。"_s;
    YajiSel();
}

void CalendarWindow::Cnen_MouseDown()
{
    m_yajiIdo = 1;
    m_prevHelp = u"一年前のカレンダーを表示します。"_s;
    m_nextHelp = u"一年後のカレンダーを表示します。"_s;
    YajiSel();
}

// A stored mode other than year steps by month.
void CalendarWindow::PrevMonth_MouseDown()
{
    m_yajiIdo == 1 ? Zennen() : Zengetu();
}

void CalendarWindow::NextMonth_MouseDown()
{
    m_yajiIdo == 1 ? YokuNen() : YokuGetu();
}

void CalendarWindow::DayRect_MouseDown(int cell)
{
    // A press on a blank cell changes nothing but still repaints through YajiSel.
    if (m_grid.isDay(cell))
        SelADay(m_grid.selected(), cell);
    YajiSel();
}

void CalendarWindow::SelADay(int oldCell, int newCell)
{
    // The old cell loses the selection fill before the new day is opened, even when opening then
    // fails.
    if (oldCell >= 0) {
        m_grid.select(oldCell, -1);
        m_canvas->takeCellColours(oldCell);
    }
    if (const std::optional<Date> day = m_grid.dateOf(newCell)) {
        // A page that could not be saved keeps the diary where it was; the
        // calendar then does not claim the new day either.
        if (m_diary.openDay(*day)) {
            m_grid.select(-1, newCell);
            m_canvas->takeCellColours(newCell);
            // A press on the day already selected only brings the diary page forward.
            if (oldCell == newCell)
                m_diary.bringPageToFront();
        }
    }
    m_canvas->update();
}

void CalendarWindow::keyPressEvent(QKeyEvent *event)
{
    static constexpr struct
    {
        int key;
        ArrowKey arrow;
    } kArrows[] = {
        {Qt::Key_Left, ArrowKey::Left},
        {Qt::Key_Right, ArrowKey::Right},
        {Qt::Key_Up, ArrowKey::Up},
        {Qt::Key_Down, ArrowKey::Down},
    };
    for (const auto &a : kArrows) {
        if (event->key() != a.key)
            continue;
        const int c = m_grid.selected();
        if (c < 0)
            break;
        m_grid.select(c, -1);
        m_canvas->takeCellColours(c);
        // E.g. Left on the cell of the 1st finds a blank cell, so the previous month is drawn and
        // landingCell picks the cell of its last day.
        const KeyMove move = arrowMove(m_grid, c, a.arrow);
        int target = move.cell;
        if (move.monthStep != 0) {
            move.monthStep < 0 ? Zengetu() : YokuGetu();
            target = landingCell(m_grid, c, a.arrow);
        }
        SelADay(-1, target);
        break;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_diary.bringPageToFront();
    // Reported as not handled, as the calendar always has.
    event->ignore();
}

void CalendarWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Gaining focus recolours the chrome, taking up colour changes made while the calendar was
        // behind; losing it stores place, size and mode.
        if (isActiveWindow())
            SetColors();
        else
            storeSettings();
    }
    QMainWindow::changeEvent(event);
}

void CalendarWindow::closeEvent(QCloseEvent *event)
{
    storeSettings();
    QMainWindow::closeEvent(event);
}

void CalendarWindow::storeSettings()
{
    App *a = app();
    a->CLX = geometry().x();
    a->CLY = geometry().y();
    a->CLW = m_canvas->width();
    a->CLH = m_canvas->height();
    a->CLS = m_yajiIdo;
}
