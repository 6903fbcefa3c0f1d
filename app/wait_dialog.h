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

} // namespace waitModule
