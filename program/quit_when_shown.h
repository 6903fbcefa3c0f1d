#pragma once

// Start-up timing (bench/window_start_bench): when the environment holds
// MORROWLEAF_QUIT_WHEN_SHOWN, the first window the program puts on screen
// makes it write "shown" to standard output and quit. Without the variable
// this does nothing.
void quitWhenFirstShownIfAsked();
