#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The layouts name fonts of another desktop. These are the stand-ins:
// Noto Sans CJK JP for "Osaka" and "ヒラギノ角ゴ Pro W3", the desktop's
// general font for "System", DejaVu Sans for "Verdana" (any letter case).
// Any other name is taken as an installed family.
QString substituteFontFamily(const QString &layoutName);

// A font for a control of a layout. Sizes in the layouts are pixels at
// 72 dpi, so they are pixel sizes here, whatever the screen's density.
QFont layoutFont(const QString &layoutName, int pixelSize, bool bold = false);

// The installed font families that can write Japanese, in the desktop's
// order but with the Japanese substitute font first (every family when none
// can write Japanese); the body font setting (FntNo) and the font menu
// index this list.
QStringList installedFontFamilies();

// The name of installed font number 0, or "" when none is installed.
QString firstInstalledFontName();
