#pragma once

#include "app/wait_dialog.h"

#include <QElapsedTimer>

// The steps of a scan as the progress display shows them. A step costs the
// scan a few microseconds, but a step shown paints the display and, once
// the window system has shown it, waits for the window system to take the
// picture: with some 400 steps in a diary of 11,000 pages, that wait made
// the find-all, contents and statistics windows come up 40-100 ms later.
// A step is shown at once when it is the first, then only when a twentieth
// of a second has gone by since the last one shown: still more often than
// the eye follows the bar.
class ProgressPace
{
public:
    void step(int i)
    {
        if (m_shown.isValid() && m_shown.elapsed() < kInterval)
            return;
        m_shown.start();
        waitModule::WaitHyoji(i);
    }

private:
    static constexpr qint64 kInterval = 50; // ms
    QElapsedTimer m_shown;
};
