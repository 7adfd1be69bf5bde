#pragma once

class QWindow;

namespace Lyn {

// Makes a frameless window minimisable by the desktop before its widget minimises it.
class MacFramelessDlg {
public:
    // Does nothing without a window or before it has a native window. On X11 a frameless window is
    // iconified by the window manager as it is: nothing needs changing before the caller's showMinimized.
    // Returns whether the window was ready to be minimised.
    static bool minimizeWindow(QWindow* window);
};

}  // namespace Lyn
