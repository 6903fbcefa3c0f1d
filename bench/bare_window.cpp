// The floor of the diary's start: a bare Qt Widgets window holding a text
// field, of the diary window's default size, started the same way and
// timed by the same signal (MORROWLEAF_QUIT_WHEN_SHOWN). With --japanese the
// field shows a line of Japanese in the diary's default Japanese font, so
// the cost of opening that font is on both sides. With --menubar as well the
// window has a menu bar of five Japanese titles, as the diary window has:
// what a menu bar costs alone.
#include "program/quit_when_shown.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextEdit>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    quitWhenFirstShownIfAsked();
    QMainWindow window;
    auto *field = new QTextEdit;
    bool japanese = false, menuBar = false;
    for (int i = 1; i < argc; ++i) {
        japanese = japanese || std::strcmp(argv[i], "--japanese") == 0;
        menuBar = menuBar || std::strcmp(argv[i], "--menubar") == 0;
    }
    if (menuBar) {
        for (const char16_t *title : {u"ファイル", u"編集", u"書式", u"日記帳", u"もくじ"})
            window.menuBar()->addMenu(QString::fromUtf16(title));
    }
    if (japanese) {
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
