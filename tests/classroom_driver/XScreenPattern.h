#pragma once
// The sharer's X screen in the classroom driver tests: four coloured quarters (red, green, blue, white, left
// to right and top to bottom) on an X server of its own (PrivateXvfb.h).
#include <X11/Xlib.h>

#include "PrivateXvfb.h"

namespace ClassroomTest {

// Four coloured quarters (red, green, blue, white) drawn straight onto the root window of display: shown
// only where no window covers the root, so for shares whose picture is not checked.
class RootPattern {
public:
    RootPattern(const QByteArray& display, int x, int y, int w, int h) : m_display(XOpenDisplay(display.constData())) {
        if (!m_display) return;
        const Window root = DefaultRootWindow(m_display);
        GC gc = XCreateGC(m_display, root, 0, nullptr);
        const unsigned long colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        for (int i = 0; i < 4; ++i) {
            XSetForeground(m_display, gc, colours[i]);
            XFillRectangle(m_display, root, gc, x + (i % 2) * (w / 2), y + (i / 2) * (h / 2),
                           static_cast<unsigned>(w / 2), static_cast<unsigned>(h / 2));
        }
        XFreeGC(m_display, gc);
        XSync(m_display, False);
    }
    ~RootPattern() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

private:
    Display* m_display;
};

// The same four quarters as a window on top of display's screen. Drivers run on the xcb platform, so
// their windows are real ones; this stays above them, and the server repaints it from its background
// pixmap whenever anything uncovers it (a picture on the root would be cleared by the first exposure).
class PatternWindow {
public:
    PatternWindow(const QByteArray& display, int x, int y, int w, int h) : m_display(XOpenDisplay(display.constData())) {
        if (!m_display) return;
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        const Pixmap pixmap = XCreatePixmap(m_display, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                            static_cast<unsigned>(DefaultDepth(m_display, screen)));
        GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
        const unsigned long colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        for (int i = 0; i < 4; ++i) {
            XSetForeground(m_display, gc, colours[i]);
            XFillRectangle(m_display, pixmap, gc, (i % 2) * (w / 2), (i / 2) * (h / 2), static_cast<unsigned>(w / 2),
                           static_cast<unsigned>(h / 2));
        }
        XFreeGC(m_display, gc);
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = pixmap;
        attributes.override_redirect = True;
        m_window = XCreateWindow(m_display, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWOverrideRedirect,
                                 &attributes);
        XFreePixmap(m_display, pixmap);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~PatternWindow() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr && m_window != 0; }
    // The whole window in one colour (0xRRGGBB on the 24-bit screen), on the server when this returns.
    void fill(unsigned long rgb) {
        if (!ok()) return;
        XSetWindowBackground(m_display, m_window, rgb);
        XClearWindow(m_display, m_window);
        XSync(m_display, False);
    }

private:
    Display* m_display;
    Window m_window = 0;
};

}  // namespace ClassroomTest
