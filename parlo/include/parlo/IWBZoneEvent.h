#pragma once
// What the session facade reports to the main program: room, members, messages, key-value store, graph
// data, video channel and replay. Room callbacks come on the room session thread with the room client's
// session mutex held, video-channel callbacks on the video channel thread, replay callbacks on the replay
// threads: an implementation re-emits them elsewhere and never calls the facade from inside one. Every
// pointer argument is valid only during the call; key-value, chat and graph payloads arrive
// decompressed.
#include "parlo/UserInfo.h"
#include "parlo/ZoneFrameDefines.h"

namespace Parlo {

class IWBZoneEvent {
public:
    virtual ~IWBZoneEvent() = default;
    // After a refusal only the result carries meaning.
    virtual void on_connect_notify(unsigned int result, unsigned char identity, unsigned int state_bits,
                                   unsigned int room_mode, unsigned char room_state) = 0;
    virtual void on_disconnect_notify() = 0;
    // Network quality: 0 bad, 1 good again.
    virtual void on_reconnect_notify(unsigned long long code) = 0;
    virtual void on_add_user(const UserInfo& user) = 0;
    virtual void on_del_user(const UserInfo& user) = 0;
    virtual void on_open_local_mic_notify() = 0;
    virtual void on_close_local_mic_notify() = 0;
    virtual void on_open_remote_mic_notify(unsigned int uid) = 0;
    virtual void on_close_remote_mic_notify(unsigned int uid) = 0;
    virtual void on_mic_queue_notify(const unsigned int* uids, int count) = 0;
    virtual void on_ctrl_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                                 unsigned short len) = 0;
    virtual void on_chat_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                                 unsigned short len, unsigned int group_id) = 0;
    virtual void on_blob_data(unsigned int from, unsigned int to, unsigned short token, unsigned char* data,
                              int len) = 0;
    virtual void on_blob_data_progress(int type, unsigned int uid, unsigned short token, int percent, int total) = 0;
    virtual void on_room_state_notify(unsigned int room_id, unsigned short room_mode, unsigned short room_state) = 0;
    virtual void on_user_state_notify(unsigned int uid, unsigned int state_bits) = 0;
    // One per state bit whose value changed, bit 1 to bit 128 in this order.
    virtual void on_user_mic_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_stage_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_chat_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_kick_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_auth_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_head_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_pen_state_change(unsigned int uid, bool on) = 0;
    virtual void on_user_group_state_change(unsigned int uid, bool on) = 0;
    virtual void on_kickout_notify(unsigned int code) = 0;
    virtual void on_error(unsigned int code) = 0;
    virtual void on_lock_notify() = 0;
    virtual void on_graph_data(unsigned int uid, unsigned char* data, int len) = 0;
    virtual void on_graph_sync_data(SyncStatus status, unsigned int uid, unsigned char* data, int len) = 0;
    // kind is always 0.
    virtual void on_publish_notify(unsigned char kind, const unsigned char* data, int len) = 0;
    virtual void on_state_info(const char* json) = 0;
    virtual void on_vch_connect_notify(int result) = 0;
    virtual void on_vch_error_notify(int code) = 0;
    virtual void on_vch_disconnect_notify() = 0;
    virtual void on_vch_start_record(unsigned char pic, int result) = 0;
    virtual void on_vch_stop_record(unsigned char pic) = 0;
    virtual void on_vch_start_play(unsigned char pic, unsigned int uid) = 0;
    virtual void on_vch_stop_play(unsigned char pic, unsigned int uid) = 0;
    virtual void on_vch_state(unsigned int out_rate, unsigned int in_rate) = 0;
    // Never called by the facade.
    virtual void on_vch_adjust(unsigned char pic, unsigned int rate, int value) = 0;
    virtual void on_kv_op_notify(KVOperation operation, unsigned int key, unsigned char* data, int len) = 0;
    virtual void on_kv_sync_notify(SyncStatus status, unsigned int key, unsigned char* data, int len) = 0;
    virtual void on_rep_read_notify(int result, long long value) = 0;
    virtual void on_rep_reading(int value) = 0;
    virtual void on_rep_playing(int value) = 0;
    virtual void on_rep_seeking(int value) = 0;
    virtual void on_rep_seek_notify(int result) = 0;
    virtual void on_rep_finished_notify() = 0;
    virtual void on_atomic_id_notify(unsigned char type, unsigned int base, unsigned int limit) = 0;
    virtual void on_class_over_notify() = 0;
};

}  // namespace Parlo
