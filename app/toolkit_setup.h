#pragma once

#include <future>

class QApplication;

// The toolkit speaks the diary's language and knows the program by its
// name: the colour picker and the file dialogs come in Japanese, and a
// window without a title of its own (the message box, the prompt) is never
// labelled with the name of the program file. False when Qt's Japanese
// translation is not installed; the program still runs, with those dialogs
// in English.
bool setUpToolkit(QApplication &application);

// Reads what the toolkit reads once per run, the first time a window needs
// it, on threads of their own while the start makes its menus, reads the
// preferences and lays out the window. Made first thing in main(), before
// the application object: the font configuration (the longest of it)
// needs no application and is read at once; once `applicationMade()` says
// the application object stands, the installed fonts (the window's first
// font needs them) follow on that thread, and the image format plugins
// (the menu bar's first icon asks each of them) are read on a second one
// beside it. The window then finds them read, or waits for the rest.
class ToolkitAhead
{
public:
    // Keep it until the program ends: it waits for the threads when
    // dropped, so it must go before the application object.
    struct Reading
    {
        std::future<void> fonts;
        std::future<void> images;
    };

    ToolkitAhead();
    ~ToolkitAhead();
    ToolkitAhead(const ToolkitAhead &) = delete;
    ToolkitAhead &operator=(const ToolkitAhead &) = delete;

    [[nodiscard]] Reading applicationMade();

private:
    std::promise<bool> m_application;
    bool m_told = false;
    std::future<void> m_fonts;
};
