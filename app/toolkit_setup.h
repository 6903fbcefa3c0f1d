#pragma once

class QApplication;

// The toolkit speaks the diary's language and knows the program by its
// name: the colour picker and the file dialogs come in Japanese, and a
// window without a title of its own (the message box, the prompt) is never
// labelled with the name of the program file. False when Qt's Japanese
// translation is not installed; the program still runs, with those dialogs
// in English.
bool setUpToolkit(QApplication &application);
