/*
 * Keeps one year-calendar window that draws a year through yeargrid::drawYear and turns the
 * diary's page in answer to the pointer and the arrow keys. hoverTo records in MPosi what the
 * pointer is over, both from the canvas and from the event filter on the header labels, and
 * windowMouseDown acts on that code. SelRect is the marked cell (-1 for none), YToday carries the
 * shown year, and m_drawing holds the last successful drawing, which painting and tests read
 * through cellFill, headerMarked and the accessors. Every change of year goes through showYearOf,
 * which puts YToday back when the drawing fails. Gaining activation repaints colours and month
 * labels; losing it or closing stores the window position.
 */
#include "year_calendar/yearly.h"

#include "app/app.h"
#include "app/controls.h"
#include "app/page_names.h"
#include "contents/contents_service.h"
#include "diary/diary.h"
#include "diary/page_file.h"
#include "diary/the_diary.h"
#include "holidays/holidays_in_force.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "month_calendar/month_calendar_service.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"
#include "year_calendar/year_canvas.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace yeargrid;

namespace {
// QPointer clears itself when the window is deleted on close, so instance() builds a fresh window
// afterwards and exists() turns false.
QPointer<Yearly> s_window;
// Saturation 0 and value 1: the fill of no-day cells and of every cell before any drawing; paleOf
// caps value at 0.95, so no day fill equals it.
const HsvColor kWhite{0, 0, 1};
// The arrow colour at the first or last year, where no step that way is possible.
const HsvColor kPaleArrow{0.066, 0.2, 1};
constexpr const char16_t *kMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// An alignment with no vertical part gets AlignTop: AlignLeft becomes AlignLeft|AlignTop, while
// AlignCenter already holds AlignVCenter and is kept as given.
StaticText *label(QWidget *parent, const QString &text, QRect place, QFont font, Qt::Alignment align)
{
    auto *t = new StaticText(text, parent);
    t->setGeometry(place);
    t->setFont(font);
    t->setAlignment(align & Qt::AlignVertical_Mask ? align : align | Qt::AlignTop);
    t->setTextColor(QColor(0x3F, 0x15, 0x00));
    return t;
}
} // namespace

Yearly *Yearly::instance()
{
    // Built on the first call; later calls return the same window until it is closed.
    if (!s_window)
        s_window = new Yearly(theDiary());
    return s_window;
}

bool Yearly::exists()
{
    return !s_window.isNull();
}

Yearly::Yearly(Diary &diary) : m_diary(diary)
{
    // Closing deletes the window, which is what empties s_window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(u"年間カレンダー"_s);
    setMenuBar(Menu::instance()->createMenuBar(this));
    for (int i = 0; i < 12; ++i)
        m_monthLabels[i] = QString::fromUtf16(kMonthNames[i]);
    createControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Menu::instance()->registerWindow(this, MenuWindowKind::YearCalendar);
    // Open: the place the window had last time.
    adjustSize();
    // adjustSize runs first so geometry().size() is the laid-out size; only the top-left comes
    // from the settings.
    setGeometry(QRect(QPoint(settings().YCX, settings().YCY), geometry().size()));
    // No hover code until the pointer first moves.
    MPosi = kHoverNone;
}

Yearly::~Yearly() = default;

void Yearly::createControls()
{
    m_canvas = new YearCanvas(this);
    setCentralWidget(m_canvas);
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE5));
    m_canvas->setPalette(pal);
    m_canvas->setAutoFillBackground(true);

    m_comment = label(m_canvas, {}, {13, 388, 257, 24}, layoutFont(u"ヒラギノ角ゴ Pro W3"_s, 10), Qt::AlignLeft);
    m_comment->setWordWrap(true);
    m_year = label(m_canvas, u"2000"_s, {18, 8, 44, 16}, layoutFont(u"System"_s, 12, true), Qt::AlignLeft);
    m_prev = label(m_canvas, u"←"_s, {207, 8, 20, 15}, layoutFont(u"Osaka"_s, 18, true), Qt::AlignCenter);
    m_prev->setToolTip(u"前年のカレンダーを表示します。"_s);
    m_next = label(m_canvas, u"→"_s, {251, 8, 20, 15}, layoutFont(u"Osaka"_s, 18, true), Qt::AlignCenter);
    m_next->setToolTip(u"翌年のカレンダーを表示します。"_s);
    m_prev->setTextColor(QColor(0xFF, 0x8C, 0x19));
    m_next->setTextColor(QColor(0xFF, 0x8C, 0x19));
    m_contents = label(m_canvas, u"■"_s, {232, 7, 15, 15}, layoutFont(u"Osaka"_s, 14), Qt::AlignHCenter);
    m_contents->setTextColor(QColor(0xFF, 0x00, 0x00));
    m_contents->setToolTip(u"もくじを開きます。"_s);
    m_written = label(m_canvas, u"2000"_s, {69, 7, 93, 16}, layoutFont(u"System"_s, 12), Qt::AlignLeft);
    // The comment line and the day count take no click of their own: a
    // click on them is a click in the window, which closes the year list.
    for (QWidget *w :
         {static_cast<QWidget *>(m_year), static_cast<QWidget *>(m_prev), static_cast<QWidget *>(m_next),
          static_cast<QWidget *>(m_comment), static_cast<QWidget *>(m_written)})
        w->installEventFilter(this);
    // The contents mark is wired through its pressed signal, not through the event filter and
    // hover codes.
    connect(m_contents, &StaticText::pressed, this, &Mokuji);

    m_list = new QListWidget(m_canvas);
    m_list->setGeometry(60, 8, 71, 300);
    m_list->setFont(layoutFont(u"Osaka"_s, 10));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Row r holds year kListFirstYear + r, so the 88 rows run 1950..2037.
    for (int r = 0; r < kListRows; ++r)
        m_list->addItem(QString::number(kListFirstYear + r));
    m_list->hide();
    // A click on a row is the user's choice; a selection made in code is not.
    connect(m_list, &QListWidget::itemClicked, this, &Yearly::yearChosen);
    // The window takes focus so arrow and Return keys reach keyPressEvent; the list never takes
    // it.
    setFocusPolicy(Qt::StrongFocus);
}

bool Yearly::eventFilter(QObject *watched, QEvent *event)
{
    // The comment line and the day count map to kHoverNone, so a press there only hides the year
    // list; any other watched object is passed on untouched.
    int code = kHoverNone;
    if (watched == m_year)
        code = kHoverYear;
    else if (watched == m_prev)
        code = kHoverPrevYear;
    else if (watched == m_next)
        code = kHoverNextYear;
    else if (watched != m_comment && watched != m_written)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        hoverTo(code);
        break;
    case QEvent::Leave:
        hoverTo(kHoverNone);
        break;
    case QEvent::MouseButtonPress:
        // The hover code is set from the press itself, so the right label acts even when no Enter
        // event came first; returning true consumes the press.
        hoverTo(code);
        windowMouseDown();
        return true;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Yearly::pageExists(const Date &date) const
{
    return m_diary.store().exists(date);
}

bool Yearly::YearlyHyoji()
{
    // The pale fills are refreshed even when no year is drawn.
    SunC = paleOf(settings().AbtnColor);
    SatC = paleOf(settings().CBtnColor);
    WekC = paleOf(settings().BBtnColor);
    // A year outside the calendar leaves m_drawing and the mark as they were and still counts as
    // success.
    if (!isShownYear(YToday.year()))
        return true;
    // The drawing reads pages from the store, so the page being edited must be on disk first.
    if (!m_diary.saveShownPage().ok)
        return false;
    const PageStore &store = m_diary.store();
    const auto pages = [&](const Date &date) -> std::optional<QString> {
        if (!store.exists(date))
            return std::nullopt;
        return OnlyTYomi(store.GetPageFile(date));
    };
    // The year passed isShownYear, so the drawing is taken as present from here on.
    m_drawing = drawYear(YToday.year(), PHCheck, pages);
    // From now on YToday's month and day are those of the first Saturday; later year steps keep
    // them.
    YToday = m_drawing->firstSaturday;
    const QColor text = toQColor(settings().TxtColor);
    for (StaticText *t : {m_year, m_written, m_comment})
        t->setTextColor(text);
    m_year->setText(QString::number(m_drawing->year));
    m_written->setText(m_drawing->writtenDaysText());
    // Drawing 1950 pales the left arrow, drawing 2039 the right one.
    m_prevColor = m_drawing->year == kFirstYear ? kPaleArrow : settings().YajiColor;
    m_nextColor = m_drawing->year == kLastYear ? kPaleArrow : settings().YajiColor;
    m_prev->setTextColor(toQColor(m_prevColor));
    m_next->setTextColor(toQColor(m_nextColor));
    // The mark moves to the diary's shown date, or to none when that date lies in another year.
    SelectRectOnToday();
    m_canvas->update();
    return true;
}

HsvColor Yearly::cellFill(int cell) const
{
    // Order of precedence: no-day, marked, written, then the kind of day; a written Sunday that is
    // marked takes DateSelColor.
    if (!m_drawing || !m_drawing->cells[cell].day)
        return kWhite;
    if (cell == SelRect)
        return settings().DateSelColor;
    const DayCell &c = m_drawing->cells[cell];
    if (c.written)
        return settings().UFC;
    switch (c.kind) {
    case DayKind::SundayOrHoliday:
        return SunC;
    case DayKind::Saturday:
        return SatC;
    case DayKind::Weekday:
        break;
    }
    return WekC;
}

bool Yearly::headerMarked(int code) const
{
    if (SelRect < 0)
        return false;
    // Month headers are 372..383 and compare with the column SelRect / 31; any lower code is a day
    // row 0..30 compared with SelRect % 31. For 15 March, SelRect = 2*31 + 14 = 76, so header 374
    // and row 14 are marked.
    if (code >= kHoverMonth)
        return code - kHoverMonth == SelRect / 31;
    return code == SelRect % 31;
}

QString Yearly::commentText() const
{
    return m_comment->text();
}

QString Yearly::writtenDaysText() const
{
    return m_written->text();
}

void Yearly::HelpHyoji(int cell)
{
    MousePosition = cell;
    const Date date = Date::fromYmd(shownYear(), monthOf(cell), dayOf(cell));
    const QString tip = m_drawing ? m_drawing->cells[cell].helpTag : QString();
    // The comment line reads long date, holiday names and help tag, joined by "／".
    m_comment->setText(dateModule::fennelLongDate(date) + u"／"_s + PHCheck(date) + u"／"_s + tip);
}

void Yearly::SelectRectOnToday()
{
    const Date today = m_diary.shownDate();
    SelRect = today.year() == shownYear() ? cellOf(today.month(), today.day()) : -1;
}

void Yearly::UnSelectRect()
{
    // SelRect itself is left as it is; callers set the new mark afterwards.
    if (SelRect < 0 || !m_drawing)
        return;
    // Whether the day is written is asked again: its page may have come or
    // gone since the drawing.
    m_drawing->cells[SelRect].written =
        pageExists(Date::fromYmd(shownYear(), monthOf(SelRect), dayOf(SelRect)));
    m_canvas->update();
}

void Yearly::hoverTo(int code)
{
    const int before = MPosi;
    MPosi = code;
    // MPosi always follows the pointer, but the comment line changes only on entering a new cell;
    // headers, arrows and the year label leave it as it was.
    if (code < 0 || code >= kCells || code == before)
        return;
    if (!m_drawing || !m_drawing->cells[code].day)
        m_comment->setText({});
    else
        HelpHyoji(code);
}

bool Yearly::openDay(int cell)
{
    // False when the diary kept its current page, for instance because its save failed.
    return m_diary.openDay(Date::fromYmd(shownYear(), monthOf(cell), dayOf(cell)));
}

void Yearly::windowMouseDown()
{
    // Any press in the window closes the year list first, even one that then does nothing.
    if (m_list->isVisible())
        m_list->hide();
    if (!m_drawing)
        return;
    if (MPosi >= 0 && MPosi < kCells) {
        const int i = MPosi;
        if (!m_drawing->cells[i].day)
            return;
        // A second press on the marked day brings the diary window forward; a first press only
        // moves the mark and raises this window.
        const bool wasMarked = SelRect == i;
        const int old = SelRect;
        // The mark stands on the diary's day: a page that stayed (its save
        // failed) keeps it where it was.
        if (!openDay(i))
            return;
        // The old cell's written flag is refreshed before the mark leaves it, since its page may
        // have just been saved.
        if (old >= 0 && old != i)
            UnSelectRect();
        SelRect = i;
        m_canvas->update();
        if (wasMarked)
            showDiaryWindow();
        else
            raise();
    } else if (MPosi >= kHoverMonth && MPosi < kHoverMonth + 12) {
        // A month header stands for the whole month: open it on its first day.
        const int month = MPosi - kHoverMonth + 1;
        openMonthCalendarOn(Date::fromYmd(shownYear(), month, 1));
    } else if (MPosi == kHoverNextYear) {
        setYearShownPlusAndDraw(1);
    } else if (MPosi == kHoverPrevYear) {
        setYearShownPlusAndDraw(-1);
    } else if (MPosi == kHoverYear) {
        showYearList();
    }
}

void Yearly::setYearShownPlusAndDraw(int delta)
{
    // After drawing 2000, YToday is 1 January 2000 (a Saturday), so delta 1 asks for 1 January
    // 2001.
    showYearOf(Date::fromYmd(shownYear() + delta, YToday.month(), YToday.day()));
}

bool Yearly::showYearOf(const Date &day)
{
    // A year that could not be drawn is not the year shown: the grid, the
    // arrows and the selection all stay on the one still on screen.
    const Date before = YToday;
    YToday = day;
    if (YearlyHyoji())
        return true;
    YToday = before;
    return false;
}

void Yearly::showYearList()
{
    // 2038 and 2039 have no row: the list then opens with none selected.
    m_list->clearSelection();
    // For 1975 the row is 25, selected and scrolled to the middle of the list.
    if (const auto row = listRowOf(shownYear())) {
        m_list->setCurrentRow(*row);
        m_list->scrollToItem(m_list->item(*row), QAbstractItemView::PositionAtCenter);
    }
    m_list->show();
    m_list->raise();
}

void Yearly::yearChosen(QListWidgetItem *item)
{
    if (!m_list->isVisible() || !item)
        return;
    // On failure the list stays open, so another year can be chosen.
    if (showYearOf(Date::fromYmd(item->text().toInt(), YToday.month(), YToday.day())))
        m_list->hide();
}

void Yearly::windowKeyDown(int qtKey)
{
    // Return and Enter bring the diary window forward even with no mark.
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        showDiaryWindow();
        return;
    }
    std::optional<Arrow> arrow;
    switch (qtKey) {
    case Qt::Key_Left:
        arrow = Arrow::Left;
        break;
    case Qt::Key_Right:
        arrow = Arrow::Right;
        break;
    case Qt::Key_Up:
        arrow = Arrow::Up;
        break;
    case Qt::Key_Down:
        arrow = Arrow::Down;
        break;
    default:
        return;
    }
    // With no marked cell the arrows do nothing.
    if (SelRect < 0 || !m_drawing)
        return;
    // Past 1950 or 2039 there is no year to go to: mark and page stay.
    const auto target = arrowTarget(SelRect, shownYear(), *arrow);
    if (!target)
        return;
    if (target->year != shownYear() && !showYearOf(Date::fromYmd(target->year, YToday.month(), YToday.day())))
        return;
    // After a change of year the redraw has already placed SelRect on the new grid, so this
    // refreshes a cell of the year now shown.
    UnSelectRect();
    if (!openDay(target->cell))
        return;
    SelRect = target->cell;
    // The comment line follows the mark here, since no hover event comes with a key.
    HelpHyoji(target->cell);
    m_canvas->update();
}

void Yearly::keyPressEvent(QKeyEvent *event)
{
    windowKeyDown(event->key());
}

void Yearly::Activate()
{
    QPalette pal = m_canvas->palette();
    pal.setColor(QPalette::Window, toQColor(settings().TBC));
    m_canvas->setPalette(pal);
    m_prev->setTextColor(toQColor(settings().YajiColor));
    m_next->setTextColor(toQColor(settings().YajiColor));
    m_contents->setTextColor(toQColor(settings().DBtnColor));
    // The month headers show numbers when the system's long date format ends in 日, and short
    // English names otherwise.
    const bool japaneseDate =
        QLocale::system().toString(Clock::today().toQDate(), QLocale::LongFormat).endsWith(u"日"_s);
    for (int i = 0; i < 12; ++i)
        m_monthLabels[i] = japaneseDate ? QString::number(i + 1) : QString::fromUtf16(kMonthNames[i]);
    m_canvas->update();
}

void Yearly::storePosition()
{
    // The top-left the constructor places the next window at.
    app()->YCX = geometry().x();
    app()->YCY = geometry().y();
}

void Yearly::changeEvent(QEvent *event)
{
    // Gaining activation reapplies colours and month labels; losing it saves the position, so a
    // window that is never closed still remembers its place.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Activate();
        else
            storePosition();
    }
    QMainWindow::changeEvent(event);
}

void Yearly::closeEvent(QCloseEvent *event)
{
    storePosition();
    QMainWindow::closeEvent(event);
}
