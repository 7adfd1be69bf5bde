/*
 * Carries a refused unpacking from the thread it happens on to the GUI thread: install() sets one
 * hook, the hook queues a call, and show() then logs the byte counts and picks the window for the
 * toast.
 */
#include "MainWindow/Schedule/Cache/CacheSpaceNotice.h"

#include <QApplication>
#include <QMetaObject>

#include "Base/Locale.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

void CacheSpaceNotice::install() {
    UncompressZipTask::spaceRefused = [](const QString& zipFilePath, const UncompressZipTask::Shortfall& shortfall) {
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application object there is no thread to queue to, so the refusal is dropped
        // unlogged.
        if (!app) return;
        // The lambda runs later from the application's event loop, so it holds copies: the hook's
        // reference parameters may be gone by then.
        QMetaObject::invokeMethod(
            app, [zipFilePath, shortfall] { show(zipFilePath, shortfall); }, Qt::QueuedConnection);
    };
}

QString CacheSpaceNotice::text() { return Locale::Text("IDS_COURSEWARE_SPACE_NOT_ENOUGH"); }

void CacheSpaceNotice::show(const QString& zipFilePath, const UncompressZipTask::Shortfall& shortfall) {
    RUV_LOG_WARNING(QStringLiteral("courseware package not cached for lack of space") + QStringLiteral(":") +
                    QStringLiteral("zip=%1").arg(RuvDebugString(zipFilePath)) + QStringLiteral(",") +
                    QStringLiteral("needed=%1").arg(shortfall.neededBytes) + QStringLiteral(",") +
                    QStringLiteral("free=%1").arg(shortfall.freeBytes));
    QWidget* window = HttpUiHooks::currentClassroom();
    // activeWindow() is null while another program has the focus, which is why a further fallback
    // follows.
    if (!window) window = QApplication::activeWindow();
    // No window of the program in front: the user finds the notice on coming back to it.
    if (!window) window = HttpUiHooks::mainWindow();
    if (!window) RUV_LOG_WARNING(QStringLiteral("no window to tell of the refused courseware package"));
    HttpUiHooks::showToast(window, text(), kToastMs);
}

}  // namespace Lyn
