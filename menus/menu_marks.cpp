/*
 * Sets check marks, the Paste caption, item style bits and the font submenu items through the
 * shared Menu object returned by menu(). Each function without arguments forwards to its Settings
 * form with appSettings(), so the marks can also be worked out from any Settings value. Items are
 * looked up by name and element index, so a missing element is skipped rather than created.
 */
#include "menus/menu_marks.h"

#include "app/app.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "platform/fonts.h"
#include "platform/fonts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {
// With no App instance a function-local, default-constructed Settings is returned, so the check
// functions still have values to read; otherwise the App itself serves as the Settings.
const Settings &appSettings()
{
    static const Settings defaults;
    const App *a = App::instance();
    return a ? static_cast<const Settings &>(*a) : defaults;
}
} // namespace

void FontMenuCheck(const Settings &settings, int fontCount)
{
    Menu *m = menu();
    for (int i = 0; i < fontCount; ++i) {
        // Fonts installed since the start have no item; they are passed over.
        if (QAction *item = m->item(u"FontFontName", i))
            m->setChecked(item, i == settings.FntNo);
    }
}

void FontMenuCheck()
{
    FontMenuCheck(appSettings(), int(installedFontFamilies().size()));
}

void SizeMenuCheck(const Settings &settings)
{
    Menu *m = menu();
    // Element 0 is the "other" item. It is checked first and cleared only when one of elements 1
    // to 12 matches: if sizeOfCaption of element 5's caption equals TSZ, element 5 is checked and
    // element 0 is unchecked.
    QAction *other = m->item(u"MSize", 0);
    m->setChecked(other, true);
    for (int i = 1; i <= 12; ++i) {
        QAction *item = m->item(u"MSize", i);
        if (!item)
            continue;
        const bool match = sizeOfCaption(item->text()) == settings.TSZ;
        m->setChecked(item, match);
        if (match)
            m->setChecked(other, false);
    }
}

void SizeMenuCheck()
{
    SizeMenuCheck(appSettings());
}

void StyleMenuCheck(const Settings &settings)
{
    Menu *m = menu();
    const bool styles[] = {settings.TBL, settings.TIT, settings.TUL};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        QAction *item = m->item(u"MStyle", i);
        m->setChecked(item, styles[i]);
        // The check is read back from the item, not from styles[i], so a missing style item counts
        // as unchecked. MDefort is checked only when none of the three style items ends up
        // checked.
        any = any || (item && item->isChecked());
    }
    m->setChecked(m->item(u"MDefort"), !any);
    // Only the MSoroe element whose index equals txtAlignment is checked; an alignment outside 0
    // to 2 leaves all three clear.
    for (int i = 0; i < 3; ++i)
        m->setChecked(m->item(u"MSoroe", i), i == settings.txtAlignment);
}

void StyleMenuCheck()
{
    StyleMenuCheck(appSettings());
}

void pasteMenuCheck()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const bool picture = data && data->hasImage();
    if (QAction *paste = menu()->item(u"EditPaste"))
        paste->setText(picture ? u"ペーストピクチャ"_s : u"ペースト"_s);
}

void SetMenuStyle(int menuId, int item, bool on, int bits)
{
    Menu *m = menu();
    QMenu *target = m->menuById(menuId);
    if (!target || item < 1 || item > target->actions().size())
        return;
    QAction *action = target->actions().at(item - 1);
    const int old = m->styleBits(action);
    // (old | bits) - bits clears the given bits: old 0x0C with bits 0x08 gives 0x0C - 0x08 = 0x04.
    // The result is masked to seven bits before it is stored.
    const int now = on ? (old | bits) : ((old | bits) - bits);
    m->setStyleBits(action, quint8(now & 0x7f));
}

void applyStartupMenuStyles()
{
    // Menu 9, items 5 to 8, each get one bit: 8, 16, 32 and 64.
    SetMenuStyle(9, 5, true, 8);
    SetMenuStyle(9, 6, true, 16);
    SetMenuStyle(9, 7, true, 32);
    SetMenuStyle(9, 8, true, 64);
}

void makeFontMenu(const QStringList &families, const Settings &settings)
{
    if (families.isEmpty())
        return;
    Menu *m = menu();
    auto fill = [&](QAction *item, int i) {
        item->setText(families.at(i));
        const QString help = u"テキストフォントを"_s + item->text() + u"に変更します。"_s;
        item->setToolTip(help);
        item->setStatusTip(help);
        if (i == settings.FntNo)
            m->setChecked(item, true);
    };
    // Element 0 comes from the table, and each further family fills an item made by installClone,
    // so family i lands in element i, the same index FntNo counts.
    fill(m->item(u"FontFontName", 0), 0);
    for (int i = 1; i < families.size(); ++i)
        fill(m->installClone(u"FontFontName"), i);
}

void makeFontMenu()
{
    makeFontMenu(installedFontFamilies(), appSettings());
}
