// The floor of the diary's start: a bare Qt Widgets window holding a text
// field, of the diary window's default size, started the same way and
// timed by the same signal (MORROWLEAF_QUIT_WHEN_SHOWN). With --japanese the
// field shows a line of Japanese in the diary's default Japanese font, so
// the cost of opening that font is on both sides.
#include "program/quit_when_shown.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    quitWhenFirstShownIfAsked();
    QMainWindow window;
    auto *field = new QTextEdit;
    if (argc > 1 && std::strcmp(argv[1], "--japanese") == 0) {
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPixelSize(12);
        field->setFont(font);
        field->setPlainText(QStringLiteral(u"今日は朝から雨が降っていた。"));
    }
    window.setCentralWidget(field);
    window.resize(481, 403);
    window.show();
    return application.exec();
}
