#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace XTestPointer {

namespace {

template <class F>
bool withDisplay(F f) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor) && f(display);
    XSync(display, False);
    XCloseDisplay(display);
    return ok;
}

}  // namespace

bool moveTo(int x, int y) {
    return withDisplay([&](Display* d) { return XTestFakeMotionEvent(d, -1, x, y, CurrentTime) != 0; });
}

bool click(int x, int y) {
    return withDisplay([&](Display* d) {
        return XTestFakeMotionEvent(d, -1, x, y, CurrentTime) && XTestFakeButtonEvent(d, 1, True, CurrentTime) &&
               XTestFakeButtonEvent(d, 1, False, CurrentTime);
    });
}

}  // namespace XTestPointer
