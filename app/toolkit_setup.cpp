#include "app/toolkit_setup.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QLibraryInfo>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <utility>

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

ToolkitAhead::ToolkitAhead()
{
    try {
        m_fonts = std::async(std::launch::async, [made = m_application.get_future()]() mutable {
            // The same call the toolkit makes on its first font; whichever
            // comes second finds the configuration read.
            FcInit();
            if (!made.get())
                return;
            // It answers from any thread, and what one thread reads serves all.
            installedFontFamilies();
        });
    } catch (const std::system_error &) {
        // The window reads them itself, as it would anyway.
    }
}

ToolkitAhead::Reading ToolkitAhead::applicationMade()
{
    Reading reading;
    if (std::exchange(m_told, true))
        return reading;
    m_application.set_value(true);
    reading.fonts = std::move(m_fonts);
    try {
        reading.images = std::async(std::launch::async, [] {
            // Asking for a built-in format by name asks every plugin first.
            QBuffer nothing;
            nothing.open(QIODevice::ReadOnly);
            QImageReader(&nothing, "png").canRead();
        });
    } catch (const std::system_error &) {
    }
    return reading;
}

ToolkitAhead::~ToolkitAhead()
{
    if (!std::exchange(m_told, true))
        m_application.set_value(false);
    if (m_fonts.valid())
        m_fonts.wait();
}
