/*
 * Paints four blocks into a pixmap, makes that pixmap the background of an undecorated window and
 * raises it, so that a screen capture finds known colours at a known place. The constructor does
 * all the drawing; the object then holds just the connection and the window id until the
 * destructor releases them.
 */
#include "BlockWindow.h"

#include <X11/Xlib.h>

constexpr unsigned long BlockWindow::kColours[4];

BlockWindow::BlockWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    window_ = XCreateWindow(display, RootWindow(display, screen), kX, kY, kW, kH, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect, &attrs);
    // The blocks are the window's background, so the server repaints them whenever needed.
    Pixmap pixmap = XCreatePixmap(display, window_, kW, kH, static_cast<unsigned>(DefaultDepth(display, screen)));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    for (int i = 0; i < 4; ++i) {
        XSetForeground(display, gc, kColours[i]);
        // Block 2, for example, lands at x 0, y 120.
        XFillRectangle(display, pixmap, gc, (i % 2) * kW / 2, (i / 2) * kH / 2, kW / 2, kH / 2);
    }
    XSetWindowBackgroundPixmap(display, window_, pixmap);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XMapRaised(display, window_);
    // Returns once the server has processed the requests above, mapping included.
    XSync(display, False);
}

BlockWindow::~BlockWindow() {
    if (!display_) return;
    Display* display = static_cast<Display*>(display_);
    XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

int BlockWindow::screenHeight() const {
    if (!display_) return 0;
    Display* display = static_cast<Display*>(display_);
    return DisplayHeight(display, DefaultScreen(display));
}
