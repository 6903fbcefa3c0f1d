// The floor of the diary's start: a bare Qt Widgets window holding a text
// field, of the diary window's default size, started the same way and
// timed by the same signal (MORROWLEAF_QUIT_WHEN_SHOWN).
#include "program/quit_when_shown.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    quitWhenFirstShownIfAsked();
    QMainWindow window;
    window.setCentralWidget(new QTextEdit);
    window.resize(481, 403);
    window.show();
    return application.exec();
}
