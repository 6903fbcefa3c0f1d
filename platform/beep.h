#pragma once

// The one way the diary says "no": a refusal, a full prompt, a page turn
// at its limit. Windows call it; core code reports errors as values.
void beep();

// How many times beep() ran in this process; tests read it to see that a
// refusal really sounded.
int beepCount();
