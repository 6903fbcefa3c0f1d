/*
 * Turns the start-up lock on or off. With no lock file it opens a fresh PassSet. Otherwise the
 * typed password must verify before the file is removed, and each failure beeps and shows a
 * notice.
 */
#include "maintenance/pass_toggle.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "maintenance/pass_file.h"
#include "maintenance/pass_prompt.h"
#include "maintenance/pass_set_dialog.h"
#include "platform/beep.h"

using namespace Qt::StringLiterals;

PassSet *togglePasswordLock()
{
    const QString data = app()->GetDataFolder();
    if (!PassFile::exists(data))
        return PassSet::showFresh();
    // Only the one who knows the password may take the lock off.
    const QString typed = askPassword(u"パスワードを入力してください。"_s);
    // An empty answer is a Cancel; nothing is shown.
    if (typed.isEmpty())
        return nullptr;
    if (!PassFile::verify(data, typed)) {
        beep();
        OKDialog::notice(u"パスワードが違います..."_s);
        return nullptr;
    }
    if (!PassFile::remove(data)) {
        beep();
        OKDialog::notice(u"パスワードを解除できませんでした。"_s);
        return nullptr;
    }
    OKDialog::notice(u"パスワードを解除しました。"_s);
    return nullptr;
}
