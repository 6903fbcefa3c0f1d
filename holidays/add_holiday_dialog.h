#pragma once

#include "holidays/add_holiday_fields.h"

#include <QDialog>
#include <QPointer>

#include <array>

class FilledRect;
class HolidayPage;
class LittleArrows;
class QLineEdit;
class StaticText;

// The small dialog that composes one holiday rule, fixed-date or weekday,
// and appends it to the holiday page's list. The four value fields are
// stepped with the arrow pair (down makes a number larger) or the arrow
// keys; the name is typed. Nothing reaches the rules in force until the
// settings window is confirmed.
class AddShukuYobi : public QDialog
{
    Q_OBJECT
public:
    // The one dialog; a fresh one, hidden, for the page when none is open.
    static AddShukuYobi *instance(HolidayPage *page);
    // The open dialog, or nullptr.
    static AddShukuYobi *current();
    // Closes the open dialog without adding anything.
    static void Close();

    ~AddShukuYobi() override;

    HolidayPage *page() const { return m_page; }

    // What the opener sets before it shows the dialog: the label after the
    // day field, the day field and the kind of rule.
    void prepare(bool weekdayRule);

    // Hover code of the two buttons: 0 neither, 1 over an active OK, 2 over
    // Cancel. A mouse-down in the window acts on it.
    int MousePosition = 0;
    // The selected value field, 0 month … 3 last year.
    int SelField = 0;
    // True while a weekday rule is being made.
    bool Shu = false;

    void NyuRyokuCheck();
    bool okActive() const;
    void NDown();
    void NUp();
    void AddShukuhi();
    void AddShukuShu();
    bool SNyu_MouseDown(int index);

    // Controls, in creation order.
    std::array<FilledRect *, 5> BackRectangle{};
    StaticText *dd;
    StaticText *StaticText1;
    FilledRect *SSOKButton;
    StaticText *StaticText8;
    FilledRect *Cancel;
    StaticText *StaticText10;
    StaticText *StaticText4;
    QLineEdit *nani;
    StaticText *StaticText5;
    LittleArrows *UpAndDown;
    std::array<StaticText *, 4> SNyu{};

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit AddShukuYobi(HolidayPage *page);
    AddHolidayFields fields() const;
    void showField(const AddHolidayFields &f, int index);
    void add();
    void addRow(const AddHolidayResult &result);

    QPointer<HolidayPage> m_page;
    static QPointer<AddShukuYobi> s_instance;
};
