/*
 * Turns callbacks from the facade into text lines, so that a test in another process can wait for
 * them by exact line or prefix. One object implements all three callback interfaces; the facade
 * calls an override and its arguments become a line for the sink. The optional intercept comes
 * before the sink, so a text or value it claims produces no line. The object holds no state
 * besides these two functions.
 */
#pragma once
// The facade's three callback interfaces written out as text lines, one per call: "CB <callback>
// <arguments>", payloads as lower-case hex ("-" when empty), members as "uid state identity nick group_id
// group_name". The sink gets each line on the calling thread; it must not call the facade.
#include <functional>
#include <string>

#include "parlo/IZoneFrame.h"

namespace zoneframe_test {

// Two digits a byte: the five bytes of "after" become 6166746572. The "-" for an empty payload
// keeps the field in its place, so a line has the same number of fields with and without data.
std::string hex(const unsigned char* data, size_t len);
std::string userText(const Parlo::UserInfo& user);

// There is no lock among the members. If callbacks come on several threads, the sink and the
// intercept must cope with overlapping calls themselves. Both are held by value, but whatever they
// capture by reference has to outlive this object.
class EventLines : public Parlo::IWBZoneEvent, public Parlo::IEndpointDevEventCB, public Parlo::ICurrentDevEventCB {
public:
    using Sink = std::function<void(std::string line)>;
    // Sees chat texts and key-value values first ("chat" / "kv"); true keeps them from the sink.
    using Intercept = std::function<bool(const char* kind, const unsigned char* data, size_t len)>;

    // Without an intercept the stored function is empty, and calling an empty std::function
    // throws, so it must be tested before each use.
    explicit EventLines(Sink sink, Intercept intercept = nullptr);

    // The result is the first field: the audio test waits for the prefix "CB on_connect_notify 0 "
    // to know that a member is in the room.
    void on_connect_notify(unsigned int result, unsigned char identity, unsigned int state_bits, unsigned int room_mode,
                           unsigned char room_state) override;
    void on_disconnect_notify() override;
    void on_reconnect_notify(unsigned long long code) override;
    void on_add_user(const Parlo::UserInfo& user) override;
    void on_del_user(const Parlo::UserInfo& user) override;
    void on_open_local_mic_notify() override;
    void on_close_local_mic_notify() override;
    void on_open_remote_mic_notify(unsigned int uid) override;
    void on_close_remote_mic_notify(unsigned int uid) override;
    void on_mic_queue_notify(const unsigned int* uids, int count) override;
    // The length stands before the hex text: "after" sent from 1001 to 2002 with priority 1 is
    // awaited as "CB on_ctrl_message 1001 2002 1 5 ", followed by its bytes.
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
    // The audio test takes "CB on_graph_sync_data 2 0 0 -" (status 2, uid 0, no bytes) as the end
    // of entering a room, so a changed field order would make every entry time out there.
    void on_graph_sync_data(Parlo::SyncStatus status, unsigned int uid, unsigned char* data, int len) override;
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
    void on_kv_op_notify(Parlo::KVOperation op, unsigned int key, unsigned char* data, int len) override;
    void on_kv_sync_notify(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) override;
    void on_rep_read_notify(int result, long long value) override;
    void on_rep_reading(int value) override;
    void on_rep_playing(int value) override;
    void on_rep_seeking(int value) override;
    void on_rep_seek_notify(int result) override;
    void on_rep_finished_notify() override;
    void on_atomic_id_notify(unsigned char type, unsigned int base, unsigned int limit) override;
    void on_class_over_notify() override;

    void on_dev_state_changed(const char* name, Parlo::EndpointDevState state) override;
    void on_dev_added(const char* name) override;
    void on_dev_removed(const char* name) override;
    // Names are written without quotes and may hold spaces, so the fields after them are found
    // from the line's end. An empty name leaves two spaces in a row: "CB on_default_device_changed
    // 0 0".
    void on_default_device_changed(const char* name, Parlo::EndpointDevFlow flow, Parlo::EndpointDevRole role) override;
    void on_open_mic_failed() override;
    void on_open_speaker_failed() override;
    void on_recording_error() override;
    void on_playing_error() override;

    // The index counts from 0 in the flow's own list: with "default (File speaker)|File speaker",
    // choosing the second gives "File speaker 0 1".
    void on_current_audio_device_changed(const char* name, Parlo::EndpointDevFlow flow, int index) override;

private:
    // The values include unsigned char, which a stream would print as a character; the tests
    // expect numbers, such as priority 1 as "1".
    template <typename... Args>
    void cb(const char* name, const Args&... args);

    Sink sink_;
    Intercept intercept_;
};

}  // namespace zoneframe_test
