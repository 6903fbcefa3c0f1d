/*
 * Keeps the colour-set submenu in step with the Colorset folder and runs its three menu items.
 * Loading turns a menu item's text back into a set name, passes it through ColorSetStore::load and
 * applyColorSet, and then redraws the diary window. Saving takes the current settings through
 * ColorSetStore::save and, on success, rebuilds the submenu, so item indexes follow the sorted
 * names.
 */
#include "colours/colour_set_service.h"

#include "app/app.h"
#include "app/ans_dialog.h"
#include "app/ok_dialog.h"
#include "colours/colour_set_file.h"
#include "colours/colorset_dialog.h"
#include "colours/diary_colours.h"
#include "menus/menu.h"
#include "platform/beep.h"

#include <QAction>

using namespace Qt::StringLiterals;

// Colour sets: the submenu that lists them, loading and saving by name.

namespace {

// A set name shown as a menu item: an ampersand would turn into a mnemonic.
QString menuTextOf(const QString &name)
{
    // A name A&B becomes the item text A&&B, which nameOfMenuText turns back into A&B.
    return QString(name).replace(u'&', u"&&"_s);
}

QString nameOfMenuText(const QString &text)
{
    return QString(text).replace(u"&&"_s, u"&"_s);
}

} // namespace

void MakeColorSet()
{
    App *a = app();
    ColorSetStore store(a->GetDataFolder());
    // Ensured first, so a first run lists the built-in sets.
    store.ensureFolder();

    Menu *menu = Menu::instance();
    for (QAction *element : menu->elements(u"MLoadCSet"))
        menu->closeItem(element); // element 0 stays
    const QStringList names = store.names();
    // Element 0 is reused for the first name or for the none text, and clones are added in sorted
    // order, so an item's index matches its position in names.
    QAction *first = menu->item(u"MLoadCSet", 0);
    if (names.isEmpty()) {
        if (first)
            first->setText(u"なし"_s);
        a->SCount = 0;
        return;
    }
    if (first)
        first->setText(menuTextOf(names.first()));
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (QAction *clone = menu->installClone(u"MLoadCSet"))
            clone->setText(menuTextOf(names.at(i)));
    }
    a->SCount = int(names.size());
}

void LoadColorSet(const QString &name)
{
    App *a = app();
    const std::optional<ColorSet> set = ColorSetStore(a->GetDataFolder()).load(name);
    if (!set) {
        // A deleted or damaged set changes nothing; a damaged one was kept aside.
        beep();
        showDamagedFileNotices();
        return;
    }
    applyColorSet(*a, *set);
    applyColoursToDiaryWindow();
}

void SaveColorSet(const QString &name)
{
    App *a = app();
    ColorSetStore store(a->GetDataFolder());
    // The folder is ensured even for an empty name, so SaveCSD's empty answer still creates
    // Colorset.
    store.ensureFolder();
    if (name.isEmpty())
        return;
    if (const AtomicFile::Result saved = store.save(name, colorSetOf(*a)); !saved) {
        beep();
        OKDialog::notice(saved.reason);
        return;
    }
    // Rebuilt only after a successful write, so a new name appears in the submenu.
    MakeColorSet();
}

void SaveCSD()
{
    const QString name = AnsDialog::ask(
        u"現在の日記帳ウインドウの色合わせを、セットとして保存します。セット名を入力してください。"_s);
    if (name.isEmpty()) {
        SaveColorSet(name);
        return;
    }
    // Checked before exists(), which reads an invalid name as absent and would skip the replace
    // question.
    if (!isValidColorSetName(name)) {
        // Such a name would leave Colorset or hide the file: say so rather
        // than pretend the set was saved.
        OKDialog::notice(u"「"_s + name + u"」はセット名に使えません。"_s);
        return;
    }
    ColorSetStore store(app()->GetDataFolder());
    if (store.exists(name)
        && !OKDialog::question(u"「"_s + name
                               + u"」という名前のセットはすでにあります。新しいのと入れかえますか。"_s))
        return;
    SaveColorSet(name);
}

void MLoadCSetAction(int index)
{
    if (const QAction *item = Menu::instance()->item(u"MLoadCSet", index))
        LoadColorSet(nameOfMenuText(item->text()));
}

void MSaveCSetAction()
{
    SaveCSD();
}

void MCSListAction()
{
    // The snapshot is written, and the submenu rebuilt, before the organiser opens, so the
    // snapshot is listed among the sets while the organiser is open.
    SaveColorSet(QString::fromUtf16(kSnapshotSetName));
    openColorsetDialog();
}

void registerColourSetHandlers(MenuHandlerTable &handlers)
{
    // Only MLoadCSet uses the index it is passed, to find the chosen item.
    handlers.add(u"MLoadCSet"_s, [](int index) {
        MLoadCSetAction(index);
        return false;
    });
    handlers.add(u"MSaveCSet"_s, [](int) {
        MSaveCSetAction();
        return false;
    });
    handlers.add(u"MCSList"_s, [](int) {
        MCSListAction();
        return false;
    });
}
