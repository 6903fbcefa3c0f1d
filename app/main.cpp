#include "app/app.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    App app;

    // Until the diary window is part of the build, a plain window stands in
    // for it, titled like the diary.
    QWidget *placeholder = nullptr;
    App::setDiaryWindow([&placeholder, &app]() -> QWidget * {
        if (!placeholder) {
            placeholder = new QWidget;
            placeholder->setAttribute(Qt::WA_DeleteOnClose);
            placeholder->setWindowTitle(app.TTL.isEmpty() ? u"Diary"_s : app.TTL);
            placeholder->setGeometry(app.TWX, app.TWY, app.TWW, app.TWH);
        }
        return placeholder;
    });

    if (!app.Open())
        return 0;
    return application.exec();
}
