/*
 * Routes the application's password menu action to togglePasswordLock.
 */
#include "app/app.h"
#include "app/ok_dialog.h"
#include "maintenance/pass_toggle.h"

using namespace Qt::StringLiterals;

void App::MPassAction()
{
    togglePasswordLock();
}
