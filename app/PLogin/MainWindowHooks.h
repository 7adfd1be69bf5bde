#pragma once

#include <functional>

class QWidget;

namespace Lyn {

// What the login window needs of the application shell's main window (Lyn::MainWindow), which the
// login does not own, as a replaceable call named after the call it stands for. The application shell
// plugs the real one in; tests plug in fakes. GUI thread only.
class MainWindowHooks {
public:
    // new Lyn::MainWindow(nullptr): the main window, built without parent once a login has completed
    // (PLoginManager holds the user). Unset, there is no main window: the login window writes a
    // "login done" line and ends the event loop with 0.
    static std::function<QWidget*()> MainWindow;

    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
