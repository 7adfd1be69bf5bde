#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace Lyn {

// The one way the program hands a file to the desktop: the desktop's opener (xdg-open) picks the
// application for its type, for a Debian package the desktop's package installer, which asks the user
// before it installs anything. The file travels as a file URL, never inside a shell command.
// GUI thread only.
class DesktopOpener {
public:
    // What hands a URL over; true when the desktop took it.
    using Handler = std::function<bool(const QUrl& url)>;

    // Hands an existing local file to the desktop's opener. False (with a log line) when the path is
    // not an existing file or the desktop refuses it: no desktop session, no opener installed.
    static bool openFile(const QString& path);

    // Tests script the opener; an empty handler restores the desktop's own (QDesktopServices).
    static void setHandler(Handler handler);
};

}  // namespace Lyn
