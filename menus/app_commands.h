#pragma once

#include <QList>

class QWidget;

// Binds the application's 22 menu handlers by item name, in their order.
// Runs once at start, after the application object and before the event
// loop.
void ApplicationAddMenuHandlers();

// The open top-level windows, front to back.
QList<QWidget *> windowList();
