#pragma once

class MenuHandlerTable;
class TextWindow;

// The find operations of the diary window and the find dialog's openers.

// Shows the find dialog, creating it from the stored settings when none is
// open; an open dialog only comes to the front, keeping what was typed.
void showFindDialog();

// Closes an open find dialog; its settings are stored first.
void closeFindDialog();

// Find next within the page shown and on across pages, in the scope given
// (0 all pages, 1 this page, 2 marked pages). An empty find word does
// nothing.
void FindWordThisPage(int scope);

// Opens the next listed page holding the find word and selects its first
// occurrence; the not-found notice when no page qualifies.
void FindWordNextPage();

// Builds the diary window's list of pages holding the find word.
void makeFindNextLB();

// Lists every occurrence of the find word in a new result window.
void FindItiran();

// Replaces the body's selection with the replacement word and finds on.
void TikanWord();

// The find items the diary window answers while it is in front: MFind,
// MNextFind and MTikan.
void registerFindHandlers(TextWindow &window, MenuHandlerTable &handlers);
