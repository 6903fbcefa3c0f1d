/*
 * Creates the application and App, registers the diary window, and runs the event loop only when
 * opening succeeds.
 */
#include "app/app.h"
#include "diary/text_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    App app;

    App::setDiaryWindow([]() -> QWidget * { return textWindow(); });

    if (!app.Open())
        return 0;
    return application.exec();
}
