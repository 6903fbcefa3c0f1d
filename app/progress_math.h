#pragma once

// What the progress display shows for item `i` of `count`: the percentage
// (truncated; anything above 95 shows as 100, so a scan ends on a full bar),
// the bar's width on a track of `trackWidth` pixels, and where the label's
// left edge goes: 5 pixels left of the bar's end.
struct ProgressPicture
{
    int percent = 0;
    int barWidth = 0;
    int labelLeft = 0;
};

ProgressPicture progressPicture(int i, int count, int trackLeft, int trackWidth);
