#pragma once

#include "app/controls.h"

#include <QMainWindow>

// The statistics window: the diary's nine figures beside their labels,
// computed once by GetDInfo() before the window is shown.
class AllInfoDialog : public QMainWindow
{
    Q_OBJECT
public:
    // The open window, or a new one with the texts of its layout.
    static AllInfoDialog *instance();
    static AllInfoDialog *existing();
    ~AllInfoDialog() override;

    // Counts the diary's pages and fills InfoField; leaves the layout's
    // text when there is no page to count.
    void GetDInfo();
    // The value text as stored, lines ended by CR.
    QString infoText() const { return m_info; }

    StaticText *Komoku = nullptr;
    StaticText *InfoField = nullptr;

protected:
    bool event(QEvent *event) override;
    // A closed window is gone for the accessor at once, so the next
    // command builds a fresh one even before the old one is deleted.
    void closeEvent(QCloseEvent *event) override;
    // The figures' column keeps its right margin as the window is widened.
    void resizeEvent(QResizeEvent *event) override;

private:
    AllInfoDialog();
    void setInfo(const QString &text);
    void applyColours();

    QString m_info;
    static AllInfoDialog *s_window;
};

inline AllInfoDialog *allInfoDialog()
{
    return AllInfoDialog::instance();
}
