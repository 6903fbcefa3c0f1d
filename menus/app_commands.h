#pragma once

#include <QList>

class MenuHandlerTable;
class QWidget;

// The application's items that belong to no subsystem: the about box,
// closing the front window, and the paste caption a cut refreshes. The
// subsystems above bind their own items (registerContentsHandlers and the
// like); the program's wiring calls them all once at start.
void registerGeneralHandlers(MenuHandlerTable &handlers);

// The open top-level windows, front to back.
QList<QWidget *> windowList();
