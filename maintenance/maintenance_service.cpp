#include "app/app.h"
#include "app/ok_dialog.h"
#include "maintenance/pass_dialog_service.h"
#include "maintenance/pass_file.h"
#include "maintenance/pass_prompt.h"
#include "maintenance/pass_toggle.h"

using namespace Qt::StringLiterals;

// The first-start migration is not part of this build yet: the start goes
// on as when the user declines it.
void App::fromFennelToMorrow()
{
}

// One attempt per start: Cancel or an empty entry ends the program, a
// wrong password is told once and ends it too. The file holds a hash;
// anything else in it (a plain password, damage) never unlocks.
void runStartupPassDialog()
{
    // A file that is no hash of ours is never tried: the diary stays shut.
    if (PassFile::checkStoredPassword(app()->GetDataFolder()) == PassFile::StoredPassword::Damaged) {
        OKDialog::notice(PassFile::damagedNotice());
        app()->BPassNG = true;
        return;
    }
    const QString typed = askPassword(u"パスワードを入力してください。"_s);
    if (typed.isEmpty()) {
        app()->BPassNG = true;
        return;
    }
    if (PassFile::verify(app()->GetDataFolder(), typed)) {
        app()->BPassNG = false;
        return;
    }
    OKDialog::notice(u"パスワードが違います..."_s);
    app()->BPassNG = true;
}

void App::MPassAction()
{
    togglePasswordLock();
}
