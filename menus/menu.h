#pragma once

#include "menus/enable_rules.h"
#include "menus/menu_handlers.h"
#include "menus/menu_table.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The rule a window brings to every enabling pass while it is in front.
using MenuEnableRule = std::function<void(EnabledItems &)>;

// The one menu bar of the program. Its menus and items are shared QActions
// shown in the menu bar of every top-level window that asks for one, so a
// caption, check mark or enabled state set on an item holds whatever window
// is in front. Items are found by name, and by name and index in the item
// arrays. A chosen item runs the front window's handler of its name, then
// the application's, then the item's standard behaviour.
class Menu : public QObject
{
    Q_OBJECT
public:
    // The one instance, built from the menu table on the first call.
    static Menu *instance();
    ~Menu() override;

    // The item bearing the name (the first in tree order); nullptr when none.
    QAction *item(QStringView name) const;
    // The element of an item array with that index; nullptr when none.
    QAction *item(QStringView name, int index) const;
    // The submenu an item with children opens; nullptr for a plain item.
    QMenu *submenu(QStringView name) const;
    QString nameOf(const QAction *item) const;
    // The element's index; -1 for an item that is no array element.
    int indexOf(const QAction *item) const;
    bool autoEnable(const QAction *item) const;
    // The elements of an item array in tree order.
    QList<QAction *> elements(QStringView arrayName) const;
    // Every item in tree order, separators included.
    QList<QAction *> items() const { return m_order; }

    // A new element of a growing array (FontFontName, MLoadCSet, MGoM,
    // MMokuTuki): empty caption, no shortcut, not auto-enabled, placed right
    // after the array's last element with the next free index.
    QAction *installClone(QStringView arrayName);
    // `count` new elements at once, in order (the year/month submenus of a
    // diary of decades take hundreds: one walk of the tree, not one each).
    QList<QAction *> installClones(QStringView arrayName, int count);
    // Takes an element past 0 out of the tree. Element 0 and the items of
    // the fixed tree stay.
    bool closeItem(QAction *item);
    // Items that can wait until the first window is up (the year/month
    // items of a diary of decades): filled before any menu of the bar
    // opens, or when runPendingFills() is called, whichever comes first.
    void fillBeforeOpen(std::function<void()> fill);
    void runPendingFills();

    // A new menu bar showing the shared menus, for one top-level window.
    QMenuBar *createMenuBar(QWidget *parent = nullptr);
    // The items' keys for a window that shows no menu bar (a dialog): the
    // shortcuts act there as in a window with the bar.
    void attachShortcuts(QWidget *window);

    // The application's handlers, bound by item name.
    MenuHandlerTable &appHandlers() { return m_appHandlers; }
    // A window's handlers and enable rule; both go when the window is destroyed.
    void registerWindow(QWidget *window, MenuHandlerTable handlers, MenuEnableRule rule = {});
    void registerWindow(QWidget *window, MenuWindowKind kind, bool (*flatListVisible)(QWidget *) = nullptr);
    const MenuHandlerTable *handlersOf(const QWidget *window) const;

    // The window in front: the active window, or the window a floating tool
    // window (the palette) belongs to. While no window of the program is
    // active (a menu bar clicked before its window took the focus), the
    // window activated last, else the first visible window with the bar.
    QWidget *frontWindow() const;
    // Top-level windows by their last activation, most recent first.
    QList<QWidget *> recentWindows() const;

    // Runs the chosen item with `front` as the window in front. A disabled
    // item or a separator does nothing.
    void dispatch(QAction *item, QWidget *front);
    // The enabling pass: every item off, then the front window's rule, the
    // application's rule, the standard editing of the focused text field and
    // the auto-enabled items with a handler.
    void updateEnabled(QWidget *front);
    // The same rules before a key acts, applied to its item alone: only
    // that item decides whether the key runs a command, and every item is
    // brought up to date when a menu opens. Keeps a key's cost the same
    // however many year/month items a diary of decades has.
    void updateEnabledForKey(QAction *item, QWidget *front);

    // A text field whose editing items (undo, cut, copy, paste, clear,
    // select all) its window's own handlers answer: the diary body, whose
    // undo reloads the saved page. Every other focused text field takes
    // those items itself, as in any dialog.
    static void claimEditing(QWidget *field);

    // Check mark on or off; an item shows the check only while it has one.
    static void setChecked(QAction *item, bool on);

    // Text style bits of an item: 1 bold, 2 italic, 4 underline, 8 outline,
    // 16 shadow, 32 condense, 64 extend. Outline and shadow are kept but not
    // drawn.
    quint8 styleBits(const QAction *item) const;
    void setStyleBits(QAction *item, quint8 bits);
    // The menus numbered from 1 in creation order, submenus included.
    QMenu *menuById(int id) const;

    // Standard behaviour of Quit; the application replaces it with its own
    // orderly close.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Menu();
    struct Entry
    {
        QString name;
        int index = -1;
        bool autoEnable = false;
        MenuKind kind = MenuKind::Plain;
        quint8 style = 0;
        QMenu *submenu = nullptr; // an item with children
        QMenu *parent = nullptr;  // nullptr for a menu of the bar
    };
    struct Window
    {
        QPointer<QWidget> widget;
        MenuHandlerTable handlers;
        MenuEnableRule rule;
    };

    struct KeyedItem
    {
        int order = 0; // place in the fixed tree: the first holder of a key keeps it
        QAction *item = nullptr;
    };

    void build();
    EnabledItems rulesFor(QWidget *front) const;
    bool usable(const QAction *item, const Entry &e, const EnabledItems &on,
                const MenuHandlerTable *frontTable) const;
    QAction *makeAction(const MenuRow &row, QMenu *parent);
    void onTriggered(QAction *item);
    bool runStandard(const QString &name, const QWidget *front);
    bool editFocusedField(const QString &name, const QWidget *front);
    void standardEditShare(const QWidget *front, EnabledItems &items) const;
    bool hasOurBar(const QWidget *window) const;
    QAction *actionForKey(const class QKeyEvent *event) const;
    const Window *windowEntry(const QWidget *window) const;
    void giveKeysBackFromBar();

    QList<QAction *> m_order;
    QList<std::function<void()>> m_pendingFills;
    QHash<const QAction *, Entry> m_entries;
    QHash<int, KeyedItem> m_keys; // the items' keys, as combined key codes
    QList<QMenu *> m_topMenus;
    QList<QMenu *> m_menusById;
    QList<QPointer<QMenuBar>> m_bars;
    QList<QPointer<QWidget>> m_shortcutWindows;
    QList<QPointer<QWidget>> m_recent;
    QPointer<QWidget> m_focusBeforeBar;
    MenuHandlerTable m_appHandlers;
    QList<Window> m_windows;
    std::function<void()> m_quit;
    bool m_swallowNextKey = false;
    static Menu *s_instance;
};

// A text the user typed (the diary title), as a menu caption: "&" would
// otherwise mark the next letter as the item's key and vanish.
inline QString menuCaptionOf(QString userText)
{
    return userText.replace(u'&', QStringLiteral("&&"));
}

// The accessor the rest of the program uses.
inline Menu *menu()
{
    return Menu::instance();
}
