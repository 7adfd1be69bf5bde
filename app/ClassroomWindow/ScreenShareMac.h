#pragma once

// Lets a top-level window pass the mouse to whatever lies beneath it. Stateless: made on the stack for
// each call.
class ScreenShareMac {
public:
    // view: the window id of a top-level widget (QWidget::winId()). With ignore true the window stops
    // taking pointer input (clicks reach the windows below); with false it takes it again over its whole
    // area. On X11 this is the window's input shape; without an X display it does nothing.
    void SetWindowTransForMouse(void* view, bool ignore);
};
