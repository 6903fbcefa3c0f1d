#include "menus/app_commands.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "diary/text_window.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "menus/menu_marks.h"
#include "settings/start_set_service.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The statistics window floats over the window it describes; closing
// "the front window" while it is in front closes the one behind it.
const QString kStatisticsTitle = u"Infomation"_s;

bool aboutDiary()
{
    OKDialog::Close();
    okDialog()->ShowAbout();
    okDialog()->ShowModal();
    return false;
}

bool yearOrMonthContents(int index)
{
    QAction *item = menu()->item(u"MMokuTuki", index);
    if (!item)
        return false;
    if (const auto range = rangeOfYearMonthCaption(item->text()))
        app()->HanniMokuji(range->from, range->to);
    return false;
}

bool closeFrontWindow()
{
    const QList<QWidget *> windows = windowList();
    if (windows.isEmpty())
        return false;
    QWidget *target = windows.first();
    if (target->windowTitle() == kStatisticsTitle) {
        if (windows.size() < 2)
            return false;
        target = windows.at(1);
    }
    target->close();
    return false;
}

bool closeAllWindows()
{
    // Never reached from the menu; kept with the table for its name.
    const QString diaryTitle = app()->TTL.isEmpty() ? u"Diary"_s : app()->TTL;
    for (int guard = 0; guard < 100; ++guard) {
        const QList<QWidget *> windows = windowList();
        if (windows.size() <= 1)
            break;
        QWidget *target = windows.first()->windowTitle() == diaryTitle ? windows.at(1) : windows.first();
        target->close();
        if (app()->QOK == -1)
            break;
    }
    return false;
}

} // namespace

QList<QWidget *> windowList()
{
    QList<QWidget *> out;
    QWidget *front = Menu::instance()->frontWindow();
    if (front && front->isVisible())
        out.append(front);
    for (QWidget *w : Menu::instance()->recentWindows()) {
        if (w && w != front && w->isVisible() && w->isWindow())
            out.append(w);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!out.contains(w) && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            out.append(w);
    }
    return out;
}

void ApplicationAddMenuHandlers()
{
    App *a = app();
    MenuHandlerTable &t = menu()->appHandlers();
    auto plain = [](auto fn) { return [fn](int) { fn(); return false; }; };
    t.add(u"MMokuji"_s, plain([a] { a->Mokuji(); }));
    t.add(u"MCalendar"_s, plain([a] { a->Gekkan(); }));
    t.add(u"aboutDiary"_s, [](int) { return aboutDiary(); });
    t.add(u"MYCalendar"_s, plain([a] { a->Nenkan(false); }));
    t.add(u"MAllPage"_s, plain([a] { a->MAllPageAction(); }));
    t.add(u"MNHyoji"_s, plain([a] { a->showDiaryWindow(); }));
    t.add(u"MMarkMokuji"_s, plain([a] { a->MarkMokuji(); }));
    t.add(u"MPass"_s, plain([a] { a->MPassAction(); }));
    t.add(u"MStartSet"_s, plain([] {
              closeStartSet();
              showStartSet();
          }));
    t.add(u"MAllInfo"_s, plain([a] { a->AllInfo(); }));
    t.add(u"MShioriPage"_s, plain([a] { a->MShioriPageAction(); }));
    t.add(u"MBackUp"_s, plain([a] { a->MBackUpAction(); }));
    t.add(u"MMokuTuki"_s, [](int index) { return yearOrMonthContents(index); });
    t.add(u"MHMokuji"_s, plain([a] { a->HMokuji(); }));
    t.add(u"MLoadCSet"_s, [a](int index) {
        a->MLoadCSetAction(index);
        return false;
    });
    t.add(u"MSaveCSet"_s, plain([a] { a->MSaveCSetAction(); }));
    t.add(u"MCSList"_s, plain([a] { a->MCSListAction(); }));
    t.add(u"MClose"_s, [](int) { return closeFrontWindow(); });
    t.add(u"MWin"_s, [](int) { return false; });
    t.add(u"MWChange"_s, [](int) { return false; });
    t.add(u"MAllClose"_s, [](int) { return closeAllWindows(); });
    t.add(u"EditCut"_s, [](int) {
        pasteMenuCheck();
        return false;
    });
}
