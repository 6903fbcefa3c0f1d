#include "maintenance/maintenance_commands.h"

#include "app/app.h"
#include "app/long_work.h"
#include "app/ok_dialog.h"
#include "diary/text_window.h"
#include "maintenance/all_info_dialog.h"
#include "maintenance/export_backup.h"
#include "maintenance/save_target.h"
#include "menus/menu_handlers.h"
#include "platform/beep.h"
#include "platform/date.h"

#include <QDir>
#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

SaveTargetHook &saveHook()
{
    static SaveTargetHook hook;
    return hook;
}

// The outcome as the user sees it: the notice after success, the reason
// after a refusal or failure, the warning after a backup made short of
// something, nothing when there was nothing to do.
void tell(const MaintenanceResult &result, const QString &doneNotice)
{
    switch (result.status) {
    case MaintenanceResult::Done:
        OKDialog::notice(doneNotice);
        break;
    case MaintenanceResult::NothingToDo:
    case MaintenanceResult::Stopped:
        break;
    case MaintenanceResult::Refused:
    case MaintenanceResult::Failed:
    case MaintenanceResult::DoneWithWarning:
        beep();
        OKDialog::notice(result.message);
        break;
    }
}

void exportCommand(ExportKind kind, const QString &defaultName, const QString &notice)
{
    const QString target = chooseSaveTarget(defaultName);
    if (target.isEmpty())
        return;
    const QString diary = app()->GetDiaryFolder();
    if (diary.isEmpty())
        return;
    LongWork work;
    const MaintenanceResult result = exportPages(diary, target, kind, app()->GetFennelFolder(), &work);
    // Keys typed meanwhile reach their field before any notice opens.
    work.end();
    if (!work.stopped())
        tell(result, notice);
}

} // namespace

void setSaveTargetHook(SaveTargetHook hook)
{
    saveHook() = std::move(hook);
}

QString chooseSaveTarget(const QString &defaultName)
{
    if (saveHook())
        return saveHook()(defaultName);
    return QFileDialog::getSaveFileName(nullptr, QString(), QDir::homePath() + u'/' + defaultName);
}

// The page shown is saved before anything is carried out, so what the user
// sees is what is written; a page that cannot be saved stops the command
// with the save's reason on the status line (and the text stays on screen).
static bool savedFirst()
{
    return !TextWindow::exists() || textWindow()->NKaki();
}

// The statistics count the page on screen as it stands.
void AllInfo()
{
    if (!savedFirst())
        return;
    if (AllInfoDialog *old = AllInfoDialog::existing())
        old->close();
    AllInfoDialog *window = allInfoDialog();
    window->GetDInfo();
    window->show();
}

// The export writes the pages as they stand on disk.
void MAllPageAction()
{
    if (!savedFirst())
        return;
    exportCommand(ExportKind::AllPages, u"日記帳全ページ.txt"_s, u"全ページ書き出し完了しました。"_s);
}

void MShioriPageAction()
{
    if (!savedFirst())
        return;
    exportCommand(ExportKind::MarkedPages, u"日記帳チェックマーク.txt"_s,
                  u"チェックマークのあるページ書き出し完了しました。"_s);
}

void MBackUpAction()
{
    if (!savedFirst())
        return;
    const QString target = chooseSaveTarget(backupDefaultName(Clock::today()));
    if (target.isEmpty())
        return;
    LongWork work;
    const MaintenanceResult result = backupTree(app()->GetFennelFolder(), target, &work);
    work.end();
    if (!work.stopped())
        tell(result, u"バックアップ完了しました。"_s);
}

void registerMaintenanceHandlers(MenuHandlerTable &handlers)
{
    auto plain = [](void (*command)()) {
        return [command](int) {
            command();
            return false;
        };
    };
    handlers.add(u"MAllPage"_s, plain(&MAllPageAction));
    handlers.add(u"MShioriPage"_s, plain(&MShioriPageAction));
    handlers.add(u"MBackUp"_s, plain(&MBackUpAction));
    handlers.add(u"MAllInfo"_s, plain(&AllInfo));
}
