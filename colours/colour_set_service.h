#pragma once

#include <QString>

class MenuHandlerTable;

// Colour sets: the submenu that lists them, loading and saving by name.

// The colour-set submenu (MLoadCSet) made anew from the sets in Colorset;
// "なし" when there is none.
void MakeColorSet();
// The named set becomes the diary's colours; a missing or damaged set
// changes nothing (and beeps).
void LoadColorSet(const QString &name);
// The diary's colours saved as the named set, then the submenu anew. An
// empty name saves nothing.
void SaveColorSet(const QString &name);
// Asks for a name and saves the colours as that set.
void SaveCSD();
// The set shown by the submenu's element with that index.
void MLoadCSetAction(int index);
void MSaveCSetAction();
// The organiser, with a snapshot of the colours to come back to.
void MCSListAction();

// The application's colour-set items: MLoadCSet, MSaveCSet, MCSList.
void registerColourSetHandlers(MenuHandlerTable &handlers);
