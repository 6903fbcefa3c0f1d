#include "app/app.h"
#include "app/ok_dialog.h"
#include "maintenance/pass_dialog_service.h"

using namespace Qt::StringLiterals;

// The first-start migration is not part of this build yet: the start goes
// on as when the user declines it.
void App::fromFennelToMorrow()
{
}

// The password dialog is not part of this build yet. A locked diary must
// never open unlocked, so the lock holds: the user is told and the program
// ends.
void runStartupPassDialog()
{
    OKDialog::notice(u"この日記帳にはパスワードが設定されています。このバージョンではパスワードを確認できないため、終了します。"_s);
    app()->BPassNG = true;
}

void App::AllInfo()
{
}

void App::MAllPageAction()
{
}

void App::MShioriPageAction()
{
}

void App::MBackUpAction()
{
}

void App::MPassAction()
{
}
