#pragma once

// The program's own links between its subsystems, made once at start by
// main() and by the tests that check them: the one menu bar and the
// application's menu handlers, the diary window the start-up shows, and the
// lists that follow the diary's changes (month list caches, year/month
// submenus). The windows themselves reach the diary through theDiary().
void wireProgram();
