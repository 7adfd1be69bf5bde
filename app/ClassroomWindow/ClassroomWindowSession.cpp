// What the session library reports about the room connection, the members, the audio devices and the
// video channel, and the window's answers: closing on fatal conditions, reconnect progress, the title
// bar's member count, the room's chat and microphone switches, and the session library's audio and
// video pipelines.
#include "Base/Locale.h"
#include "Base/log/Log.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/course/PCourseManager.h"
#include "parlo/IZoneFrame.h"
#include "parlo/ZoneFrameDefines.h"

namespace Lyn {

namespace {

// The room's connection-level error codes: the class cannot go on after one of them.
constexpr uint kFirstConnectionError = 100;
constexpr uint kLastConnectionError = 110;
// Room mode bits: chat muted for everyone, microphones open for everyone.
constexpr ushort kRoomModeChatProhibited = 1u << 8;
constexpr ushort kRoomModeMicsOpen = 1u << 9;
constexpr unsigned char kPictureCamera = 0;
constexpr unsigned char kPictureScreen = 1;

Parlo::Rect captureRect(bool big) {
    Parlo::Rect rect;
    rect.x = 0;
    rect.y = 0;
    rect.width = big ? ClassroomWindow::kBigCaptureWidth : ClassroomWindow::kSmallCaptureWidth;
    rect.height = big ? ClassroomWindow::kBigCaptureHeight : ClassroomWindow::kSmallCaptureHeight;
    return rect;
}

void applyRoomMode(CanvasView* canvas, ushort room_mode, bool is_init) {
    if (canvas) {
        if (PublicChatView* chat = canvas->GetChatView())
            chat->setGlobalProhibit((room_mode & kRoomModeChatProhibited) != 0, is_init);
    }
    PCourseManager::getInstance()->setRoomMicOpenState((room_mode & kRoomModeMicsOpen) != 0);
}

// The title bar's student count (members of identity 6); the local member's arrival first shows the
// role-dependent parts of the bar.
void showStudentCount(ClassroomWndTitlebar* title_bar, ZoneFrameWrapper* bridge, bool local_added) {
    if (!title_bar) return;
    if (local_added) title_bar->SetTitleBtnState();
    if (bridge) title_bar->SetStudentCount(bridge->GetStudentCount());
}

}  // namespace

// --- Connection.

void ClassroomWindow::OnConnectNotify(uint result) {
    if (IsClosingLatched() || result == 0) return;
    const QString detail = m_zoneFrameWrapper ? m_zoneFrameWrapper->GetErrorCodeDetail(result) : QString();
    RUV_LOG_WARNING(QStringLiteral("enter room failed: result=%1").arg(result));
    LatchClosing(Locale::Text("IDS_ENTER_CLASSROOM_FAILED") + QStringLiteral(", ") + detail, true);
}

void ClassroomWindow::OnDisconnectNotify() {
    if (IsClosingLatched()) return;
    PrepareRebuild();
}

void ClassroomWindow::OnReconnectNotify(qulonglong notify_code) {
    if (IsClosingLatched()) return;
    showToastWidget(Locale::Text(notify_code != 0 ? "IDS_RECONNECT_SUCCEED" : "IDS_RECONNECTING"), kReconnectToastMs);
}

void ClassroomWindow::OnKickoutNotify(uint code) {
    RUV_LOG_WARNING(QStringLiteral("kicked out of the room: code=%1").arg(code));
    LatchClosing(Locale::Text("IDS_KICKED_OUT_ROOM"), true);
}

void ClassroomWindow::OnLockNotify() {
    RUV_LOG_WARNING(QStringLiteral("the room is locked"));
    LatchClosing(Locale::Text("IDS_ROOM_LOCKED"), true);
}

void ClassroomWindow::OnError(uint code) {
    if (IsClosingLatched()) return;
    const QString text = m_zoneFrameWrapper ? m_zoneFrameWrapper->GetErrorCodeDetail(code) : QString();
    RUV_LOG_WARNING(QStringLiteral("Server return error: ") + QString::number(code) + QStringLiteral(" detail: ") + text);
    if (code >= kFirstConnectionError && code <= kLastConnectionError) {
        // The class cannot go on: leave at once rather than keep taking room traffic under the notice.
        LatchClosing(text, true);
        return;
    }
    showToastWidget(text, kToastMs);
}

// --- Members.

void ClassroomWindow::OnAddLocalUser(const Parlo::UserInfo& user_info) {
    Q_UNUSED(user_info);
    if (IsClosingLatched()) return;
    showStudentCount(m_titleBar, m_zoneFrameWrapper, true);
}

void ClassroomWindow::OnAddRemoteUser(const Parlo::UserInfo& user_info) {
    Q_UNUSED(user_info);
    if (IsClosingLatched()) return;
    showStudentCount(m_titleBar, m_zoneFrameWrapper, false);
}

void ClassroomWindow::OnDelUser(const Parlo::UserInfo& user_info) {
    Q_UNUSED(user_info);
    if (IsClosingLatched()) return;
    showStudentCount(m_titleBar, m_zoneFrameWrapper, false);
}

void ClassroomWindow::OnMicQueueNotify(const QVector<uint>& ids_vec) {
    QStringList ids;
    ids.reserve(ids_vec.size());
    for (const uint id : ids_vec) ids << QString::number(id);
    RUV_LOG_INFO(QStringLiteral("ids_vec=%1").arg(ids.join(QLatin1Char(' '))));
}

void ClassroomWindow::OnRoomStateInitNotify(uint room_id, ushort room_mode, ushort room_state) {
    Q_UNUSED(room_id);
    Q_UNUSED(room_state);
    if (IsClosingLatched()) return;
    applyRoomMode(m_canvasView, room_mode, true);
}

void ClassroomWindow::OnRoomStateChangeNotify(uint room_id, ushort room_mode, ushort room_state) {
    Q_UNUSED(room_id);
    Q_UNUSED(room_state);
    if (IsClosingLatched()) return;
    applyRoomMode(m_canvasView, room_mode, false);
}

void ClassroomWindow::OnUserAuthStateChange(uint uid, bool set) {
    if (IsClosingLatched() || !set || !m_zoneFrameWrapper) return;
    // Only the local member's own authorisation gives it the need of board-object ids.
    Parlo::UserInfo local;
    if (!m_zoneFrame || m_zoneFrame->get_local_user_info(local) != 0 || local.uid != uid) return;
    if (m_zoneFrameWrapper->IsSelfTeacher()) return;
    if (BoardGlobalData::getInstance()->isObjectIdBaseLimitValid()) return;
    m_zoneFrameWrapper->RequestBoardObjectIdBlock();
}

void ClassroomWindow::OnUserHeadStateChange(uint uid, bool set) {
    if (IsClosingLatched() || !m_zoneFrame) return;
    Parlo::UserInfo local;
    if (m_zoneFrame->get_local_user_info(local) != 0 || local.uid != uid) return;
    m_zoneFrame->change_camera_recorder_res(captureRect(local.identity == Parlo::ezone_teacher || set));
}

// The room model follows these states itself.
void ClassroomWindow::OnUserMicStateChange(uint, bool) {}
void ClassroomWindow::OnUserStageStateChange(uint, bool) {}
void ClassroomWindow::OnUserChatStateChange(uint, bool) {}
void ClassroomWindow::OnUserKickStateChange(uint, bool) {}

// --- Audio devices.

void ClassroomWindow::OnOpenLocalMicNotify() {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->start_audio_recorder();
}

void ClassroomWindow::OnCloseLocalMicNotify() {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->stop_audio_recorder();
}

void ClassroomWindow::OnOpenRemoteMicNotify(uint uid) {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->start_audio_player(uid);
}

void ClassroomWindow::OnCloseRemoteMicNotify(uint uid) {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->stop_audio_player(uid);
}

void ClassroomWindow::OnDevStateChanged(const QString& dev_name, uint new_state) {
    Log::GetInstance().LogMsgWithParam(LOG_INFO, "Device state changed, dev name: %s, new state: %u",
                                       dev_name.toUtf8().constData(), new_state);
}

void ClassroomWindow::OnDevAdded(const QString& dev_name) {
    Log::GetInstance().LogMsgWithParam(LOG_INFO, "Device added, dev name: %s", dev_name.toUtf8().constData());
}

void ClassroomWindow::OnDevRemoved(const QString& dev_name) {
    Log::GetInstance().LogMsgWithParam(LOG_INFO, "Device removed, dev name: %s", dev_name.toUtf8().constData());
}

void ClassroomWindow::OnDefaultDeviceChanged(const QString& dev_name, uint flow, uint role) {
    Log::GetInstance().LogMsgWithParam(LOG_WARNING, "Default device changed, new default dev: %s, flow: %u, role: %u",
                                       dev_name.toUtf8().constData(), flow, role);
}

void ClassroomWindow::OnOpenMicFailed() { Log::GetInstance().LogMsgWithParam(LOG_ERROR, "Open mic failed"); }
void ClassroomWindow::OnOpenSpeakerFailed() { Log::GetInstance().LogMsgWithParam(LOG_ERROR, "Open speaker failed"); }
void ClassroomWindow::OnRecordingError() { Log::GetInstance().LogMsgWithParam(LOG_ERROR, "Recording error"); }
void ClassroomWindow::OnPlayingError() { Log::GetInstance().LogMsgWithParam(LOG_ERROR, "Playing error"); }
void ClassroomWindow::onCurrentAudioDeviceChanged(QString, Parlo::EndpointDevFlow, int) {}

// --- Video channel.

void ClassroomWindow::OnVchConnectNotify(int) {}

void ClassroomWindow::OnVchErrorNotify(int res) {
    if (IsClosingLatched()) return;
    RUV_LOG_WARNING(QStringLiteral("video channel error: %1").arg(res));
    if (m_zoneFrame) {
        m_zoneFrame->stop_video_players();
        m_zoneFrame->stop_video_recorders();
        m_zoneFrame->stop_local_video(kPictureCamera);
    }
    showToastWidget(Locale::Text("IDS_VIDEO_ERROR"), kToastMs);
}

void ClassroomWindow::OnVchDisconnectNotify() {
    if (IsClosingLatched() || !m_zoneFrame) return;
    m_zoneFrame->stop_video_players();
    m_zoneFrame->stop_video_recorders();
    m_zoneFrame->stop_local_video(kPictureCamera);
}

void ClassroomWindow::OnVchStartRecord(uchar pic_id) {
    if (IsClosingLatched() || pic_id != kPictureCamera || !m_zoneFrame) return;
    Parlo::UserInfo local;
    if (m_zoneFrame->get_local_user_info(local) != 0) return;
    const bool big = local.identity == Parlo::ezone_teacher || (local.state_bits & Parlo::UserStateHead) != 0;
    m_zoneFrame->start_camera_recorder(captureRect(big));
}

void ClassroomWindow::OnVchStopRecord(uchar pic_id) {
    if (IsClosingLatched() || !m_zoneFrame) return;
    if (pic_id == kPictureCamera) m_zoneFrame->stop_camera_recorder();
    else if (pic_id == kPictureScreen) m_zoneFrame->stop_screen_recorder();
}

void ClassroomWindow::OnVchStartPlay(uint uid, uchar pic_id) {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->start_video_player(uid, pic_id);
}

void ClassroomWindow::OnVchStopPlay(uint uid, uchar pic_id) {
    if (!IsClosingLatched() && m_zoneFrame) m_zoneFrame->stop_video_player(uid, pic_id);
}

void ClassroomWindow::OnVchState(uint, uint) {}

void ClassroomWindow::OnVchAdjust(uchar pic_id, uint rate, int flag) {
    Log::GetInstance().LogMsgWithParam(LOG_INFO, "Vch adjust, pic_id: %u, rate: %u, flag: %d",
                                       static_cast<unsigned>(pic_id), rate, flag);
}

// --- Without effect in the window.

void ClassroomWindow::OnChatMessage(uint, uint, uchar, const QByteArray&, uint) {}
void ClassroomWindow::OnBlobData(uint, uint, ushort, const QByteArray&) {}
void ClassroomWindow::OnBlobDataProgress(int, uint, ushort, int, int) {}
void ClassroomWindow::OnPublishNotify(uchar, const QByteArray&) {}
void ClassroomWindow::OnCanvasPosChanged(QRect) {}

}  // namespace Lyn
