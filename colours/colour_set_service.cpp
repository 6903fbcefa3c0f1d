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
    return QString(name).replace(u'&', u"&&"_s);
}

QString nameOfMenuText(const QString &text)
{
    return QString(text).replace(u"&&"_s, u"&"_s);
}

} // namespace

void App::MakeColorSet()
{
    ColorSetStore store(GetDataFolder());
    store.ensureFolder();

    Menu *menu = Menu::instance();
    for (QAction *element : menu->elements(u"MLoadCSet"))
        menu->closeItem(element); // element 0 stays
    const QStringList names = store.names();
    QAction *first = menu->item(u"MLoadCSet", 0);
    if (names.isEmpty()) {
        if (first)
            first->setText(u"なし"_s);
        SCount = 0;
        return;
    }
    if (first)
        first->setText(menuTextOf(names.first()));
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (QAction *clone = menu->installClone(u"MLoadCSet"))
            clone->setText(menuTextOf(names.at(i)));
    }
    SCount = int(names.size());
}

void App::LoadColorSet()
{
    const std::optional<ColorSet> set = ColorSetStore(GetDataFolder()).load(Ans);
    if (!set) {
        // A deleted or damaged set changes nothing; a damaged one was kept aside.
        beep();
        showDamagedFileNotices();
        return;
    }
    applyColorSet(*this, *set);
    applyColoursToDiaryWindow();
}

void App::SaveColorSet()
{
    ColorSetStore store(GetDataFolder());
    store.ensureFolder();
    if (Ans.isEmpty())
        return;
    if (const AtomicFile::Result saved = store.save(Ans, colorSetOf(*this)); !saved) {
        beep();
        OKDialog::notice(saved.reason);
        return;
    }
    MakeColorSet();
}

void App::SaveCSD()
{
    const QString name = AnsDialog::ask(
        u"現在の日記帳ウインドウの色合わせを、セットとして保存します。セット名を入力してください。"_s);
    if (name.isEmpty()) {
        SaveColorSet();
        return;
    }
    if (!isValidColorSetName(name)) {
        // Such a name would leave Colorset or hide the file: say so rather
        // than pretend the set was saved.
        OKDialog::notice(u"「"_s + name + u"」はセット名に使えません。"_s);
        return;
    }
    ColorSetStore store(GetDataFolder());
    if (store.exists(name)
        && !OKDialog::question(u"「"_s + name
                               + u"」という名前のセットはすでにあります。新しいのと入れかえますか。"_s))
        return;
    Ans = name;
    SaveColorSet();
}

void App::MLoadCSetAction(int index)
{
    const QAction *item = Menu::instance()->item(u"MLoadCSet", index);
    if (!item)
        return;
    Ans = nameOfMenuText(item->text());
    LoadColorSet();
    Ans.clear();
}

void App::MSaveCSetAction()
{
    SaveCSD();
}

void App::MCSListAction()
{
    Ans = QString::fromUtf16(kSnapshotSetName);
    SaveColorSet();
    Ans.clear();
    openColorsetDialog();
}
