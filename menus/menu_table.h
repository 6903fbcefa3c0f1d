#pragma once

#include <QString>
#include <QStringView>

#include <span>

// The kind of a menu item. The three application-menu kinds stand at their
// place in the tree: Linux has no separate application menu.
enum class MenuKind
{
    Plain,
    AppleMenu,
    PrefsMenu,
    QuitMenu,
};

// One row of the menu tree, in creation (and display) order. Every parent
// row precedes its children.
struct MenuRow
{
    const char16_t *parent; // name of the parent item; nullptr for a menu of the bar
    const char16_t *name;
    int index; // element number within an item array; -1 for an item that is none
    const char16_t *caption; // "-" is a separator line
    const char16_t *shortcut; // as the menu tree writes it ("Cmd+W", "Cmd+shift["); empty for none
    MenuKind kind;
    bool autoEnable;

    QStringView parentName() const { return parent ? QStringView(parent) : QStringView(); }
    QStringView itemName() const { return QStringView(name); }
    QString captionText() const { return QString::fromUtf16(caption); }
    bool isSeparator() const { return QStringView(caption) == u"-"; }
    bool isArrayElement() const { return index >= 0; }
};

// The whole tree, 105 rows.
std::span<const MenuRow> menuTable();

// The Qt key sequence text for a shortcut as the menu tree writes it: "Cmd"
// is the Ctrl key, and the lower-case "shift" glued to its key ("Cmd+shift[")
// reads as "Ctrl+Shift+[". Empty for none.
QString qtShortcutText(QStringView treeShortcut);

// The shortcut a row really gets: one key belongs to one item, the first in
// menu order, so a later row that repeats an earlier key gets none.
QString boundShortcut(std::size_t row);

// Item arrays whose elements past 0 are made while the program runs.
bool isGrowingArray(QStringView name);
