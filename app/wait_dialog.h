#pragma once

#include "app/controls.h"

#include <QWidget>

// The progress display of long scans: a bar grows across a track with the
// percentage riding above its end. Not modal; the scan tells it each step
// and it redraws at once when its picture changes, since the scan does not
// return to the event loop in between. A scan that runs without a
// LongWork of its command's (app/long_work.h) runs under one from
// initWait() to finishWait().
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

// Draws item `done` of `total` on the display when it is shown and the
// picture changed.
void drawProgress(int done, int total);

// How long after a picture the next one may be drawn, in ms. A test sets
// it (0: every changed picture; a long time: the first alone), so what it
// counts does not hang on the clock; a negative value gives back the
// program's own twentieth of a second.
void setDrawEvery(qint64 ms);

// The quit window's close request during long work; see app/long_work.h.
void setQuitWindow(QWidget *window);

} // namespace waitModule
