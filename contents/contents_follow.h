#pragma once

class Diary;

// The month list caches and the year/month submenus follow the diary: a
// changed day drops its month's cache, and a page that came or went at
// either end of the diary makes the submenus anew.
void followDiaryChanges(Diary &diary);
