#include "app/progress_math.h"

#include <cmath>

ProgressPicture progressPicture(int i, int count, int trackLeft, int trackWidth)
{
    // Callers count from 1 and never start a scan without items; a count of
    // 0 is still no reason to divide by it.
    const double total = count < 1 ? 1.0 : static_cast<double>(count);
    int percent = static_cast<int>(std::trunc(static_cast<double>(i) / total * 100.0));
    if (percent > 95)
        percent = 100;
    if (percent < 0)
        percent = 0;
    ProgressPicture p;
    p.percent = percent;
    p.barWidth = static_cast<int>(std::trunc(percent / 100.0 * trackWidth));
    p.labelLeft = trackLeft + p.barWidth - 5;
    return p;
}
