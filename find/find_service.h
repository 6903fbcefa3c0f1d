#pragma once

// Opens the find dialog. It is not part of this build yet; until it is,
// nothing opens.
void showFindDialog();

// Closes an open find dialog; it keeps its options.
void closeFindDialog();
// Find next within the page shown and on across pages, in the scope given
// (0 all pages, 1 this page, 2 marked pages).
void FindWordThisPage(int scope);
// Replaces the body's selection with the replacement word and finds on.
void TikanWord();
