#pragma once

// The replace-all of the diary window: after the page shown is saved and the
// user agrees, every occurrence of the find word in the pages of the find
// scope is replaced by the replacement word (deleted when it is empty), page
// by page through the page shown, and each replacement is listed in a new
// contents window. No menu item or button leads here; it is an operation of
// its own, reached by calling it. An empty find word does nothing.
void ZentikanItiran();
