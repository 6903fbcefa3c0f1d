#pragma once

#include <QStringList>

struct Settings;

// Check marks of the 書式 items, set from the body settings. The diary
// window runs all three at the end of its Open (font, size, style), and the
// format command that changed a setting runs its own again.
void FontMenuCheck(const Settings &settings, int fontCount);
void FontMenuCheck(); // with the application's settings and the installed fonts
void SizeMenuCheck(const Settings &settings);
void SizeMenuCheck();
void StyleMenuCheck(const Settings &settings);
void StyleMenuCheck();

// The Paste item reads "ペーストピクチャ" while the clipboard holds a picture,
// else "ペースト"; refreshed by the Cut command.
void pasteMenuCheck();

// Adds (on) or clears (off) text style bits of item number `item` (from 1,
// separators counted) of the menu numbered `menuId` (menus numbered from 1
// in creation order, submenus included). A menu or item that does not
// exist is left alone.
void SetMenuStyle(int menuId, int item, bool on, int bits);
// The four item styles the application gives at start.
void applyStartupMenuStyles();

// Fills the font submenu once at start, one item per family, each with its
// help text; checks the item of settings.FntNo.
void makeFontMenu(const QStringList &families, const Settings &settings);
void makeFontMenu(); // the installed families and the application's settings

// Installed font families, in the order FntNo counts them:
// installedFontFamilies() of platform/fonts.h.
