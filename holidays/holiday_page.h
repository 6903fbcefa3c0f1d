#pragma once

#include "holidays/holiday_list.h"

#include <QList>
#include <QRect>
#include <QWidget>

class FilledRect;
class LittleArrows;
class QCheckBox;
class QGroupBox;
class QTreeWidget;
class StaticText;

// The holiday page of the settings window: the list of every rule in force,
// the add and delete buttons, and the equinox switch with its years. It
// edits copies: ShukuYomi fills it from the rules in force, ShukuKaki
// commits it; until then the lookup keeps the old rules.
//
// The page is the page background `sbackfield`; its controls stand where
// the settings window's layout puts them, so the window places the page at
// kGeometry of its content.
class HolidayPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRect kGeometry{10, 24, 383, 266};

    explicit HolidayPage(QWidget *parent = nullptr);
    ~HolidayPage() override;

    // Fills the list and the equinox controls from the given rules and
    // equinox option.
    void ShukuYomi(const HolidayRules &rules, const QString &hss);
    // From the rules in force and the application's option.
    void ShukuYomi();

    // Commits the page: the equinox option is set and, when the list differs
    // from the rules in force, the tables are rebuilt from it (an empty list
    // leaves no rules) and "PHData" is rewritten from them. False, with the
    // reason, when the file could not be written; the rules are in force for
    // this run all the same.
    bool ShukuKaki(HolidayRules &rules, QString &hss, const QString &dataFolder, QString *error = nullptr);
    // Into the rules in force, the application's option and its data folder.
    bool ShukuKaki(QString *error = nullptr);

    // Spaces every row, writes the sort keys and sorts the list.
    void SortShuku();
    // The year arrows work only while the equinox days are on.
    void SSCheck();

    // Which year the arrows step: true the first, false the last. The
    // settings window's opening selects the first.
    bool StDotchi = true;
    void selectYearField(bool first);

    const QList<ShukuHiRow> &rows() const { return m_rows; }
    // A row from the add-holiday dialog, appended at the end; the dialog
    // then has the list sorted.
    void appendRow(const ShukuHiRow &row);
    // The selected row, -1 when none.
    int selectedRow() const;

    // Handlers of the page's controls.
    void ShukuHi_LostFocus();
    void ShukuHi_Change();
    bool hiTuikaBtn_MouseDown();
    bool syuTuikaBtn_MouseDown();
    bool sakujoBtn_MouseDown();
    void ShunjuCheck_Action();
    void SSYUpDown_Up();
    void SSYUpDown_Down();
    bool SSkaisiEF_MouseDown();
    bool SSShuryoEF_MouseDown();

    // Controls, in creation order (a later one lies above).
    FilledRect *sbackfield;
    QGroupBox *GroupBox1;
    QTreeWidget *ShukuHi;
    FilledRect *Add;
    StaticText *hiTuikaBtn;
    FilledRect *Delete;
    StaticText *sakujoBtn;
    QCheckBox *ShunjuCheck;
    LittleArrows *SSYUpDown;
    StaticText *StaticText1_22;
    FilledRect *Rectangle1_3;
    StaticText *syuTuikaBtn;
    FilledRect *TanRect2;
    StaticText *SSkaisiEF;
    FilledRect *TanRect3;
    StaticText *SSShuryoEF;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows();
    EquinoxFields equinox() const;
    void stepYear(bool up);
    bool openAddDialog(bool weekdayRule);

    QList<ShukuHiRow> m_rows;
};
