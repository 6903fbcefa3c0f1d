#include "menus/menu.h"

#include "app/app.h"
#include "app/long_text_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

Menu *Menu::s_instance = nullptr;

namespace {

// Shifted punctuation arrives from the keyboard as its shifted symbol
// ("Ctrl+Shift+[" as Ctrl+Shift+{ on most layouts), so such a chord also
// answers to the symbol.
QList<QKeySequence> sequencesFor(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const struct
    {
        char16_t plain;
        char16_t shifted;
    } kShifted[] = {{u'[', u'{'}, {u']', u'}'}, {u'/', u'?'}};
    QList<QKeySequence> out{QKeySequence(text, QKeySequence::PortableText)};
    if (text.startsWith(u"Ctrl+Shift+") && text.size() == 12) {
        for (const auto &pair : kShifted) {
            if (text.at(11) == QChar(pair.plain))
                out.append(QKeySequence(u"Ctrl+Shift+"_s + QChar(pair.shifted), QKeySequence::PortableText));
        }
    }
    return out;
}

} // namespace

Menu *Menu::instance()
{
    if (!s_instance)
        s_instance = new Menu();
    return s_instance;
}

Menu::Menu() : QObject(QCoreApplication::instance())
{
    build();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    if (auto *widgets = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(widgets, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (qobject_cast<QMenuBar *>(now) && old && !qobject_cast<QMenuBar *>(old))
                m_focusBeforeBar = old;
        });
    }
    m_quit = [] { QApplication::closeAllWindows(); };
}

Menu::~Menu()
{
    for (const auto &bar : std::as_const(m_bars)) {
        if (bar)
            bar->clear();
    }
    // The menus are top-level popups without a parent widget.
    qDeleteAll(m_menusById);
    if (s_instance == this)
        s_instance = nullptr;
}

void Menu::build()
{
    const auto rows = menuTable();
    QSet<QStringView> parents;
    for (const MenuRow &row : rows) {
        if (row.parent)
            parents.insert(row.parentName());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow &row = rows[i];
        QMenu *parent = row.parent ? submenu(row.parentName()) : nullptr;
        Q_ASSERT(!row.parent || parent);
        Entry entry;
        entry.name = row.itemName().toString();
        entry.index = row.index;
        entry.autoEnable = row.autoEnable;
        entry.kind = row.kind;
        entry.parent = parent;
        QAction *action = nullptr;
        if (parents.contains(row.itemName())) {
            auto *sub = new QMenu(row.captionText());
            sub->setToolTipsVisible(true);
            m_menusById.append(sub);
            entry.submenu = sub;
            if (row.isSeparator()) {
                // A separator with children shows as a line; its children
                // live in a menu nobody opens.
                action = new QAction(this);
                action->setSeparator(true);
            } else {
                action = sub->menuAction();
            }
            if (!parent) {
                m_topMenus.append(sub);
                connect(sub, &QMenu::aboutToShow, this, [this] {
                    runPendingFills();
                    updateEnabled(frontWindow());
                });
                // The bar takes the keyboard only after the menu has gone.
                connect(sub, &QMenu::aboutToHide, this,
                        [this] { QTimer::singleShot(0, this, &Menu::giveKeysBackFromBar); });
            }
        } else {
            // A separator draws as a line alone; its "-" caption would show beside it.
            action = new QAction(row.isSeparator() ? QString() : row.captionText(), this);
            if (row.isSeparator())
                action->setSeparator(true);
        }
        action->setShortcuts(sequencesFor(boundShortcut(i)));
        if (parent)
            parent->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
        m_entries.insert(action, entry);
        m_order.append(action);
        // Keys belong to the fixed tree only; the first item in tree order
        // holding a key keeps it.
        for (const QKeySequence &seq : action->shortcuts()) {
            if (seq.count() == 1 && !m_keys.contains(seq[0].toCombined()))
                m_keys.insert(seq[0].toCombined(), KeyedItem{int(i), action});
        }
    }
}

QAction *Menu::item(QStringView name) const
{
    for (QAction *a : m_order) {
        if (m_entries.value(a).name == name)
            return a;
    }
    return nullptr;
}

QAction *Menu::item(QStringView name, int index) const
{
    for (QAction *a : m_order) {
        const Entry &e = m_entries[a];
        if (e.index >= 0 && e.index == index && e.name == name)
            return a;
    }
    return nullptr;
}

QMenu *Menu::submenu(QStringView name) const
{
    for (QAction *a : m_order) {
        const Entry &e = m_entries[a];
        if (e.submenu && e.name == name)
            return e.submenu;
    }
    return nullptr;
}

QString Menu::nameOf(const QAction *item) const
{
    return m_entries.value(item).name;
}

int Menu::indexOf(const QAction *item) const
{
    return m_entries.value(item).index;
}

bool Menu::autoEnable(const QAction *item) const
{
    return m_entries.value(item).autoEnable;
}

QList<QAction *> Menu::elements(QStringView arrayName) const
{
    QList<QAction *> out;
    for (QAction *a : m_order) {
        const Entry &e = m_entries[a];
        if (e.index >= 0 && e.name == arrayName)
            out.append(a);
    }
    return out;
}

QAction *Menu::installClone(QStringView arrayName)
{
    return installClones(arrayName, 1).value(0);
}

QList<QAction *> Menu::installClones(QStringView arrayName, int count)
{
    QList<QAction *> made;
    if (count <= 0 || !isGrowingArray(arrayName))
        return made;
    const QList<QAction *> array = elements(arrayName);
    if (array.isEmpty())
        return made;
    QAction *last = array.last();
    int nextIndex = 0;
    for (QAction *a : array)
        nextIndex = std::max(nextIndex, m_entries[a].index + 1);
    QMenu *parent = m_entries[last].parent;
    const QList<QAction *> siblings = parent->actions();
    const qsizetype at = siblings.indexOf(last);
    QAction *before = at >= 0 && at + 1 < siblings.size() ? siblings.at(at + 1) : nullptr;
    const QString name = arrayName.toString();
    made.reserve(count);
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry.name = name;
        entry.index = nextIndex + i;
        entry.parent = parent;
        auto *action = new QAction(QString(), this);
        if (before)
            parent->insertAction(before, action);
        else
            parent->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
        m_entries.insert(action, entry);
        made.append(action);
    }
    const qsizetype orderAt = m_order.indexOf(last) + 1;
    for (qsizetype i = 0; i < made.size(); ++i)
        m_order.insert(orderAt + i, made.at(i));
    return made;
}

void Menu::fillBeforeOpen(std::function<void()> fill)
{
    if (fill)
        m_pendingFills.append(std::move(fill));
}

void Menu::runPendingFills()
{
    // A fill may itself ask for one; it runs in this same call.
    while (!m_pendingFills.isEmpty()) {
        const std::function<void()> fill = m_pendingFills.takeFirst();
        fill();
    }
}

bool Menu::closeItem(QAction *item)
{
    const auto it = m_entries.constFind(item);
    if (it == m_entries.constEnd() || it->index <= 0 || !isGrowingArray(it->name))
        return false;
    if (it->parent)
        it->parent->removeAction(item);
    m_order.removeOne(item);
    m_entries.erase(it);
    // The element may be the one whose command is running right now.
    item->deleteLater();
    return true;
}

QMenuBar *Menu::createMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setNativeMenuBar(false);
    for (QMenu *m : std::as_const(m_topMenus))
        bar->addMenu(m);
    m_bars.append(bar);
    return bar;
}

// Escape in a menu of the bar leaves the bar holding the keyboard, waiting
// for arrows and letters to pick another menu: typing then went nowhere
// until a second Escape. A closed menu gives the keys back to the field
// that had them, the body in the diary window.
void Menu::giveKeysBackFromBar()
{
    if (QApplication::activePopupWidget())
        return; // the arrows moved on to the next menu of the bar
    auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget());
    if (!bar || !m_bars.contains(bar))
        return;
    QWidget *back = m_focusBeforeBar;
    if (back && back->window() == bar->window() && back->isVisible() && back->isEnabled())
        back->setFocus(Qt::MenuBarFocusReason);
    else
        bar->clearFocus();
}

void Menu::attachShortcuts(QWidget *window)
{
    if (!window || m_shortcutWindows.contains(window))
        return;
    // The menus' own items carry the keys; a window holding the menus'
    // actions makes them its shortcuts without showing anything.
    for (QMenu *m : std::as_const(m_topMenus))
        window->addAction(m->menuAction());
    m_shortcutWindows.append(window);
}

void Menu::registerWindow(QWidget *window, MenuHandlerTable handlers, MenuEnableRule rule)
{
    if (!window)
        return;
    // A window registers once; a second registration replaces the first.
    m_windows.removeIf([window](const Window &w) { return !w.widget || w.widget == window; });
    m_windows.append(Window{window, std::move(handlers), std::move(rule)});
    connect(window, &QObject::destroyed, this, [this](QObject *gone) {
        m_windows.removeIf([gone](const Window &w) { return !w.widget || w.widget == gone; });
    });
}

void Menu::registerWindow(QWidget *window, MenuWindowKind kind, bool (*flatListVisible)(QWidget *))
{
    registerWindow(window, MenuHandlerTable(), [window, kind, flatListVisible](EnabledItems &items) {
        windowEnableRule(kind, flatListVisible && flatListVisible(window), items);
    });
}

const Menu::Window *Menu::windowEntry(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const Window &w : m_windows) {
        if (w.widget == window)
            return &w;
    }
    return nullptr;
}

const MenuHandlerTable *Menu::handlersOf(const QWidget *window) const
{
    const Window *w = windowEntry(window);
    return w ? &w->handlers : nullptr;
}

QWidget *Menu::frontWindow() const
{
    QWidget *w = QApplication::activeWindow();
    if (w && w->windowType() == Qt::Tool && w->parentWidget())
        w = w->parentWidget()->window();
    if (w)
        return w;
    for (const auto &recent : m_recent) {
        if (recent && recent->isVisible())
            return recent;
    }
    for (const auto &bar : m_bars) {
        if (bar && bar->window()->isVisible())
            return bar->window();
    }
    return nullptr;
}

void Menu::onTriggered(QAction *item)
{
    // Qt flips a checkable item when it is chosen; the check marks belong to
    // the commands, so the flip is undone before the command runs.
    if (item->isCheckable())
        item->setChecked(!item->isChecked());
    dispatch(item, frontWindow());
}

void Menu::dispatch(QAction *item, QWidget *front)
{
    const auto it = m_entries.constFind(item);
    if (it == m_entries.constEnd() || item->isSeparator())
        return;
    const QString name = it->name;
    const int index = it->index;
    if (editFocusedField(name, front))
        return;
    // Copies: a handler may close its window or rebuild the menu it came from.
    if (const MenuHandlerTable *table = handlersOf(front)) {
        if (const MenuHandler *h = table->find(name)) {
            const MenuHandler handler = *h;
            if (handler(index))
                return;
        }
    }
    if (const MenuHandler *h = m_appHandlers.find(name)) {
        const MenuHandler handler = *h;
        if (handler(index))
            return;
    }
    runStandard(name, front);
}

// The text field that has the keyboard focus in the front window. While a
// menu is open the application's focus sits on the menu, so the window's
// own focus child is asked.
static QWidget *focusedField(const QWidget *front)
{
    QWidget *focus = front ? front->focusWidget() : QApplication::focusWidget();
    // An editable combo box keeps the focus and types into its own field.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->isEditable())
        return combo->lineEdit();
    return focus;
}

namespace {

// The standard editing of the two multi-line fields, which share their
// interface without sharing a base class.
template <typename Edit>
void editMultiLine(Edit *edit, QStringView name)
{
    if (name == u"EditCut") {
        edit->cut();
    } else if (name == u"EditCopy") {
        edit->copy();
    } else if (name == u"EditPaste") {
        edit->paste();
    } else {
        QTextCursor cursor = edit->textCursor();
        cursor.removeSelectedText();
    }
}

struct FieldState
{
    bool isField = false;
    bool editable = false;
    bool selection = false;
    bool undo = false;
};

template <typename Edit>
FieldState multiLineState(const Edit *edit)
{
    return {true, !edit->isReadOnly(), edit->textCursor().hasSelection(), edit->document()->isUndoAvailable()};
}

FieldState fieldState(QWidget *focus)
{
    // The large page field keeps no undo of its own.
    if (auto *large = qobject_cast<LongTextEdit *>(focus))
        return {true, !large->isReadOnly(), large->hasSelection(), false};
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return {true, !line->isReadOnly(), line->hasSelectedText(), line->isUndoAvailable()};
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return multiLineState(text);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return multiLineState(plain);
    return {};
}

} // namespace

namespace {

const char kClaimedEditing[] = "morrowleafClaimedEditing";

bool isEditingItem(QStringView name)
{
    return name == u"EditUndo" || name == u"EditCut" || name == u"EditCopy" || name == u"EditPaste" ||
           name == u"EditClear" || name == u"EditSelectAll";
}

bool claimed(const QWidget *field)
{
    return field && field->property(kClaimedEditing).toBool();
}

template <typename Edit>
void editField(Edit *edit, QStringView name)
{
    if (name == u"EditUndo")
        edit->undo();
    else if (name == u"EditSelectAll")
        edit->selectAll();
    else
        editMultiLine(edit, name);
}

// Undo, select all, cut, copy, paste and clear on a one-line field.
// The same on the large page field.
void editLarge(LongTextEdit *large, QStringView name)
{
    if (name == u"EditSelectAll")
        large->selectAll();
    else if (name == u"EditCut")
        large->cut();
    else if (name == u"EditCopy")
        large->copy();
    else if (name == u"EditPaste")
        large->paste();
    else if (name == u"EditClear")
        large->removeSelectedText();
}

void editLine(QLineEdit *line, QStringView name)
{
    if (name == u"EditUndo")
        line->undo();
    else if (name == u"EditSelectAll")
        line->selectAll();
    else if (name == u"EditCut")
        line->cut();
    else if (name == u"EditCopy")
        line->copy();
    else if (name == u"EditPaste")
        line->paste();
    else
        line->del();
}

} // namespace

void Menu::claimEditing(QWidget *field)
{
    if (field)
        field->setProperty(kClaimedEditing, true);
}

bool Menu::editFocusedField(const QString &name, const QWidget *front)
{
    if (!isEditingItem(name))
        return false;
    QWidget *focus = focusedField(front);
    if (!fieldState(focus).isField || claimed(focus))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        editLine(line, name);
    } else if (auto *large = qobject_cast<LongTextEdit *>(focus)) {
        editLarge(large, name);
    } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        editField(text, name);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        editField(plain, name);
    }
    return true;
}

bool Menu::runStandard(const QString &name, const QWidget *front)
{
    if (name == u"FileQuit") {
        if (m_quit)
            m_quit();
        return true;
    }
    if (name != u"EditCut" && name != u"EditCopy" && name != u"EditPaste" && name != u"EditClear")
        return false;
    QWidget *focus = focusedField(front);
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        editLine(line, name);
        return true;
    }
    if (auto *large = qobject_cast<LongTextEdit *>(focus)) {
        editLarge(large, name);
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        editMultiLine(text, name);
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        editMultiLine(plain, name);
        return true;
    }
    return false;
}

void Menu::standardEditShare(const QWidget *front, EnabledItems &items) const
{
    // The focused text field's own editing keeps undo, cut, copy, paste and
    // clear usable, as no rule names them.
    const FieldState field = fieldState(focusedField(front));
    if (!field.isField)
        return;
    const bool editable = field.editable, selection = field.selection, undo = field.undo;
    QWidget *focus = focusedField(front);
    // The diary's own undo reloads the saved page, so it is there whenever
    // its window has a handler for it, whatever the field's own history.
    const MenuHandlerTable *table = claimed(focus) ? handlersOf(front) : nullptr;
    if (editable && (undo || (table && table->has(u"EditUndo"))))
        items.enable(u"EditUndo");
    if (!claimed(focus))
        items.enable(u"EditSelectAll");
    if (selection) {
        items.enable(u"EditCopy");
        if (editable) {
            items.enable(u"EditCut");
            items.enable(u"EditClear");
        }
    }
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (editable && clip && clip->hasText())
        items.enable(u"EditPaste");
}

EnabledItems Menu::rulesFor(QWidget *front) const
{
    EnabledItems on;
    const Window *w = windowEntry(front);
    if (w && w->rule)
        w->rule(on);
    const App *a = App::instance();
    appEnableRule(a ? a->MCount : 0, a ? a->SCount : 0, on);
    if (front && front->focusWidget())
        standardEditShare(front, on);
    on.enable(u"FileQuit");
    return on;
}

bool Menu::usable(const QAction *item, const Entry &e, const EnabledItems &on,
                  const MenuHandlerTable *frontTable) const
{
    bool enabled = on.isEnabled(e.name, e.index);
    if (!enabled && e.autoEnable)
        enabled = (frontTable && frontTable->has(e.name)) || m_appHandlers.has(e.name);
    return enabled && !item->isSeparator();
}

void Menu::updateEnabled(QWidget *front)
{
    const EnabledItems on = rulesFor(front);
    const Window *w = windowEntry(front);
    const MenuHandlerTable *frontTable = w ? &w->handlers : nullptr;
    for (QAction *a2 : std::as_const(m_order)) {
        const Entry &e = m_entries[a2];
        if (!e.parent)
            continue;
        a2->setEnabled(usable(a2, e, on, frontTable));
    }
    // A submenu stays usable while any of its items is; children follow
    // their parent in the tree, so a backward walk sees them first.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        const Entry &e = m_entries[*it];
        if (!e.submenu || !e.parent || (*it)->isSeparator())
            continue;
        bool any = on.isEnabled(e.name);
        for (QAction *child : e.submenu->actions())
            any = any || (child->isEnabled() && !child->isSeparator());
        (*it)->setEnabled(any);
    }
    for (QMenu *m : std::as_const(m_topMenus))
        m->menuAction()->setEnabled(true);
}

void Menu::updateEnabledForKey(QAction *item, QWidget *front)
{
    const auto it = m_entries.constFind(item);
    // A key on a submenu's title would need its children's states: the
    // whole pass then.
    if (it == m_entries.constEnd() || it->submenu || !it->parent) {
        updateEnabled(front);
        return;
    }
    const Window *w = windowEntry(front);
    item->setEnabled(usable(item, *it, rulesFor(front), w ? &w->handlers : nullptr));
}

void Menu::setChecked(QAction *item, bool on)
{
    if (!item)
        return;
    item->setCheckable(on);
    item->setChecked(on);
}

quint8 Menu::styleBits(const QAction *item) const
{
    return m_entries.value(item).style;
}

void Menu::setStyleBits(QAction *item, quint8 bits)
{
    const auto it = m_entries.find(item);
    if (it == m_entries.end())
        return;
    it->style = bits;
    QFont font;
    if (bits & 1)
        font.setBold(true);
    if (bits & 2)
        font.setItalic(true);
    if (bits & 4)
        font.setUnderline(true);
    if (bits & 32)
        font.setStretch(QFont::Condensed);
    else if (bits & 64)
        font.setStretch(QFont::Expanded);
    item->setFont(font);
}

QMenu *Menu::menuById(int id) const
{
    if (id < 1 || id > m_menusById.size())
        return nullptr;
    return m_menusById.at(id - 1);
}

bool Menu::hasOurBar(const QWidget *window) const
{
    if (!window)
        return false;
    for (const auto &bar : m_bars) {
        if (bar && bar->window() == window)
            return true;
    }
    for (const auto &w : m_shortcutWindows) {
        if (w == window)
            return true;
    }
    return false;
}

QAction *Menu::actionForKey(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const KeyedItem pressed = m_keys.value(QKeyCombination(mods, Qt::Key(key)).toCombined());
    // Some layouts report a shifted symbol without the Shift it took; a
    // letter or digit always carries its Shift, so Ctrl+D is not Ctrl+Shift+D.
    const bool symbol = !(key >= Qt::Key_A && key <= Qt::Key_Z) && !(key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!symbol)
        return pressed.item;
    const KeyedItem withShift =
        m_keys.value(QKeyCombination(mods | Qt::ShiftModifier, Qt::Key(key)).toCombined());
    if (!pressed.item || (withShift.item && withShift.order < pressed.order))
        return withShift.item;
    return pressed.item;
}

QList<QWidget *> Menu::recentWindows() const
{
    QList<QWidget *> out;
    for (const auto &w : m_recent) {
        if (w)
            out.append(w);
    }
    return out;
}

bool Menu::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow()) {
            m_recent.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
            m_recent.prepend(window);
        }
        return false;
    }
    if (type == QEvent::ContextMenu && watched->isWidgetType()) {
        // A text field's own menu names an item's key (Ctrl+Z, X, C, V, A,
        // Y) only while no enabled shortcut of the active window holds it.
        // In a window with these menus the menus hold those keys, enabled
        // or not (a disabled item's key does nothing, below), yet the items
        // are only as fresh as the last menu opened or key pressed: the
        // same field's menu came with its keys one time and without them
        // the next, and named Ctrl+Y, the year calendar, as Redo. There it
        // names none; in another window the keys reach the field, and its
        // menu says so. The field builds its menu right after this.
        QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus,
                                       hasOurBar(static_cast<QWidget *>(watched)->window()));
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!(key->modifiers() & Qt::ControlModifier) || !watched->isWidgetType())
        return false;
    QWidget *front = frontWindow();
    if (!hasOurBar(front) || static_cast<QWidget *>(watched)->window() != front)
        return false;
    QAction *action = actionForKey(key);
    if (!action)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The rules decide before the key is matched, and a text field must
        // not take a key that belongs to a menu item (Ctrl+Z is the diary's
        // own undo, not the field's). Only the item of the key can act
        // now; the others are brought up to date when a menu opens.
        updateEnabledForKey(action, front);
        key->ignore();
        return true;
    }
    // The item's key reached the field: the item was disabled, and its key
    // does nothing.
    return true;
}
