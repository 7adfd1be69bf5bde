/*
 * Checks that a path names an existing file, turns it into a file URL and passes it to the
 * installed handler or, without one, to QDesktopServices.
 */
#include "Common/DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// Returned by reference, so setHandler writes the very object that openFile reads. It starts
// empty.
DesktopOpener::Handler& currentHandler() {
    static DesktopOpener::Handler instance;
    return instance;
}

}  // namespace

bool DesktopOpener::openFile(const QString& path) {
    const QFileInfo info(path);
    // Directories are refused too, as isFile is false for them.
    if (path.isEmpty() || !info.isFile()) {
        RUV_LOG_WARNING(QStringLiteral("no such file to open") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    const bool opened = currentHandler() ? currentHandler()(url) : QDesktopServices::openUrl(url);
    if (opened) {
        RUV_LOG_INFO(QStringLiteral("url=%1").arg(RuvDebugString(url.toString())));
    } else {
        RUV_LOG_WARNING(QStringLiteral("the desktop did not open the file") + QStringLiteral(":") +
                        QStringLiteral("url=%1").arg(RuvDebugString(url.toString())));
    }
    return opened;
}

void DesktopOpener::setHandler(Handler handler) { currentHandler() = std::move(handler); }

}  // namespace Lyn
