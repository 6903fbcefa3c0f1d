#pragma once

#include <functional>

class Diary;

// The one diary of the running program. The start-up makes it once the
// diary may be read (data folders there, password accepted); a window that
// is opened before that (a test, a window restored at start) makes it then.
// It lives as long as the application object.
Diary &theDiary();
bool diaryOpen();

// Runs for every diary made from now on, so the subsystems that keep lists
// of pages (month list caches, year/month submenus) follow its changes.
// The program's wiring registers these once at start.
using DiaryFollower = std::function<void(Diary &)>;
void whenDiaryMade(DiaryFollower follower);

// Brings the diary window to the front, making it when it is not there.
void showDiaryWindow();
