#pragma once

// Start-up timing (bench/window_start_bench): when the environment holds
// MORROWLEAF_QUIT_WHEN_SHOWN, the first window the program puts on screen
// makes it write "shown" to standard output and quit. With
// MORROWLEAF_TELL_WHEN_SHOWN instead it writes "shown" and runs on, so a
// test knows the program is up without guessing how long its start takes.
// Without either this does nothing.
void quitWhenFirstShownIfAsked();
