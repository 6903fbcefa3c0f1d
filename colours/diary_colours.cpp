/*
 * Redraws an open diary window in the current colours; without one it does nothing.
 */
#include "colours/diary_colours.h"

#include "diary/text_window.h"

void applyColoursToDiaryWindow()
{
    if (!TextWindow::exists())
        return;
    TextWindow *window = textWindow();
    window->SetFont();
    window->DoSimple();
    window->MarkCheck();
    window->SetBackColor();
}
