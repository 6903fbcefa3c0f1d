#include "app/app.h"
#include "app/data_folders.h"
#include "app/toolkit_setup.h"
#include "diary/page_folder.h"
#include "diary/text_window.h"
#include "platform/quit_signals.h"
#include "program/quit_when_shown.h"
#include "program/wiring.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    ToolkitAhead ahead;
    // A diary without a start-up password has its page names listed from
    // the first moment: a diary of decades takes longer to list than the
    // rest of the start takes to reach its first page.
    PageIndex::listEarly(DataFolders::openDiaryFolderUnder(QDir::homePath()));
    QApplication application(argc, argv);
    const ToolkitAhead::Reading reading = ahead.applicationMade();
    setUpToolkit(application);
    quitWhenFirstShownIfAsked();
    App app;
    wireProgram();
    // A session ended by a signal quits like the quit command: the diary
    // window stores its state and saves its page first. Long work running
    // then stops at its next step and returns to the event loop first.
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
