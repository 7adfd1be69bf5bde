/*
 * Turns each callback into one line of text, "CB", the callback's name and its arguments, and
 * passes it to the sink. Chat messages and key-value operations are offered to the intercept
 * first, which can take them so that no line is written. Missing or empty values are mostly
 * written as "-", which keeps the later fields in their places. Nothing is queued or locked: the
 * sink runs on the thread that delivers the event, before the callback returns.
 */
#include "EventLines.h"

#include <sstream>

namespace zoneframe_test {

// Two lowercase digits for each byte, high half first, so 0x0a 0xff gives "0aff". Null or empty
// data gives "-", so the field is never blank.
std::string hex(const unsigned char* data, size_t len) {
    static const char* kDigits = "0123456789abcdef";
    if (!data || len == 0) return "-";
    std::string s;
    s.reserve(len * 2);
    for (size_t i = 0; i < len; ++i) {
        s.push_back(kDigits[data[i] >> 4]);
        s.push_back(kDigits[data[i] & 15]);
    }
    return s;
}

// Six fields separated by spaces. The result goes to `cb` as one argument but reads as six in the
// line, so a change in their order changes both user events.
std::string userText(const Parlo::UserInfo& u) {
    std::ostringstream o;
    o << u.uid << ' ' << u.state_bits << ' ' << u.identity << ' ' << (u.nick_name.empty() ? "-" : u.nick_name) << ' '
      << u.group_id << ' ' << (u.group_name.empty() ? "-" : u.group_name);
    return o.str();
}

// Either callable may be empty; both are tested before they are called.
EventLines::EventLines(Sink sink, Intercept intercept) : sink_(std::move(sink)), intercept_(std::move(intercept)) {}

// Writes each argument after a space with its own stream operator. An unsigned char would come out
// as a character, 65 as "A", which is why the callers convert such values with int(). The sink
// gets the finished line without a newline.
template <typename... Args>
void EventLines::cb(const char* name, const Args&... args) {
    std::ostringstream o;
    o << "CB " << name;
    ((o << ' ' << args), ...);
    if (sink_) sink_(o.str());
}

void EventLines::on_connect_notify(unsigned int result, unsigned char identity, unsigned int state_bits,
                                   unsigned int room_mode, unsigned char room_state) {
    // Identity and room state are bytes and need the conversion; the other three already stream as
    // numbers. Values 0, 2, 5, 1, 3 give "CB on_connect_notify 0 2 5 1 3".
    cb("on_connect_notify", result, int(identity), state_bits, room_mode, int(room_state));
}
void EventLines::on_disconnect_notify() { cb("on_disconnect_notify"); }
void EventLines::on_reconnect_notify(unsigned long long code) { cb("on_reconnect_notify", code); }
void EventLines::on_add_user(const Parlo::UserInfo& u) { cb("on_add_user", userText(u)); }
void EventLines::on_del_user(const Parlo::UserInfo& u) { cb("on_del_user", userText(u)); }
void EventLines::on_open_local_mic_notify() { cb("on_open_local_mic_notify"); }
void EventLines::on_close_local_mic_notify() { cb("on_close_local_mic_notify"); }
void EventLines::on_open_remote_mic_notify(unsigned int uid) { cb("on_open_remote_mic_notify", uid); }
void EventLines::on_close_remote_mic_notify(unsigned int uid) { cb("on_close_remote_mic_notify", uid); }
void EventLines::on_mic_queue_notify(const unsigned int* uids, int count) {
    std::string list;
    // The ids are joined with commas and no spaces, so the list stays one field: 7 and 9 give "2
    // 7,9". A count of zero gives "0 -" and never reads `uids`.
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(uids[i]);
    cb("on_mic_queue_notify", count, list.empty() ? "-" : list);
}
void EventLines::on_ctrl_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                                 unsigned short len) {
    cb("on_ctrl_message", from, to, int(pri), len, hex(data, len));
}
void EventLines::on_chat_message(unsigned int from, unsigned int to, unsigned char pri, const unsigned char* data,
                                 unsigned short len, unsigned int group_id) {
    // The intercept sees the raw bytes before any formatting, with a tag that tells chat from
    // "kv". Returning true consumes the message.
    if (intercept_ && intercept_("chat", data, len)) return;
    cb("on_chat_message", from, to, int(pri), len, group_id, hex(data, len));
}
void EventLines::on_blob_data(unsigned int from, unsigned int to, unsigned short token, unsigned char* data, int len) {
    uint32_t sum = 0;
    // The line carries a checksum in place of the bytes, so it stays short however large the blob
    // is. The sum depends on byte order and wraps at 32 bits, which is well defined for unsigned
    // values. Bytes 1, 2, 3 give 1, then 33, then 1026. With a length of zero or less, `data` is
    // not read and the sum is 0.
    for (int i = 0; i < len; ++i) sum = sum * 31 + data[i];
    cb("on_blob_data", from, to, token, len, sum);
}
void EventLines::on_blob_data_progress(int type, unsigned int uid, unsigned short token, int percent, int total) {
    cb("on_blob_data_progress", type, uid, token, percent, total);
}
void EventLines::on_room_state_notify(unsigned int room_id, unsigned short room_mode, unsigned short room_state) {
    cb("on_room_state_notify", room_id, room_mode, room_state);
}
void EventLines::on_user_state_notify(unsigned int uid, unsigned int state_bits) {
    cb("on_user_state_notify", uid, state_bits);
}
void EventLines::on_user_mic_state_change(unsigned int uid, bool on) { cb("on_user_mic_state_change", uid, int(on)); }
void EventLines::on_user_stage_state_change(unsigned int uid, bool on) {
    cb("on_user_stage_state_change", uid, int(on));
}
void EventLines::on_user_chat_state_change(unsigned int uid, bool on) { cb("on_user_chat_state_change", uid, int(on)); }
void EventLines::on_user_kick_state_change(unsigned int uid, bool on) { cb("on_user_kick_state_change", uid, int(on)); }
void EventLines::on_user_auth_state_change(unsigned int uid, bool on) { cb("on_user_auth_state_change", uid, int(on)); }
void EventLines::on_user_head_state_change(unsigned int uid, bool on) { cb("on_user_head_state_change", uid, int(on)); }
void EventLines::on_user_pen_state_change(unsigned int uid, bool on) { cb("on_user_pen_state_change", uid, int(on)); }
void EventLines::on_user_group_state_change(unsigned int uid, bool on) {
    cb("on_user_group_state_change", uid, int(on));
}
void EventLines::on_kickout_notify(unsigned int code) { cb("on_kickout_notify", code); }
void EventLines::on_error(unsigned int code) { cb("on_error", code); }
void EventLines::on_lock_notify() { cb("on_lock_notify"); }
void EventLines::on_graph_data(unsigned int uid, unsigned char* data, int len) {
    // The length is signed. Converting a negative one directly to size_t would make it huge and
    // send `hex` far past the buffer, so it becomes 0. The line still shows the length as
    // received: -1 is written as "-1 -".
    cb("on_graph_data", uid, len, hex(data, len > 0 ? size_t(len) : 0));
}
void EventLines::on_graph_sync_data(Parlo::SyncStatus status, unsigned int uid, unsigned char* data, int len) {
    // The status is written as its number, so renumbering the enum would change the lines.
    cb("on_graph_sync_data", int(status), uid, len, hex(data, len > 0 ? size_t(len) : 0));
}
void EventLines::on_publish_notify(unsigned char kind, const unsigned char* data, int len) {
    cb("on_publish_notify", int(kind), len, hex(data, len > 0 ? size_t(len) : 0));
}
// Streaming a null char pointer is undefined, so null is replaced here. The JSON is written as it
// is, and any spaces in it stay in the line.
void EventLines::on_state_info(const char* json) { cb("on_state_info", json ? json : "-"); }
void EventLines::on_vch_connect_notify(int result) { cb("on_vch_connect_notify", result); }
void EventLines::on_vch_error_notify(int code) { cb("on_vch_error_notify", code); }
void EventLines::on_vch_disconnect_notify() { cb("on_vch_disconnect_notify"); }
void EventLines::on_vch_start_record(unsigned char pic, int result) { cb("on_vch_start_record", int(pic), result); }
void EventLines::on_vch_stop_record(unsigned char pic) { cb("on_vch_stop_record", int(pic)); }
void EventLines::on_vch_start_play(unsigned char pic, unsigned int uid) { cb("on_vch_start_play", int(pic), uid); }
void EventLines::on_vch_stop_play(unsigned char pic, unsigned int uid) { cb("on_vch_stop_play", int(pic), uid); }
void EventLines::on_vch_state(unsigned int out_rate, unsigned int in_rate) { cb("on_vch_state", out_rate, in_rate); }
void EventLines::on_vch_adjust(unsigned char pic, unsigned int rate, int value) {
    cb("on_vch_adjust", int(pic), rate, value);
}
void EventLines::on_kv_op_notify(Parlo::KVOperation op, unsigned int key, unsigned char* data, int len) {
    // Clamped once, because both the intercept and `hex` take an unsigned length.
    const size_t n = len > 0 ? size_t(len) : 0;
    if (intercept_ && intercept_("kv", data, n)) return;
    // `hex` writes "-" for null and for empty data alike, so a separate field keeps them apart:
    // "null 0 -" against "data 0 -".
    cb("on_kv_op_notify", int(op), key, data ? "data" : "null", len, hex(data, n));
}
void EventLines::on_kv_sync_notify(Parlo::SyncStatus status, unsigned int key, unsigned char* data, int len) {
    // Sync data is not offered to the intercept, so with a sink set each of these events gives a
    // line, unlike the operations above.
    cb("on_kv_sync_notify", int(status), key, data ? "data" : "null", len, hex(data, len > 0 ? size_t(len) : 0));
}
void EventLines::on_rep_read_notify(int result, long long value) { cb("on_rep_read_notify", result, value); }
void EventLines::on_rep_reading(int value) { cb("on_rep_reading", value); }
void EventLines::on_rep_playing(int value) { cb("on_rep_playing", value); }
void EventLines::on_rep_seeking(int value) { cb("on_rep_seeking", value); }
void EventLines::on_rep_seek_notify(int result) { cb("on_rep_seek_notify", result); }
void EventLines::on_rep_finished_notify() { cb("on_rep_finished_notify"); }
void EventLines::on_atomic_id_notify(unsigned char type, unsigned int base, unsigned int limit) {
    cb("on_atomic_id_notify", int(type), base, limit);
}
void EventLines::on_class_over_notify() { cb("on_class_over_notify"); }

void EventLines::on_dev_state_changed(const char* name, Parlo::EndpointDevState state) {
    // The name may be null and is replaced before streaming, as in the other device events.
    cb("on_dev_state_changed", name ? name : "-", int(state));
}
void EventLines::on_dev_added(const char* name) { cb("on_dev_added", name ? name : "-"); }
void EventLines::on_dev_removed(const char* name) { cb("on_dev_removed", name ? name : "-"); }
void EventLines::on_default_device_changed(const char* name, Parlo::EndpointDevFlow flow, Parlo::EndpointDevRole role) {
    // Flow and role are both written as enum numbers, in that order after the name.
    cb("on_default_device_changed", name ? name : "-", int(flow), int(role));
}
void EventLines::on_open_mic_failed() { cb("on_open_mic_failed"); }
void EventLines::on_open_speaker_failed() { cb("on_open_speaker_failed"); }
void EventLines::on_recording_error() { cb("on_recording_error"); }
void EventLines::on_playing_error() { cb("on_playing_error"); }

void EventLines::on_current_audio_device_changed(const char* name, Parlo::EndpointDevFlow flow, int index) {
    cb("on_current_audio_device_changed", name ? name : "-", int(flow), index);
}

}  // namespace zoneframe_test
