// The incoming side of the session bridge: every callback of the session library, on the library's own
// thread, copies what it is given into owned Qt values and emits one signal. Receivers live on the GUI
// thread and connect automatically, so each emission is queued there with its copies, in order; the
// library's buffers are never referred to after the callback returns. Nothing is decoded here but a control
// message's type, which decides how much of it its log line shows.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/BaseCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

namespace {

// The room-mode bit that says an answer sheet runs (room bit 4 as the room reports it).
constexpr unsigned int kRoomModeAnswerSheetBit = 10;

QByteArray copyOf(const unsigned char* data, int len) {
    if (!data || len <= 0) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(data), len);
}

QString textOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

QString piece(const char* key, const QString& rendered) {
    return QString::fromLatin1(key) + QStringLiteral("=") + rendered;
}

// The command type a control message names; -1 when it is no JSON object with a numeric type.
int commandTypeOf(const QByteArray& json) {
    const QJsonValue type = QJsonDocument::fromJson(json).object().value(QStringLiteral("type"));
    return type.isDouble() ? type.toInt(-1) : -1;
}

// The answer card's commands carry the card's right answers to every student's client from the moment the
// card opens, and students' logs are uploaded: such a command is logged by its type and size only.
bool logsWhole(int commandType) { return commandType != kSyncCmdAnswerCard; }

}  // namespace

void ZoneFrameWrapper::clearSyncMaps() {
    m_kvSyncData.clear();
    m_graphSyncData.clear();
}

void ZoneFrameWrapper::on_connect_notify(unsigned int result, unsigned char identity, unsigned int state_bits,
                                         unsigned int room_mode, unsigned char room_state) {
    RUV_LOG_INFO(piece("result", RuvDebugString(result)) + QStringLiteral(",") +
                 piece("identity", RuvDebugString(identity)) + QStringLiteral(",") +
                 piece("state_bits", RuvDebugString(state_bits)) + QStringLiteral(",") +
                 piece("state_bits_2", QStringLiteral("%1b").arg(state_bits, 8, 2, QLatin1Char('0'))) +
                 QStringLiteral(",") + piece("room_mode", RuvDebugString(room_mode)) + QStringLiteral(",") +
                 piece("room_state", RuvDebugString(room_state)));
    // What an interrupted synchronisation of an earlier room gathered must not reach this one.
    clearSyncMaps();
    emit signal_on_connect_notify(result);
    if (result != 0) return;
    Parlo::UserInfo local;
    if (localUser(local)) emit signal_on_local_user_add(local);
    const uint roomId = m_zoneFrame ? m_zoneFrame->get_room_id() : 0;
    emit signal_on_room_state_init_notify(roomId, static_cast<ushort>(room_mode & 0xFFFFu),
                                          static_cast<ushort>(room_state));
    m_answerSheetFlag.store(((room_mode >> kRoomModeAnswerSheetBit) & 1u) != 0);
}

void ZoneFrameWrapper::on_disconnect_notify() {
    clearSyncMaps();
    emit signal_on_disconnect_notify();
}

void ZoneFrameWrapper::on_reconnect_notify(unsigned long long code) { emit signal_on_reconnect_notify(code); }

void ZoneFrameWrapper::on_add_user(const Parlo::UserInfo& user) {
    RUV_LOG_DEBUG(piece("user_info", RuvDebugString(user)));
    emit signal_on_remote_user_add(user);
}

void ZoneFrameWrapper::on_del_user(const Parlo::UserInfo& user) { emit signal_on_del_user(user); }

void ZoneFrameWrapper::on_open_local_mic_notify() { emit signal_on_open_local_mic_notify(); }

void ZoneFrameWrapper::on_close_local_mic_notify() { emit signal_on_close_local_mic_notify(); }

void ZoneFrameWrapper::on_open_remote_mic_notify(unsigned int uid) { emit signal_on_open_remote_mic_notify(uid); }

void ZoneFrameWrapper::on_close_remote_mic_notify(unsigned int uid) { emit signal_on_close_remote_mic_notify(uid); }

void ZoneFrameWrapper::on_mic_queue_notify(const unsigned int* uids, int count) {
    QVector<uint> ids;
    if (uids && count > 0) {
        ids.reserve(count);
        for (int i = 0; i < count; ++i) ids.append(uids[i]);
    }
    emit signal_on_mic_queue_notify(ids);
}

void ZoneFrameWrapper::on_ctrl_message(unsigned int from, unsigned int to, unsigned char pri,
                                       const unsigned char* data, unsigned short len) {
    const QByteArray txt = copyOf(data, len);
    // Queued first: the receivers need not wait for the log line.
    emit signal_on_ctrl_message(from, to, pri, txt);
    // Control messages are the class's commands: their JSON line is what a fault is traced by.
    const int type = commandTypeOf(txt);
    const QString content =
        logsWhole(type) ? piece("data_byte_array", RuvDebugString(txt)) : piece("type", RuvDebugString(type));
    RUV_LOG_INFO(piece("sender_id", RuvDebugString(from)) + QStringLiteral(",") +
                 piece("reciver_id", RuvDebugString(to)) + QStringLiteral(",") +
                 piece("pri", RuvDebugString(pri)) + QStringLiteral(",") + content + QStringLiteral(",") +
                 piece("txt_len", RuvDebugString(txt.size())));
}

void ZoneFrameWrapper::on_chat_message(unsigned int from, unsigned int to, unsigned char pri,
                                       const unsigned char* data, unsigned short len, unsigned int group_id) {
    const QByteArray txt = copyOf(data, len);
    emit signal_on_chat_message(from, to, pri, txt, group_id);
    // What members say to each other stays out of the log: sender and size only.
    RUV_LOG_INFO(piece("sender_id", RuvDebugString(from)) + QStringLiteral(",") +
                 piece("reciver_id", RuvDebugString(to)) + QStringLiteral(",") +
                 piece("pri", RuvDebugString(pri)) + QStringLiteral(",") +
                 piece("data_len", RuvDebugString(txt.size())) + QStringLiteral(",") +
                 piece("sender_gid", RuvDebugString(group_id)));
}

void ZoneFrameWrapper::on_blob_data(unsigned int from, unsigned int to, unsigned short token, unsigned char* data,
                                    int len) {
    const QByteArray bytes = copyOf(data, len);
    emit signal_on_blob_data(from, to, token, bytes);
    RUV_LOG_INFO(piece("sender_id", RuvDebugString(from)) + QStringLiteral(",") +
                 piece("receiver_id", RuvDebugString(to)) + QStringLiteral(",") +
                 piece("token", RuvDebugString(token)) + QStringLiteral(",") +
                 piece("data_len", RuvDebugString(bytes.size())));
}

void ZoneFrameWrapper::on_blob_data_progress(int type, unsigned int uid, unsigned short token, int percent,
                                             int total) {
    emit signal_on_blob_data_progress(type, uid, token, percent, total);
}

void ZoneFrameWrapper::on_room_state_notify(unsigned int room_id, unsigned short room_mode,
                                            unsigned short room_state) {
    m_answerSheetFlag.store(((room_mode >> kRoomModeAnswerSheetBit) & 1u) != 0);
    RUV_LOG_DEBUG(piece("room_id", RuvDebugString(room_id)) + QStringLiteral(",") +
                  piece("room_mode", RuvDebugString(room_mode)) + QStringLiteral(",") +
                  piece("room_state", RuvDebugString(room_state)));
    emit signal_on_room_state_change_notify(room_id, room_mode, room_state);
}

void ZoneFrameWrapper::on_user_state_notify(unsigned int, unsigned int) {}

void ZoneFrameWrapper::on_user_mic_state_change(unsigned int uid, bool on) {
    emit signal_on_user_mic_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_stage_state_change(unsigned int uid, bool on) {
    emit signal_on_user_stage_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_chat_state_change(unsigned int uid, bool on) {
    emit signal_on_user_chat_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_kick_state_change(unsigned int uid, bool on) {
    emit signal_on_user_kick_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_auth_state_change(unsigned int uid, bool on) {
    emit signal_on_user_auth_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_head_state_change(unsigned int uid, bool on) {
    emit signal_on_user_head_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_pen_state_change(unsigned int uid, bool on) {
    emit signal_on_user_pen_state_change(uid, on);
}

void ZoneFrameWrapper::on_user_group_state_change(unsigned int uid, bool on) {
    emit signal_on_user_group_state_changed(uid, on);
}

void ZoneFrameWrapper::on_kickout_notify(unsigned int code) { emit signal_on_kickout_notify(code); }

void ZoneFrameWrapper::on_error(unsigned int code) {
    RUV_LOG_INFO(piece("code", RuvDebugString(code)));
    emit signal_on_error(code);
}

void ZoneFrameWrapper::on_lock_notify() { emit signal_on_lock_notify(); }

void ZoneFrameWrapper::on_graph_data(unsigned int uid, unsigned char* data, int len) {
    emit signal_on_graph_data(uid, copyOf(data, len));
}

void ZoneFrameWrapper::on_graph_sync_data(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) {
    switch (status) {
        case Parlo::kSyncStatusEntry:
            // A multi-map puts a newer value before the older ones of its key: the board's replay reads
            // each key's pieces in reverse.
            m_graphSyncData.insert(static_cast<qint32>(key), copyOf(data, len));
            return;
        case Parlo::kSyncStatusComplete:
            emit signal_on_graph_sync_data(m_graphSyncData);
            m_graphSyncData.clear();
            return;
        default:
            return;
    }
}

void ZoneFrameWrapper::on_publish_notify(unsigned char kind, const unsigned char* data, int len) {
    emit signal_on_publish_notify(kind, copyOf(data, len));
}

void ZoneFrameWrapper::on_state_info(const char* json) { emit signal_on_state_info(textOf(json)); }

void ZoneFrameWrapper::on_vch_connect_notify(int result) { emit signal_on_vch_connect_notify(result); }

void ZoneFrameWrapper::on_vch_error_notify(int code) { emit signal_on_vch_error_notify(code); }

void ZoneFrameWrapper::on_vch_disconnect_notify() { emit signal_on_vch_disconnect_notify(); }

void ZoneFrameWrapper::on_vch_start_record(unsigned char pic, int result) { emit signal_on_vch_start_record(pic, result); }

void ZoneFrameWrapper::on_vch_stop_record(unsigned char pic) { emit signal_on_vch_stop_record(pic); }

void ZoneFrameWrapper::on_vch_start_play(unsigned char pic, unsigned int uid) { emit signal_on_vch_start_play(uid, pic); }

void ZoneFrameWrapper::on_vch_stop_play(unsigned char pic, unsigned int uid) { emit signal_on_vch_stop_play(uid, pic); }

void ZoneFrameWrapper::on_vch_state(unsigned int out_rate, unsigned int in_rate) {
    emit signal_on_vch_state(out_rate, in_rate);
}

void ZoneFrameWrapper::on_vch_adjust(unsigned char pic, unsigned int rate, int value) {
    emit signal_on_vch_adjust(pic, rate, value);
}

void ZoneFrameWrapper::on_kv_op_notify(Parlo::KVOperation operation, unsigned int key, unsigned char* data, int len) {
    emit signal_on_kv_op_notify(static_cast<uint>(operation), key, copyOf(data, len));
}

void ZoneFrameWrapper::on_kv_sync_notify(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) {
    switch (status) {
        case Parlo::kSyncStatusEntry:
            m_kvSyncData.insert(key, copyOf(data, len));
            return;
        case Parlo::kSyncStatusComplete:
            emit signal_on_kv_sync_notify(m_kvSyncData);
            m_kvSyncData.clear();
            return;
        default:
            return;
    }
}

void ZoneFrameWrapper::on_rep_read_notify(int result, long long value) { emit signal_on_rep_read_notify(result, value); }

void ZoneFrameWrapper::on_rep_reading(int value) { emit signal_on_rep_reading(static_cast<uint>(value)); }

void ZoneFrameWrapper::on_rep_playing(int value) { emit signal_on_rep_playing(static_cast<uint>(value)); }

void ZoneFrameWrapper::on_rep_seeking(int value) { emit signal_on_rep_seeking(static_cast<uint>(value)); }

void ZoneFrameWrapper::on_rep_seek_notify(int result) { emit signal_on_rep_seek_notify(static_cast<uint>(result)); }

void ZoneFrameWrapper::on_rep_finished_notify() { emit signal_on_rep_finished_notify(); }

void ZoneFrameWrapper::on_atomic_id_notify(unsigned char type, unsigned int base, unsigned int limit) {
    emit signal_on_atomic_id_notify(type, base, limit);
}

void ZoneFrameWrapper::on_class_over_notify() { emit signal_on_class_over(); }

void ZoneFrameWrapper::on_dev_state_changed(const char* name, Parlo::EndpointDevState state) {
    emit signal_on_dev_state_changed(textOf(name), static_cast<uint>(state));
}

void ZoneFrameWrapper::on_dev_added(const char* name) { emit signal_on_dev_added(textOf(name)); }

void ZoneFrameWrapper::on_dev_removed(const char* name) { emit signal_on_dev_removed(textOf(name)); }

void ZoneFrameWrapper::on_default_device_changed(const char* name, Parlo::EndpointDevFlow flow,
                                                 Parlo::EndpointDevRole role) {
    emit signal_on_default_device_changed(textOf(name), static_cast<uint>(flow), static_cast<uint>(role));
}

void ZoneFrameWrapper::on_open_mic_failed() { emit signal_on_open_mic_failed(); }

void ZoneFrameWrapper::on_open_speaker_failed() { emit signal_on_open_speaker_failed(); }

void ZoneFrameWrapper::on_recording_error() { emit signal_on_recording_error(); }

void ZoneFrameWrapper::on_playing_error() { emit signal_on_playing_error(); }

void ZoneFrameWrapper::on_current_audio_device_changed(const char* name, Parlo::EndpointDevFlow flow, int index) {
    const QString devName = textOf(name);
    RUV_LOG_INFO(piece("dev_name", RuvDebugString(devName)) + QStringLiteral(",") +
                 piece("flow", RuvDebugString(static_cast<int>(flow))) + QStringLiteral(",") +
                 piece("index", RuvDebugString(index)));
    emit sig_current_audio_device_changed(devName, flow, index);
}

}  // namespace Lyn
