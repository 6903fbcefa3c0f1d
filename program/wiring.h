#pragma once

// The program's own links between its subsystems, made once at start by
// main() and by the tests that check them: the one menu bar and every
// subsystem's menu handlers, the start-up steps above the application
// object (the diary window it shows last among them), what the diary window
// and the month calendar open in the folders above theirs, and the lists
// that follow the diary's changes (month list caches, year/month submenus).
// The windows themselves reach the diary through theDiary().
void wireProgram();
