/*
 * Handles the crash of a deck page in three steps: a reload on the next turn of the event loop, a
 * wait for the deck's loading end, and after a delay a goto to the last known position. The
 * recovering flag and the connection to the loading end live from the crash until that goto.
 */
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineRecoveryHelper.h"

#include <QTimer>

#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"

namespace Lyn {

PPTWebEngineRecoveryHelper::PPTWebEngineRecoveryHelper(PPTWebEngineView* view) : QObject(view), m_view(view) {}

void PPTWebEngineRecoveryHelper::connectWebView(CustomWebEngineView* webView) {
    if (!webView) return;
    connect(webView, &CustomWebEngineView::signal_webProcessTerminated, this,
            &PPTWebEngineRecoveryHelper::startRecovery);
}

void PPTWebEngineRecoveryHelper::startRecovery() {
    RUV_LOG_FUNC();
    m_recovering = true;
    // The reload runs after the handler of the terminated signal has returned.
    QTimer::singleShot(0, this, [this] {
        // The web view may have been destroyed by a switch out in the meantime, so it is looked up
        // again here.
        if (CustomWebEngineView* webView = m_view->webView()) webView->reload();
    });
    // A second crash during recovery must not connect twice, or one loading end would start two
    // waits.
    connect(m_view, &PPTWebEngineView::signal_pptLoadingEnd, this, &PPTWebEngineRecoveryHelper::onPPTReloadFinished,
            Qt::UniqueConnection);
}

void PPTWebEngineRecoveryHelper::onPPTReloadFinished() {
    QTimer::singleShot(m_resyncDelayMs, this, [this] { sync(); });
}

void PPTWebEngineRecoveryHelper::sync() {
    // Two loading ends within the delay start two timers; the first to fire does the work and the
    // second stops here.
    if (!m_recovering) return;
    const PPTSyncCommand last = m_view->syncInfo().lastSyncCmd();
    if (PPTSyncInfo::hasPosition(last)) {
        // Every member is already there: only this page has to catch up.
        m_view->runGotoCommand(last.slide, last.step, false);
        RUV_LOG_INFO(QStringLiteral("web engine restored from terminated") + QStringLiteral(":") +
                     QStringLiteral("lastCmd.slide=%1").arg(last.slide) + QStringLiteral(",") +
                     QStringLiteral("lastCmd.step=%1").arg(last.step));
    }
    disconnect(m_view, &PPTWebEngineView::signal_pptLoadingEnd, this,
               &PPTWebEngineRecoveryHelper::onPPTReloadFinished);
    m_recovering = false;
}

}  // namespace Lyn
