// The room connection, the members, the audio devices and the video channel as the session reports them.
#include "ClassroomWindow/ClassroomWindow.h"

#include <QRect>

#include "Common/Log/RuvLog.h"

namespace Lyn {

// Like the other handlers here, it only formats its arguments into one info log line: no member of
// the window is read or changed, nothing is emitted, and no result goes back to the caller. The
// handlers therefore do not depend on the order in which they are called. A result of 0 is logged
// the same way as any other value.
void ClassroomWindow::OnConnectNotify(uint result) {
    RUV_LOG_INFO(QStringLiteral("OnConnectNotify not handled yet: %1").arg(result));
}

void ClassroomWindow::OnDisconnectNotify() {
    RUV_LOG_INFO(QStringLiteral("OnDisconnectNotify not handled yet"));
}

// The code is 64 bits wide and goes to the qulonglong overload of arg(), so large values are
// printed whole, in decimal.
void ClassroomWindow::OnReconnectNotify(qulonglong notify_code) {
    RUV_LOG_INFO(QStringLiteral("OnReconnectNotify not handled yet: %1").arg(notify_code));
}

void ClassroomWindow::OnKickoutNotify(uint code) {
    RUV_LOG_INFO(QStringLiteral("OnKickoutNotify not handled yet: %1").arg(code));
}

void ClassroomWindow::OnLockNotify() {
    RUV_LOG_INFO(QStringLiteral("OnLockNotify not handled yet"));
}

// The code is printed as a plain decimal number, with no lookup or branching on its value, and at
// the same info level as the ordinary notices.
void ClassroomWindow::OnError(uint code) {
    RUV_LOG_INFO(QStringLiteral("OnError not handled yet: %1").arg(code));
}

// Only the uid is read from the record; the reference is not kept after the call.
void ClassroomWindow::OnAddLocalUser(const Parlo::UserInfo& user_info) {
    RUV_LOG_INFO(QStringLiteral("OnAddLocalUser not handled yet: %1").arg(user_info.uid));
}

void ClassroomWindow::OnAddRemoteUser(const Parlo::UserInfo& user_info) {
    RUV_LOG_INFO(QStringLiteral("OnAddRemoteUser not handled yet: %1").arg(user_info.uid));
}

// Only the uid is logged. No member list or tile is touched here.
void ClassroomWindow::OnDelUser(const Parlo::UserInfo& user_info) {
    RUV_LOG_INFO(QStringLiteral("OnDelUser not handled yet: %1").arg(user_info.uid));
}

// Only the number of ids is logged, not the ids or their order, so an empty queue shows as 0 and
// two different queues of the same length look alike.
void ClassroomWindow::OnMicQueueNotify(const QVector<uint>& ids_vec) {
    RUV_LOG_INFO(QStringLiteral("OnMicQueueNotify not handled yet: %1").arg(ids_vec.size()));
}

// Each arg() call fills the lowest-numbered marker still left, so the chain must follow the order
// of the markers. Room 7 with mode 1 and state 2 ends in "7 1 2".
void ClassroomWindow::OnRoomStateInitNotify(uint room_id, ushort room_mode, ushort room_state) {
    RUV_LOG_INFO(QStringLiteral("OnRoomStateInitNotify not handled yet: %1 %2 %3").arg(room_id).arg(room_mode).arg(room_state));
}

void ClassroomWindow::OnRoomStateChangeNotify(uint room_id, ushort room_mode, ushort room_state) {
    RUV_LOG_INFO(QStringLiteral("OnRoomStateChangeNotify not handled yet: %1 %2 %3").arg(room_id).arg(room_mode).arg(room_state));
}

// A bool has no arg() overload of its own and is promoted to int, so the flag is printed as 1 or
// 0: uid 42 being set ends in "42 1". The other per-user state handlers below print theirs the
// same way.
void ClassroomWindow::OnUserAuthStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserAuthStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnUserHeadStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserHeadStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnUserMicStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserMicStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnUserStageStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserStageStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnUserChatStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserChatStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnUserKickStateChange(uint uid, bool set) {
    RUV_LOG_INFO(QStringLiteral("OnUserKickStateChange not handled yet: %1 %2").arg(uid).arg(set));
}

void ClassroomWindow::OnOpenLocalMicNotify() {
    RUV_LOG_INFO(QStringLiteral("OnOpenLocalMicNotify not handled yet"));
}

void ClassroomWindow::OnCloseLocalMicNotify() {
    RUV_LOG_INFO(QStringLiteral("OnCloseLocalMicNotify not handled yet"));
}

void ClassroomWindow::OnOpenRemoteMicNotify(uint uid) {
    RUV_LOG_INFO(QStringLiteral("OnOpenRemoteMicNotify not handled yet: %1").arg(uid));
}

void ClassroomWindow::OnCloseRemoteMicNotify(uint uid) {
    RUV_LOG_INFO(QStringLiteral("OnCloseRemoteMicNotify not handled yet: %1").arg(uid));
}

// The state is logged as the raw number received and is not translated into a name.
void ClassroomWindow::OnDevStateChanged(const QString& dev_name, uint new_state) {
    RUV_LOG_INFO(QStringLiteral("OnDevStateChanged not handled yet: %1 %2").arg(dev_name).arg(new_state));
}

void ClassroomWindow::OnDevAdded(const QString& dev_name) {
    RUV_LOG_INFO(QStringLiteral("OnDevAdded not handled yet: %1").arg(dev_name));
}

void ClassroomWindow::OnDevRemoved(const QString& dev_name) {
    RUV_LOG_INFO(QStringLiteral("OnDevRemoved not handled yet: %1").arg(dev_name));
}

// Flow and role arrive as plain numbers here, whereas onCurrentAudioDeviceChanged receives its
// flow as an enum.
void ClassroomWindow::OnDefaultDeviceChanged(const QString& dev_name, uint flow, uint role) {
    RUV_LOG_INFO(QStringLiteral("OnDefaultDeviceChanged not handled yet: %1 %2 %3").arg(dev_name).arg(flow).arg(role));
}

void ClassroomWindow::OnOpenMicFailed() {
    RUV_LOG_INFO(QStringLiteral("OnOpenMicFailed not handled yet"));
}

void ClassroomWindow::OnOpenSpeakerFailed() {
    RUV_LOG_INFO(QStringLiteral("OnOpenSpeakerFailed not handled yet"));
}

void ClassroomWindow::OnRecordingError() {
    RUV_LOG_INFO(QStringLiteral("OnRecordingError not handled yet"));
}

void ClassroomWindow::OnPlayingError() {
    RUV_LOG_INFO(QStringLiteral("OnPlayingError not handled yet"));
}

// The explicit cast to int selects the integer form of arg(), which a scoped enum would not reach
// by itself. The index is signed, so a negative one keeps its minus sign in the log.
void ClassroomWindow::onCurrentAudioDeviceChanged(QString name, Parlo::EndpointDevFlow flow, int index) {
    RUV_LOG_INFO(QStringLiteral("onCurrentAudioDeviceChanged not handled yet: %1 %2 %3").arg(name).arg(int(flow)).arg(index));
}

// Unlike the result in OnConnectNotify, this one is signed: -1 is logged as "-1", not as a large
// positive number.
void ClassroomWindow::OnVchConnectNotify(int res) {
    RUV_LOG_INFO(QStringLiteral("OnVchConnectNotify not handled yet: %1").arg(res));
}

void ClassroomWindow::OnVchErrorNotify(int res) {
    RUV_LOG_INFO(QStringLiteral("OnVchErrorNotify not handled yet: %1").arg(res));
}

void ClassroomWindow::OnVchDisconnectNotify() {
    RUV_LOG_INFO(QStringLiteral("OnVchDisconnectNotify not handled yet"));
}

// A uchar is promoted to int for arg(), so the picture id appears as a number and not as a
// character: 65 is logged as "65", not "A".
void ClassroomWindow::OnVchStartRecord(uchar pic_id) {
    RUV_LOG_INFO(QStringLiteral("OnVchStartRecord not handled yet: %1").arg(pic_id));
}

void ClassroomWindow::OnVchStopRecord(uchar pic_id) {
    RUV_LOG_INFO(QStringLiteral("OnVchStopRecord not handled yet: %1").arg(pic_id));
}

void ClassroomWindow::OnVchStartPlay(uint uid, uchar pic_id) {
    RUV_LOG_INFO(QStringLiteral("OnVchStartPlay not handled yet: %1 %2").arg(uid).arg(pic_id));
}

void ClassroomWindow::OnVchStopPlay(uint uid, uchar pic_id) {
    RUV_LOG_INFO(QStringLiteral("OnVchStopPlay not handled yet: %1 %2").arg(uid).arg(pic_id));
}

// The receive figure comes first, then the send figure, both as received, with no unit conversion.
void ClassroomWindow::OnVchState(uint recv_bandwidth, uint send_bandwidth) {
    RUV_LOG_INFO(QStringLiteral("OnVchState not handled yet: %1 %2").arg(recv_bandwidth).arg(send_bandwidth));
}

void ClassroomWindow::OnVchAdjust(uchar pic_id, uint rate, int flag) {
    RUV_LOG_INFO(QStringLiteral("OnVchAdjust not handled yet: %1 %2 %3").arg(pic_id).arg(rate).arg(flag));
}

// The message body is represented only by its size, so chat text stays out of the log. The size
// counts bytes, not characters: one character that takes three bytes in UTF-8 adds 3, and an empty
// message shows 0.
void ClassroomWindow::OnChatMessage(uint sender_id, uint reciver_id, uchar pri, const QByteArray& data, uint sender_gid) {
    RUV_LOG_INFO(QStringLiteral("OnChatMessage not handled yet: %1 %2 %3 %4 %5").arg(sender_id).arg(reciver_id).arg(pri).arg(data.size()).arg(sender_gid));
}

// The payload is neither parsed nor kept; the fourth number is its length in bytes.
void ClassroomWindow::OnBlobData(uint sender_id, uint receiver_id, ushort token, const QByteArray& data) {
    RUV_LOG_INFO(QStringLiteral("OnBlobData not handled yet: %1 %2 %3 %4").arg(sender_id).arg(receiver_id).arg(token).arg(data.size()));
}

// Progress and estimated length are logged side by side as received; no percentage is worked out
// from them, so a zero length needs no special case.
void ClassroomWindow::OnBlobDataProgress(int type, uint id, ushort token, int progress, int estimate_len) {
    RUV_LOG_INFO(QStringLiteral("OnBlobDataProgress not handled yet: %1 %2 %3 %4 %5").arg(type).arg(id).arg(token).arg(progress).arg(estimate_len));
}

// The key is printed in decimal, and the value only as its byte count.
void ClassroomWindow::OnPublishNotify(uchar key, const QByteArray& value) {
    RUV_LOG_INFO(QStringLiteral("OnPublishNotify not handled yet: %1 %2").arg(key).arg(value.size()));
}

// The rectangle is logged as its left, top, width and height, not as two corners: QRect(10, 20,
// 300, 200) ends in "10 20 300 200", while its right() would be 309. A null rectangle at the
// origin gives four zeros.
void ClassroomWindow::OnCanvasPosChanged(QRect rect) {
    RUV_LOG_INFO(QStringLiteral("OnCanvasPosChanged not handled yet: %1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
}

}  // namespace Lyn
