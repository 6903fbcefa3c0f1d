#pragma once

#include "app/settings.h"

#include <QObject>

// The one application object: every user setting (inherited from Settings,
// so callers write app()->TWX as the rest of the program names it), the
// answers that travel between windows, and the start-up and quit sequence.
// It is a plain QObject beside the QApplication, so tests can make their own.
class App : public QObject, public Settings
{
    Q_OBJECT
public:
    App();
    ~App() override;

    static App *instance();

private:
    static App *s_instance;
};

// The accessor every window and command uses.
inline App *app()
{
    return App::instance();
}
