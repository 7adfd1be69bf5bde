// skyvane_xdrive: looks at and pokes a program on an X display (Xvfb) the way a user would, for checking
// windows by hand and from scripts.
//
//   skyvane_xdrive shot <file.png>     saves the whole screen
//   skyvane_xdrive click <x> <y>       moves the pointer there and clicks the left button
//   skyvane_xdrive type <text>         types the text (Latin-1 characters)
//   skyvane_xdrive key <name>          presses one key by its X name (Return, Tab, BackSpace, Escape, ...)
//
// Input goes through the XTEST extension, so the program sees ordinary pointer and key events.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Pause between synthetic events, so the program's event loop sees them one by one.
constexpr useconds_t kEventGapUs = 30000;

int usage() {
    std::fprintf(stderr, "usage: skyvane_xdrive shot <file.png> | click <x> <y> | type <text> | key <name>\n");
    return 2;
}

void pressKeysym(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        std::fprintf(stderr, "skyvane_xdrive: no key for keysym 0x%lx\n", keysym);
        return;
    }
    // Characters that sit on the shifted level of their key need Shift held.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(display, code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
    usleep(kEventGapUs);
}

int withDisplay(int (*action)(Display*, int, char**), int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "skyvane_xdrive: cannot open the display (DISPLAY=%s)\n", std::getenv("DISPLAY"));
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "skyvane_xdrive: the display has no XTEST extension\n");
        XCloseDisplay(display);
        return 1;
    }
    const int rc = action(display, argc, argv);
    XSync(display, False);
    XCloseDisplay(display);
    return rc;
}

int click(Display* display, int argc, char** argv) {
    if (argc != 4) return usage();
    XTestFakeMotionEvent(display, -1, std::atoi(argv[2]), std::atoi(argv[3]), CurrentTime);
    XFlush(display);
    usleep(kEventGapUs);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    usleep(kEventGapUs);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    return 0;
}

int type(Display* display, int argc, char** argv) {
    if (argc != 3) return usage();
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(argv[2]); *c; ++c) {
        pressKeysym(display, static_cast<KeySym>(*c));  // Latin-1 keysyms equal their code points
    }
    return 0;
}

int key(Display* display, int argc, char** argv) {
    if (argc != 3) return usage();
    const KeySym keysym = XStringToKeysym(argv[2]);
    if (keysym == NoSymbol) {
        std::fprintf(stderr, "skyvane_xdrive: unknown key name %s\n", argv[2]);
        return 2;
    }
    pressKeysym(display, keysym);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "shot") == 0) {
        if (argc != 3) return usage();
        qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication app(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen || !screen->grabWindow(0).toImage().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "skyvane_xdrive: cannot grab the screen into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "click") == 0) return withDisplay(click, argc, argv);
    if (std::strcmp(argv[1], "type") == 0) return withDisplay(type, argc, argv);
    if (std::strcmp(argv[1], "key") == 0) return withDisplay(key, argc, argv);
    return usage();
}
