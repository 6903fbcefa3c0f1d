#pragma once

#include "platform/date.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class FilledRect;

// The go-to-date dialog: opens the diary page of any day chosen by year,
// month and day. It opens filled with the date of the page shown and
// closes itself once it has opened the chosen day.
class WhenGo : public QDialog
{
    Q_OBJECT
public:
    ~WhenGo() override;

    // The one instance, created (and filled from the diary window's page
    // date) on first use.
    static WhenGo *instance();
    static bool exists();
    // Shows the dialog, bringing an open one to the front unchanged.
    static void showDialog();

    // The year, month and day fields (FNNum(0…2)) and the weekday label.
    QComboBox *field(int index) const { return m_fields[index]; }
    QLabel *weekdayLabel() const { return m_weekday; }

    void SetDate(const Date &date);
    void NanYobi();
    // Saves the page shown, opens the chosen day and closes the dialog.
    void LetsGo();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WhenGo();
    Date chosenDate() const;

    std::array<QComboBox *, 3> m_fields{};
    QLabel *m_weekday = nullptr;
    FilledRect *m_goButton = nullptr;
    QLabel *m_openCaption = nullptr;

    static WhenGo *s_instance;
};
