#pragma once

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <atomic>
#include <map>
#include <string>

#include "parlo/ICurrentDevEventCB.h"
#include "parlo/IEndpointDevEventCB.h"
#include "parlo/IWBZoneEvent.h"
#include "parlo/IZoneFrame.h"
#include "parlo/UserInfo.h"
#include "parlo/VideoFrame.h"
#include "parlo/ZoneFrameDefines.h"

namespace Lyn {

class BaseCmd;
class ChatEvent;
class AnswerCardSyncCmd;
class ScoreSyncCmd;
class SendBacklog;

// The program's one bridge to the session library: the only object that creates, holds and releases the
// session facade. Room operations go out through it (ZoneFrameWrapperOperations.cpp); every callback of
// the library becomes one of its signals (ZoneFrameWrapperEvents.cpp), emitted on the library's thread
// with owned copies of the data, so receivers on the GUI thread (automatic connections) get them queued
// in the order of emission. Everything but the callbacks runs on the GUI thread.
class ZoneFrameWrapper : public QObject,
                         public Parlo::IWBZoneEvent,
                         public Parlo::IEndpointDevEventCB,
                         public Parlo::ICurrentDevEventCB {
    Q_OBJECT

public:
    // The room key-value key of the stage-rotation entry, the one key the bridge writes itself.
    static constexpr uint kRotateStageKey = 0x6000000;
    // The time the stage-rotation entry always carries.
    static constexpr int kRotateStageTime = 12;
    // Board-object ids asked for at once: the teacher draws the most.
    static constexpr uint kTeacherIdBlock = 5000;
    static constexpr uint kMemberIdBlock = 1000;

    explicit ZoneFrameWrapper(QObject* parent = nullptr);
    ~ZoneFrameWrapper() override;

    // The process-wide instance, made on first use (no lock: the first call comes from the sign-in on the
    // GUI thread).
    static ZoneFrameWrapper* GetInstance();
    // Deletes the process-wide instance; the next GetInstance makes a fresh one without facade. Call
    // UnInit first: the library calls the bridge until then.
    static void DestroyInstance();

    // Creates and initialises the facade once per run; `path` is the folder of the library's pen logs.
    // False when already initialised, or when the library gave no facade or refused to initialise it
    // (then the next call tries again).
    bool Init(const QString& path);
    // Releases the facade when initialised.
    void UnInit();
    Parlo::IZoneFrame* GetZoneFrameInterface() const { return m_zoneFrame; }
    // The room sends kept while the library has no room for them (tests set its retry interval).
    SendBacklog* sendBacklog() const { return m_sendBacklog; }

    // The text of a library error code; "IDS_UNKOWN_ERROR"'s text for a code without one.
    QString GetErrorCodeDetail(uint code);

    // The local member's role and bits; false while no room is connected.
    bool IsSelfTeacher();
    bool IsSelfAdmin();
    bool IsSelfStudent();
    bool IsSelfAuthorized();
    bool IsSelfPenAuthorized();
    // Students in the room, the local member included; with true only those of the local member's group.
    int GetStudentCount();
    int GetStudentCount(bool sameGroupOnly);
    // The local member's record for its uid, else a remote member's; false when nobody has that uid.
    bool GetUserInfo(uint uid, Parlo::UserInfo& info);
    // Group id to group name; true whenever a facade exists.
    bool GetGroupMap(std::map<uint, std::string>& groups);
    // Whether a member concerns the local user (every member outside group classes; in a group class
    // teachers and admins, everyone for a local teacher or admin, big heads, and the local group).
    // Always judged by the process-wide instance.
    bool IsConcernedUid(const Parlo::UserInfo& info);
    bool IsConcernedUid(uint uid);
    void SetRotateStageState(bool on) { m_isRotatingStage = on; }
    bool IsRotatingStage() const { return m_isRotatingStage; }

    // --- Room operations. The facade's results: 0 accepted, negative refused; usage events and local
    // echoes follow only an accepted request. A control or chat message or a key-value change the library
    // has no room for is accepted and kept: it goes, in order, when there is room (sendBacklog()).
    int SetRoomMode(uint mode);
    int SetRoomState(uint state);
    // Sets or clears member state bits in one request (the kick-out bit only through KickOutUser, the
    // pen bit through SetUserPenState). 0 when no bit was left for the request, -1 for a kick-out bit
    // that is to be cleared (it cannot be) or a pen bit that was refused, else the facade's result.
    int SetUserCtlValue(uint uid, const QList<Parlo::UserStateFlag>& flags, bool on);
    void KickOutUser(uint uid);
    // True when the facade took the request (the room's report follows).
    bool SetUserMicState(uint uid, bool on);
    void SetUserSpeakState(uint uid, bool on);
    // Refused with signal_answer_sheet_authorization_error while an answer sheet runs.
    void SetUserAuthorizeState(uint uid, bool on);
    void SetUserHeadState(uint uid, bool is_big);
    // Refused with signal_answer_sheet_authorization_error while an answer sheet runs. True when the
    // facade took the request.
    bool SetUserPenState(uint uid, bool on);
    void SetRoomChatState(bool allow);
    int SetRoomMicState(bool on);
    void SetRoomAnswerSheetFlag(bool on);
    // The local member's hand-up to everyone; true when the room took it.
    bool SetHandup();
    int SendCtrlMsg(uint dst_uid, ushort priv, const Lyn::BaseCmd* cmd);
    // A praise to everyone; true (and signal_on_user_praised) when the room took it.
    bool GivePraise(uint uid);
    void ReportEcho(uint uid);
    void sendPreOpenCameraMsg(uint uid);
    int SendChatMsg(uint dst_uid, ushort priv, const Lyn::ChatEvent* event, uint sender_gid);
    int KVSet(uint key, const Lyn::BaseCmd* cmd);
    int KVDelete(uint key);
    void setRotatingStage(bool on);
    void RequestBoardObjectZOrder();
    void RequestBoardObjectIdBlock();
    // Commands the classroom window decoded from control messages, handed back.
    void OnUserHandup(uint uid);
    void OnUserPraised(uint uid);
    void handlePreOpenCameraMsg();

    // --- Parlo::IWBZoneEvent, in the library's slot order.
    void on_connect_notify(unsigned int result, unsigned char identity, unsigned int state_bits,
                           unsigned int room_mode, unsigned char room_state) override;
    void on_disconnect_notify() override;
    void on_reconnect_notify(unsigned long long code) override;
    void on_add_user(const Parlo::UserInfo& user) override;
    void on_del_user(const Parlo::UserInfo& user) override;
    void on_open_local_mic_notify() override;
    void on_close_local_mic_notify() override;
    void on_open_remote_mic_notify(unsigned int uid) override;
    void on_close_remote_mic_notify(unsigned int uid) override;
    void on_mic_queue_notify(const unsigned int* uids, int count) override;
    void on_ctrl_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                         unsigned short len) override;
    void on_chat_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                         unsigned short len, unsigned int group_id) override;
    void on_blob_data(unsigned int from, unsigned int to, unsigned short token, unsigned char* data, int len) override;
    void on_blob_data_progress(int type, unsigned int uid, unsigned short token, int percent, int total) override;
    void on_room_state_notify(unsigned int room_id, unsigned short room_mode, unsigned short room_state) override;
    void on_user_state_notify(unsigned int uid, unsigned int state_bits) override;
    void on_user_mic_state_change(unsigned int uid, bool on) override;
    void on_user_stage_state_change(unsigned int uid, bool on) override;
    void on_user_chat_state_change(unsigned int uid, bool on) override;
    void on_user_kick_state_change(unsigned int uid, bool on) override;
    void on_user_auth_state_change(unsigned int uid, bool on) override;
    void on_user_head_state_change(unsigned int uid, bool on) override;
    void on_user_pen_state_change(unsigned int uid, bool on) override;
    void on_user_group_state_change(unsigned int uid, bool on) override;
    void on_kickout_notify(unsigned int code) override;
    void on_error(unsigned int code) override;
    void on_lock_notify() override;
    void on_graph_data(unsigned int uid, unsigned char* data, int len) override;
    void on_graph_sync_data(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) override;
    void on_publish_notify(unsigned char kind, const unsigned char* data, int len) override;
    void on_state_info(const char* json) override;
    void on_vch_connect_notify(int result) override;
    void on_vch_error_notify(int code) override;
    void on_vch_disconnect_notify() override;
    void on_vch_start_record(unsigned char pic, int result) override;
    void on_vch_stop_record(unsigned char pic) override;
    void on_vch_start_play(unsigned char pic, unsigned int uid) override;
    void on_vch_stop_play(unsigned char pic, unsigned int uid) override;
    void on_vch_state(unsigned int out_rate, unsigned int in_rate) override;
    void on_vch_adjust(unsigned char pic, unsigned int rate, int value) override;
    void on_kv_op_notify(Parlo::KVOperation operation, unsigned int key, unsigned char* data, int len) override;
    void on_kv_sync_notify(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) override;
    void on_rep_read_notify(int result, long long value) override;
    void on_rep_reading(int value) override;
    void on_rep_playing(int value) override;
    void on_rep_seeking(int value) override;
    void on_rep_seek_notify(int result) override;
    void on_rep_finished_notify() override;
    void on_atomic_id_notify(unsigned char type, unsigned int base, unsigned int limit) override;
    void on_class_over_notify() override;

    // --- Parlo::IEndpointDevEventCB.
    void on_dev_state_changed(const char* name, Parlo::EndpointDevState state) override;
    void on_dev_added(const char* name) override;
    void on_dev_removed(const char* name) override;
    void on_default_device_changed(const char* name, Parlo::EndpointDevFlow flow, Parlo::EndpointDevRole role) override;
    void on_open_mic_failed() override;
    void on_open_speaker_failed() override;
    void on_recording_error() override;
    void on_playing_error() override;

    // --- Parlo::ICurrentDevEventCB: runs inside the facade's device selection, on the GUI thread.
    void on_current_audio_device_changed(const char* name, Parlo::EndpointDevFlow flow, int index) override;

signals:
    void signal_on_connect_notify(uint result);
    void signal_on_local_user_add(const Parlo::UserInfo& user_info);
    void signal_on_room_state_init_notify(uint room_id, ushort room_mode, ushort room_state);
    void signal_on_disconnect_notify();
    void signal_on_reconnect_notify(qulonglong notify_code);
    void signal_on_remote_user_add(const Parlo::UserInfo& user_info);
    void signal_on_del_user(const Parlo::UserInfo& user_info);
    void signal_on_open_local_mic_notify();
    void signal_on_close_local_mic_notify();
    void signal_on_open_remote_mic_notify(uint uid);
    void signal_on_close_remote_mic_notify(uint uid);
    void signal_on_mic_queue_notify(const QVector<uint>& ids_vec);
    void signal_on_ctrl_message(uint sender_id, uint reciver_id, uchar pri, const QByteArray& txt);
    void signal_on_chat_message(uint sender_id, uint reciver_id, uchar pri, const QByteArray& txt, uint sender_gid);
    void signal_on_blob_data(uint sender_id, uint receiver_id, ushort token, const QByteArray& data);
    void signal_on_blob_data_progress(int type, uint id, ushort token, int progress, int estimate_len);
    void signal_on_room_state_change_notify(uint room_id, ushort room_mode, ushort room_state);
    void signal_on_user_mic_state_change(uint uid, bool set);
    void signal_on_user_stage_state_change(uint uid, bool set);
    void signal_on_user_chat_state_change(uint uid, bool set);
    void signal_on_user_kick_state_change(uint uid, bool set);
    void signal_on_user_auth_state_change(uint uid, bool set);
    void signal_on_user_head_state_change(uint uid, bool set);
    void signal_on_user_pen_state_change(uint uid, bool set);
    void signal_on_user_group_state_changed(uint uid, bool set);
    void signal_on_kickout_notify(uint uid);
    void signal_on_error(uint code);
    void signal_on_lock_notify();
    void signal_on_graph_data(uint uid, const QByteArray& graph_data);
    void signal_on_graph_sync_data(const QMultiMap<qint32, QByteArray>& data);
    void signal_on_publish_notify(uchar key, const QByteArray& val);
    void signal_on_state_info(const QString& info);
    void signal_on_vch_connect_notify(int res);
    void signal_on_vch_error_notify(int res);
    void signal_on_vch_disconnect_notify();
    void signal_on_vch_start_record(uchar pic_id, int res);
    void signal_on_vch_stop_record(uchar pic_id);
    void signal_on_vch_start_play(uint uid, uchar pic_id);
    void signal_on_vch_stop_play(uint uid, uchar pic_id);
    void signal_on_vch_state(uint recv_bandwidth, uint send_bandwidth);
    void signal_on_vch_adjust(uchar pic_id, uint rate, int flag);
    void signal_on_kv_op_notify(uint operation, uint key, const QByteArray& data);
    void signal_on_kv_sync_notify(const QMap<unsigned int, QByteArray>& kv_data);
    void signal_on_rep_read_notify(int replay_times, qlonglong replay_start_ts);
    void signal_on_rep_reading(uint process);
    void signal_on_rep_playing(uint curr_time);
    void signal_on_rep_seeking(uint process);
    void signal_on_rep_seek_notify(uint result);
    void signal_on_rep_finished_notify();
    void signal_on_atomic_id_notify(uint type, uint intbase, uint limit);
    void signal_on_class_over();

    void signal_on_dev_state_changed(const QString& dev_name, uint new_state);
    void signal_on_dev_added(const QString& dev_name);
    void signal_on_dev_removed(const QString& dev_name);
    void signal_on_default_device_changed(const QString& dev_name, uint flow, uint role);
    void signal_on_open_mic_failed();
    void signal_on_open_speaker_failed();
    void signal_on_recording_error();
    void signal_on_playing_error();
    void sig_current_audio_device_changed(QString name, Parlo::EndpointDevFlow flow, int index);

    // Emitted by the bridge's own operations, or by the classroom window after decoding a command, on
    // the GUI thread.
    void signal_on_user_handup(uint uid);
    void signal_on_user_praised(uint uid);
    void signal_answer_sheet_authorization_error();
    void signal_sync_answer_card(const Lyn::AnswerCardSyncCmd& cmd);
    void signal_sync_score(const Lyn::ScoreSyncCmd& cmd);
    void signal_on_user_afk_state_changed(uint uid, uint state);
    void signal_on_user_dev_auth_state_changed(uint uid, uint state);

private:
    // The log function the facade gets: "PARLO: " lines at info, warning and error; debug is dropped.
    static void SdkLogCallback(Parlo::SdkLogLevel level, const char* text);
    // The types the signals carry across threads, under the names receivers look them up by.
    static void registerMetaTypes();
    // The local member; false while no room is connected.
    bool localUser(Parlo::UserInfo& info) const;
    // A usage event of this client: the signed-in user's uid in decimal as Param1 unless given.
    static void postEvent(int id, uint uid, const QString& param1);
    static QString signedInUid();
    // Both synchronisation maps, emptied (library threads only).
    void clearSyncMaps();

    bool m_initialized = false;
    Parlo::IZoneFrame* m_zoneFrame = nullptr;
    SendBacklog* m_sendBacklog = nullptr;  // a child of the bridge
    QMap<uint, QByteArray> m_kvSyncData;
    QMultiMap<qint32, QByteArray> m_graphSyncData;
    bool m_isRotatingStage = false;
    std::atomic<bool> m_answerSheetFlag{false};

    static ZoneFrameWrapper* s_instance;
};

}  // namespace Lyn

namespace Parlo {
// The member's log text: uid, identity, nick name, group id and name, state bits in decimal and binary.
// Beside the record's namespace, where the log helpers' templates find it.
QDebug operator<<(QDebug stream, const UserInfo& info);
}  // namespace Parlo

Q_DECLARE_METATYPE(Parlo::UserInfo)
Q_DECLARE_METATYPE(Parlo::VideoFrame)
