#pragma once

#include <QString>

// Asks for the start-up password in the shared text prompt, the typed
// characters hidden and no input method in the way. "" after Cancel.
QString askPassword(const QString &question);
