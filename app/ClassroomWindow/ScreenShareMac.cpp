#include "ClassroomWindow/ScreenShareMac.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "Common/Log/RuvLog.h"

namespace {

// Closes the connection on every way out.
struct XcbConnection {
    xcb_connection_t* c = nullptr;
    XcbConnection() : c(xcb_connect(nullptr, nullptr)) {}
    ~XcbConnection() {
        if (c) xcb_disconnect(c);
    }
    bool usable() const { return c && xcb_connection_has_error(c) == 0; }
};

}  // namespace

void ScreenShareMac::SetWindowTransForMouse(void* view, bool ignore) {
    const auto window = static_cast<xcb_window_t>(reinterpret_cast<quintptr>(view));
    if (window == XCB_WINDOW_NONE) return;
    // Only a window on an X display has an input shape; offscreen and other platforms have nothing to set.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // A connection of its own: the input shape belongs to the window, whichever client sets it.
    XcbConnection x;
    if (!x.usable()) {
        RUV_LOG_WARNING(QStringLiteral("SetWindowTransForMouse: no X display"));
        return;
    }
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(x.c, &xcb_shape_id);
    if (!shape || !shape->present) {
        RUV_LOG_WARNING(QStringLiteral("SetWindowTransForMouse: the X server has no SHAPE extension"));
        return;
    }
    // Empty input region: pointer events fall through to the windows below. Mask None: the default
    // region, the whole window, whatever size it has later.
    const xcb_void_cookie_t cookie =
        ignore ? xcb_shape_rectangles_checked(x.c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                                              window, 0, 0, 0, nullptr)
               : xcb_shape_mask_checked(x.c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_PIXMAP_NONE);
    if (xcb_generic_error_t* error = xcb_request_check(x.c, cookie)) {
        RUV_LOG_WARNING(QStringLiteral("SetWindowTransForMouse: window=%1,ignore=%2,x_error=%3")
                            .arg(window)
                            .arg(ignore ? 1 : 0)
                            .arg(error->error_code));
        std::free(error);
    }
}
