#include "app/toolkit_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool setUpToolkit(QApplication &application)
{
    QApplication::setApplicationName(u"Morrowleaf"_s);
    QGuiApplication::setDesktopFileName(u"morrowleaf"_s);
    auto *translator = new QTranslator(&application);
    if (!translator->load(u"qtbase_ja"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
