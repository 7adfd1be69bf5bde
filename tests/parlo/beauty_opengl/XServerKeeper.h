#pragma once
// Holds one connection to the X server for as long as it lives. An X server resets itself when its last
// client leaves, and a connection tried during that reset fails; every pipeline here opens and closes
// its own display, so without a lasting client a test's next open could meet a server that is just
// resetting. The program itself always has its own window-system connection, so only tests need this.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

class XServerKeeper {
public:
    XServerKeeper() {
        if (!std::getenv("DISPLAY")) return;
        // The server may be in the middle of a reset that another process's exit started.
        for (int attempt = 0; attempt < kAttempts && !display_; ++attempt) {
            display_ = XOpenDisplay(nullptr);
            if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        }
    }
    ~XServerKeeper() {
        if (display_) XCloseDisplay(display_);
    }
    XServerKeeper(const XServerKeeper&) = delete;
    XServerKeeper& operator=(const XServerKeeper&) = delete;

    bool connected() const { return display_ != nullptr; }

private:
    static constexpr int kAttempts = 300;
    static constexpr int kRetryMs = 100;
    Display* display_ = nullptr;
};
