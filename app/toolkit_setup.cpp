#include "app/toolkit_setup.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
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

std::future<void> prepareToolkitAhead()
{
    // Both answer from any thread, and what one thread reads serves all.
    try {
        return std::async(std::launch::async, [] {
            installedFontFamilies();
            // Asking for a built-in format by name asks every plugin first.
            QBuffer nothing;
            nothing.open(QIODevice::ReadOnly);
            QImageReader(&nothing, "png").canRead();
        });
    } catch (const std::system_error &) {
        return {}; // the window reads them itself, as it would anyway
    }
}
