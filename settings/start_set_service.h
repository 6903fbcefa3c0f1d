#pragma once

// Opens the settings window. It is not part of this build yet; until it
// is, nothing opens.
void showStartSet();
// Closes an open settings window, dropping its unsaved edits.
void closeStartSet();
