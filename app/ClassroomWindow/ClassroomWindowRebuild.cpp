// Rebuilding the class after the room connection was lost: everything that mirrors the room goes, an
// overlay covers the window, the room service is asked for fresh connection data (network errors are
// retried with a growing delay while the window lives) and the room is entered again in this window.
// The key-value synchronisation of the new connection fades the overlay out. Fades finish in their
// animations' handlers: nothing here spins a local event loop.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/MovieLabel.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "Http/Room/QtHttpRoomService.h"
#include "PLogin/PLoginManager.h"
#include "model/user/PUserManager.h"
#include "parlo/IZoneFrame.h"

namespace Lyn {

namespace {
constexpr int kRebuildSpacing = 30;
}  // namespace

void ClassroomWindow::SetRebuildRetryDelays(int first_ms, int max_ms) {
    m_rebuildRetryFirstMs = std::max(0, first_ms);
    m_rebuildRetryMaxMs = std::max(m_rebuildRetryFirstMs, max_ms);
    m_rebuildRetryMs = m_rebuildRetryFirstMs;
}

void ClassroomWindow::PrepareRebuild() {
    if (!GetCurrentClassroom()) {
        RUV_LOG_INFO(QStringLiteral("room connection lost with no class window: ignored"));
        return;
    }
    RUV_LOG_WARNING(QStringLiteral("room connection lost: rebuilding"));
    PKGroupMember::get()->clear();
    PeerViewManager::Destroy();
    if (m_zoneFrame) m_zoneFrame->leave_room();
    PUserManager::getInstance()->uninitialize();
    ShowRebuildMask();
    if (m_canvasView) m_canvasView->PrepareRebuild();
    // Lost again while a connect is still asked or waits for its retry: that one goes on.
    if (m_rebuildService) {
        RUV_LOG_INFO(QStringLiteral("rebuild connect already under way"));
        return;
    }
    m_rebuildRetryMs = m_rebuildRetryFirstMs;
    m_rebuildService = new QtHttpRoomService(this);
    connect(m_rebuildService, &QtHttpRoomService::signal_connectRoomNetError, this,
            &ClassroomWindow::OnRebuildConnectNetError);
    connect(m_rebuildService, &QtHttpRoomService::signal_connectRoomResponse, this,
            [this](const QSharedPointer<ConnectRoomResponse>& response, CourseMode) {
                OnRebuildConnectResponse(response);
            });
    PostRebuildConnect();
}

void ClassroomWindow::PostRebuildConnect() {
    if (!m_rebuildService || IsClosingLatched()) return;
    ConnectRoomRequest request;
    request.room_id = m_courseInfo.room_id;
    request.uid = PLoginManager::getInstance()->getInfo().uid;
    request.course_id = m_courseInfo.course_id;
    request.class_type = 0;
    m_rebuildService->ConnectRoom(request);
}

void ClassroomWindow::OnRebuildConnectNetError(int code, const QString& msg) {
    if (IsClosingLatched()) return;
    const int delay = m_rebuildRetryMs;
    m_rebuildRetryMs = std::min(m_rebuildRetryMaxMs, std::max(1, m_rebuildRetryMs * 2));
    RUV_LOG_WARNING(QStringLiteral("rebuild connect failed: code=%1 msg=%2, again in %3 ms").arg(code).arg(msg).arg(delay));
    // The service as context: a window that goes meanwhile takes the retry with it.
    QTimer::singleShot(delay, m_rebuildService.data(), [this] { PostRebuildConnect(); });
}

void ClassroomWindow::OnRebuildConnectResponse(const QSharedPointer<ConnectRoomResponse>& response) {
    if (m_rebuildService) m_rebuildService->deleteLater();
    m_rebuildService.clear();
    if (IsClosingLatched() || !response) return;
    if (response->status_code != 0) {
        RUV_LOG_WARNING(QStringLiteral("rebuild connect refused: code=%1").arg(response->status_code));
        // The overlay stays under the notice until the window closes.
        LatchClosing(HttpRoomServiceErrorCode::GetErrorCodeDetail(response->status_code, response->msg), false);
        return;
    }
    ProcessRebuild();
    const CourseInfo course = m_canvasView ? m_canvasView->getCourseInfo() : m_courseInfo;
    EnterRoom(course, response->conn_param, false);
}

void ClassroomWindow::ShowRebuildMask() {
    if (m_rebuildMask) {
        // Lost again while the overlay is up (or fading out): the same overlay says so again.
        if (auto* fade = qobject_cast<QAbstractAnimation*>(m_rebuildFadeOut.data())) {
            // Cut short, the fade never deletes the overlay.
            disconnect(fade, nullptr, this, nullptr);
            fade->stop();
        }
        m_rebuildFadeOut.clear();
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_rebuildMask->graphicsEffect())) effect->setOpacity(1.0);
        if (m_rebuildText) m_rebuildText->setText(Locale::Text("IDS_REBUILD_TEXT"));
        if (m_rebuildMovie) m_rebuildMovie->show();
        m_rebuildMask->raise();
        return;
    }
    auto* mask = new QFrame(this);
    mask->setObjectName(QStringLiteral("RebuildMask"));
    auto* effect = new QGraphicsOpacityEffect(mask);
    effect->setOpacity(0.0);
    mask->setGraphicsEffect(effect);
    m_rebuildMask = mask;

    auto* movie = new MovieLabel(mask);
    auto* gif = new QMovie(QStringLiteral(":/Image/Main/ReloadIcon.gif"), QByteArray(), movie);
    gif->setScaledSize(QSize(kRebuildMovieSize, kRebuildMovieSize));
    movie->setFixedSize(kRebuildMovieSize, kRebuildMovieSize);
    movie->setMovie(gif);
    m_rebuildMovie = movie;
    auto* text = new QLabel(Locale::Text("IDS_REBUILD_TEXT"), mask);
    text->setObjectName(QStringLiteral("RebuildText"));
    m_rebuildText = text;

    auto* layout = new QVBoxLayout(mask);
    layout->setSpacing(kRebuildSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(movie, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();

    if (m_windowMode == ModeFullScreen) {
        mask->setGeometry(rect());
    } else {
        StretchRebuildOverlay();
    }
    mask->show();
    mask->raise();
    gif->start();

    auto* fade = new QPropertyAnimation(effect, "opacity", mask);
    fade->setDuration(m_rebuildFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ClassroomWindow::HideRebuildMask() {
    if (!m_rebuildMask || m_rebuildFadeOut) return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_rebuildMask->graphicsEffect());
    if (!effect) {
        m_rebuildMask->deleteLater();
        return;
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", m_rebuildMask);
    fade->setDuration(m_rebuildFadeMs);
    fade->setStartValue(effect->opacity());
    fade->setEndValue(0.0);
    QPointer<QWidget> mask = m_rebuildMask;
    connect(fade, &QPropertyAnimation::finished, this, [mask] {
        if (mask) mask->deleteLater();
    });
    m_rebuildFadeOut = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ClassroomWindow::ProcessRebuild() {
    if (m_rebuildMovie) m_rebuildMovie->hide();
    if (m_rebuildText) m_rebuildText->setText(Locale::Text("IDS_BIG_RECONNECTING"));
    ProcessCameraViewRebuild();
    if (m_canvasView) m_canvasView->Rebuild();
}

void ClassroomWindow::ProcessCameraViewRebuild() {
    if (!m_cameraView) return;
    m_innerLayout->removeWidget(m_cameraView);
    delete m_cameraView;
    m_cameraView = nullptr;
    createCameraView();
    m_innerLayout->insertWidget(1, m_cameraView);
    m_cameraView->setDirection(CameraView::Horizontal);
    m_cameraView->show();
}

}  // namespace Lyn
