#pragma once

// Makes the diary window show the current colours at once (when it is
// open): body font and colour, header buttons, mark, backgrounds.
void applyColoursToDiaryWindow();
