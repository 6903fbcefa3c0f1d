#pragma once

#include <functional>

// A session that ends without a session manager (a terminal closed, the
// system shutting down) sends SIGHUP or SIGTERM instead of asking the
// program to quit. These signals, and SIGINT, are turned into `quit` run
// from the event loop, so the page shown and the settings are saved as on
// any other way out. Install once, after the application object exists.
void quitOnTerminationSignals(std::function<void()> quit);
