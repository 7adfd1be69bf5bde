/*
 * Creates and destroys the web view, and after creation waits for the deck's loading end to
 * restore the position. The switch state is set before the view is built or deleted, because the
 * deck view's own methods look at it.
 */
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"

#include <QTimer>

#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

PPTWebEngineSwitcher::PPTWebEngineSwitcher(PPTWebEngineView* view) : QObject(view), m_view(view) {}

void PPTWebEngineSwitcher::switchOut() {
    RUV_LOG_DEBUG(QStringLiteral("PPTWebEngineSwitcher::switchOut"));
    m_switchState = SwitchedOut;
    m_view->destroyWebView();
}

void PPTWebEngineSwitcher::switchIn() {
    if (m_view->webView()) return;
    m_switchState = SwitchedIn;
    // Create comes first, since both the start of loading and the placing work on the existing
    // view.
    m_view->createWebView();
    m_view->startupWebView();
    m_view->UpdateWebViewState();
    m_syncPending = true;
    connect(m_view, &PPTWebEngineView::signal_pptLoadingEnd, this, &PPTWebEngineSwitcher::onLoadFinished,
            Qt::UniqueConnection);
}

void PPTWebEngineSwitcher::onLoadFinished() {
    QTimer::singleShot(m_resyncDelayMs, this, [this] {
        // The flag lets one resync through per switch in, even if the loading end comes twice.
        if (m_syncPending) syncOnSwitchIn();
    });
}

void PPTWebEngineSwitcher::syncOnSwitchIn() {
    const PPTSyncCommand cmd = m_view->syncInfo().lastSyncCmd();
    const QString line = QStringLiteral("cmd.slide=%1").arg(cmd.slide) + QStringLiteral(",") +
                         QStringLiteral("cmd.step=%1").arg(cmd.step);
    RUV_LOG_INFO(line);
    // The first page is where a new page starts anyway.
    if (PPTSyncInfo::hasPosition(cmd) && !(cmd.slide == 1 && cmd.step == 0)) {
        RUV_LOG_INFO(line);
        // Passing true lets the reached position be published when the command finishes.
        m_view->runGotoCommand(cmd.slide, cmd.step, true);
    }
    m_syncPending = false;
    disconnect(m_view, &PPTWebEngineView::signal_pptLoadingEnd, this, nullptr);
}

}  // namespace Lyn
