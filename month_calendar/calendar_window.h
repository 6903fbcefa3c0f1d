#pragma once

#include "month_calendar/month_grid.h"

#include <QMainWindow>

#include <optional>

class CalendarCanvas;
class Diary;

// The month calendar: one month as six weeks of seven days, Sunday first.
// A click or an arrow key turns the diary window to the chosen day; the
// arrows step by month or by year. One instance at a time, reached through
// Calendar(); closing the window deletes it.
class CalendarWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The calendar, created hidden (with no month set) when there is none.
    static CalendarWindow *instance();
    // The calendar when one exists, without creating it.
    static CalendarWindow *existing() { return s_instance; }
    ~CalendarWindow() override;

    // The month shown; nothing until an opener sets it.
    std::optional<Date> Ctoday() const { return m_ctoday; }
    void setCtoday(const Date &date) { m_ctoday = date; }

    // Draws the month of Ctoday: clamps it to the page range, saves a
    // changed diary page first, fills all 42 cells and selects the diary's
    // day. When that save fails nothing is drawn and the answer is false.
    bool CLhyoji();
    void SetColors();
    void YajiSel();

    // The four steps of the arrows, and the current month.
    void Zengetu();
    void YokuGetu();
    void Zennen();
    void YokuNen();
    void showThisMonth();

    // Moves the selection from one cell to another and opens the new day.
    void SelADay(int oldCell, int newCell);

    int YajiIdo() const { return m_yajiIdo; }
    int SelRect() const { return m_grid.selected(); }
    const MonthGrid &grid() const { return m_grid; }
    // The content area (the canvas below the menu bar).
    QSize contentSize() const;

    // Presses as the controls take them; tests call them directly.
    void CHgatu_MouseDown();
    void Cnen_MouseDown();
    void PrevMonth_MouseDown();
    void NextMonth_MouseDown();
    void DayRect_MouseDown(int cell);
    QString prevMonthHelp() const { return m_prevHelp; }
    QString nextMonthHelp() const { return m_nextHelp; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit CalendarWindow(Diary &diary);
    void storeSettings();
    void setContentSize(int w, int h);
    void showMonthOf(const Date &day);

    friend class CalendarCanvas;
    Diary &m_diary;
    CalendarCanvas *m_canvas = nullptr;
    std::optional<Date> m_ctoday;
    MonthGrid m_grid;
    int m_yajiIdo = 2;
    QString m_prevHelp, m_nextHelp;

    static CalendarWindow *s_instance;
};

// The accessor the rest of the program uses: creates a hidden calendar when
// none exists.
inline CalendarWindow *Calendar()
{
    return CalendarWindow::instance();
}
