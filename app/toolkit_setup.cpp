#include "app/toolkit_setup.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <system_error>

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

std::future<void> readFontsAhead()
{
    // The font database answers from any thread; reading it once fills it
    // for every thread.
    try {
        return std::async(std::launch::async, [] { installedFontFamilies(); });
    } catch (const std::system_error &) {
        return {}; // the first font reads them, as it would anyway
    }
}
