#pragma once

#include "platform/date.h"
#include "platform/hsv_color.h"
#include "year_calendar/year_grid.h"

#include <QMainWindow>

#include <optional>

class Diary;
class QListWidget;
class QListWidgetItem;
class StaticText;
class YearCanvas;

// The year calendar: one year as 12 month columns of 31 day cells, the
// written days in the favourite colour, the diary window's day marked.
// Clicks and arrow keys turn the diary window's page; a month header opens
// the month calendar on that month. One instance, reached through
// instance(); closing the window deletes it.
class Yearly : public QMainWindow
{
    Q_OBJECT
public:
    ~Yearly() override;
    static Yearly *instance();
    static bool exists();

    // Its year is the year shown; a drawing leaves the first Saturday of it.
    Date YToday;
    HsvColor SunC, SatC, WekC;
    int SelRect = -1;
    int MousePosition = -1;
    int MPosi = yeargrid::kHoverNone;

    // Draws the year of YToday; nothing outside 1950..2039 but the colours.
    // The grid reads the pages from disk, so the page shown is saved first;
    // when that save fails nothing is drawn (the diary has said why) and
    // the answer is false.
    bool YearlyHyoji();
    void HelpHyoji(int cell);
    void SelectRectOnToday();
    void UnSelectRect();

    // The window's press and key handling, on the hover code and Qt keys.
    void windowMouseDown();
    void windowKeyDown(int qtKey);
    // The pointer came over what the code names (a cell, a header, ...).
    void hoverTo(int code);

    // What is shown, for the window's own painting and for tests.
    int shownYear() const { return m_drawing ? m_drawing->year : 0; }
    const std::optional<yeargrid::YearDrawing> &drawing() const { return m_drawing; }
    // The fill of a day cell as painted.
    HsvColor cellFill(int cell) const;
    bool headerMarked(int code) const;
    QString commentText() const;
    QString writtenDaysText() const;
    QString monthLabel(int index) const { return m_monthLabels[index]; }
    HsvColor prevArrowColor() const { return m_prevColor; }
    HsvColor nextArrowColor() const { return m_nextColor; }
    QListWidget *yearList() const { return m_list; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class YearCanvas;
    explicit Yearly(Diary &diary);
    void createControls();
    void Activate();
    void storePosition();
    bool openDay(int cell);
    bool pageExists(const Date &date) const;
    void showYearList();
    void yearChosen(QListWidgetItem *item);
    void setYearShownPlusAndDraw(int delta);
    bool showYearOf(const Date &day);

    Diary &m_diary;
    YearCanvas *m_canvas = nullptr;
    StaticText *m_year = nullptr;
    StaticText *m_written = nullptr;
    StaticText *m_prev = nullptr;
    StaticText *m_next = nullptr;
    StaticText *m_contents = nullptr;
    StaticText *m_comment = nullptr;
    QListWidget *m_list = nullptr;
    std::optional<yeargrid::YearDrawing> m_drawing;
    QString m_monthLabels[12];
    HsvColor m_prevColor, m_nextColor;
};
