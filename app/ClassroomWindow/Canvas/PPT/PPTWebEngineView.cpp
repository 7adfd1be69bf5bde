#include "ClassroomWindow/Canvas/PPT/PPTWebEngineView.h"

#include <QResizeEvent>
#include <QWebChannel>

#include "ClassroomWindow/Canvas/PPT/Command/PPTScriptCommand.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineRecoveryHelper.h"
#include "ClassroomWindow/Canvas/PPT/PPTWebEngineSwitcher.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

PPTWebEngineView::PPTWebEngineView(ClassMode mode, const CoursewareInfo& info, QWidget* parent)
    : CoursewareBaseWidget(mode, info, parent),
      m_channel(new QWebChannel(this)),
      m_factory(this),
      m_recovery(new PPTWebEngineRecoveryHelper(this)),
      m_switcher(new PPTWebEngineSwitcher(this)) {}

PPTWebEngineView::~PPTWebEngineView() { m_switcher->switchOut(); }

int PPTWebEngineView::clickCount(int slide) const {
    if (slide < 1 || slide > m_clickCounts.size()) return 0;
    return m_clickCounts[slide - 1];
}

bool PPTWebEngineView::maySync() const {
    return mode_ == ClassModeLive && (cw_info_.operable || ZoneFrameWrapper::GetInstance()->IsSelfTeacher());
}

void PPTWebEngineView::createWebView() {
    auto* webView = new CustomWebEngineView(this);
    webView->page()->setWebChannel(m_channel);
    m_recovery->connectWebView(webView);
    m_webView = webView;
    UpdateWebViewState();
    webView->show();
}

void PPTWebEngineView::destroyWebView() {
    delete m_webView.data();
    m_webView.clear();
}

void PPTWebEngineView::startupWebView() {
    if (!m_webView) return;
    if (cw_info_.converted_file_url.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("no converted deck yet"));
        return;
    }
    m_webView->load(QUrl(cw_info_.converted_file_url));
}

void PPTWebEngineView::UpdateWebViewState() {
    if (!m_webView) return;
    // 16:9 until the deck says otherwise.
    const int w = width();
    const int h = height();
    int fitW = w;
    int fitH = w * 9 / 16;
    if (fitH > h) {
        fitH = h;
        fitW = h * 16 / 9;
    }
    m_webView->setGeometry((w - fitW) / 2, (h - fitH) / 2, fitW, fitH);
}

void PPTWebEngineView::runGotoCommand(int slide, int step, bool sync) {
    if (!m_switcher->isSwitchInState()) return;
    PPTScriptCommand* command = m_factory.createGotoCommand(slide, step);
    if (m_currentCommand && m_currentCommand != command) m_currentCommand->deleteLater();
    m_currentCommand = command;
    command->setNeedSync(sync);
    command->run(m_webView.data());
}

void PPTWebEngineView::onScriptCommandFinished() {
    auto* command = qobject_cast<PPTScriptCommand*>(sender());
    if (!command) command = m_currentCommand.data();
    if (!command) return;
    if (command->needSync() && maySync()) {
        PPTSyncCommand position;
        position.cw_id = cw_info_.id;
        position.cw_zorder = cw_info_.zorder;
        position.slide = m_currentSlide;
        position.step = m_currentStep;
        m_syncInfo.setLastSendCmd(position);
        ZoneFrameWrapper::GetInstance()->KVSet(cw_info_.id, &position);
    }
    command->deleteLater();
    if (command == m_currentCommand) m_currentCommand.clear();
}

void PPTWebEngineView::OnBringToFront() {
    CoursewareBaseWidget::OnBringToFront();
    if (!m_switcher->isSwitchInState()) m_switcher->switchIn();
}

void PPTWebEngineView::OnBringToBackground() { CoursewareBaseWidget::OnBringToBackground(); }

void PPTWebEngineView::onPageProgress(int slide, int step, bool reportProgress) {
    m_currentSlide = slide;
    m_currentStep = step;
    if (m_currentCommand) m_currentCommand->setProgress(slide, step, reportProgress);
}

void PPTWebEngineView::onDeckInformation(int version, const QVector<int>& clickCounts) {
    if (!m_switcher->isSwitchInState()) return;
    m_factory.setVersion(version);
    m_clickCounts = clickCounts;
}

void PPTWebEngineView::onDeckLoadingEnd() { emit signal_pptLoadingEnd(); }

void PPTWebEngineView::onPlayingStarted() { m_playing = true; }

void PPTWebEngineView::onPlayingEnded() { m_playing = false; }

void PPTWebEngineView::resizeEvent(QResizeEvent* event) {
    CoursewareBaseWidget::resizeEvent(event);
    UpdateWebViewState();
}

}  // namespace Lyn
