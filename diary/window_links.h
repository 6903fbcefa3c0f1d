#pragma once

#include <QList>

#include <functional>

class MenuHandlerTable;
class TextWindow;

// What the diary window reaches in the folders above it: the windows its
// own controls open, and the menu items of other subsystems (find, the
// colour palette) it answers while it is in front. The program fills these
// in at start; a link left empty does nothing.
struct DiaryWindowLinks
{
    std::function<void()> monthCalendar;
    std::function<void()> yearCalendar;
    std::function<void()> contents;
    std::function<void()> contentsTree;
    std::function<void()> findDialog;
    // Find next in the scope given (0 all pages, 1 this page, 2 marked pages).
    std::function<void(int scope)> findNext;

    // Each adds its handlers to the window's table when the window is made.
    using Handlers = std::function<void(TextWindow &window, MenuHandlerTable &handlers)>;
    QList<Handlers> menuHandlers;
};

void setDiaryWindowLinks(DiaryWindowLinks links);
const DiaryWindowLinks &diaryWindowLinks();
