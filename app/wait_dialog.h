#pragma once

#include "app/controls.h"

#include <QWidget>

// The progress display of long scans: a bar grows across a track with the
// percentage riding above its end. Not modal; the scan tells it each step
// and it redraws at once, since the scan does not return to the event loop
// in between.
//
//     waitModule::initWait();
//     waitModule::PMax = pages.size();
//     for (int i = 1; i <= pages.size(); ++i) { …; waitModule::WaitHyoji(i); }
//     waitModule::finishWait();
class WaitDialog : public QWidget
{
    Q_OBJECT
public:
    StaticText *percentStaticText = nullptr;
    FilledRect *RectSinchokuBack = nullptr;
    FilledRect *RectSinchokuValue = nullptr;

    static WaitDialog *existing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WaitDialog();
    friend WaitDialog *waitDialog();
};

// The shared instance; the first access creates and shows it.
WaitDialog *waitDialog();

namespace waitModule {

// Items of the running scan; set right after initWait(), at least 1.
extern int PMax;

void initWait();
// Item `i` (counted from 1) of PMax has been reached.
void WaitHyoji(int i);
void finishWait();

// Work that holds the event loop (a scan, an export, a backup) lets the
// windows have their events every tenth of a second at its steps
// (WaitHyoji, workStep()): they repaint, and a close request (the window
// manager's close box, Alt+F4) is answered at once. For the quit window
// (the diary window) it quits as a quit signal does: the page shown and
// the settings are saved and the process ends there. Another window
// closes once the work is over. Keys typed meanwhile are held and given
// back in order when the work ends (finishWait, workDone()); clicks,
// wheel turns and drops are dropped, as none of them would be expected
// to land once the work is over.
void setQuitWindow(QWidget *window);

} // namespace waitModule
