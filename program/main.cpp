#include "app/app.h"
#include "app/toolkit_setup.h"
#include "diary/text_window.h"
#include "platform/quit_signals.h"
#include "program/quit_when_shown.h"
#include "program/wiring.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ToolkitAhead ahead;
    QApplication application(argc, argv);
    const ToolkitAhead::Reading reading = ahead.applicationMade();
    setUpToolkit(application);
    quitWhenFirstShownIfAsked();
    App app;
    wireProgram();
    // A session ended by a signal quits like the quit command: the diary
    // window stores its state and saves its page first.
    quitOnTerminationSignals([&app] {
        if (TextWindow::exists())
            textWindow()->Close();
        else
            app.Quit();
    });

    if (!app.Open())
        return 0;
    return application.exec();
}
