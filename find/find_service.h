#pragma once

// Opens the find dialog. It is not part of this build yet; until it is,
// nothing opens.
void showFindDialog();
