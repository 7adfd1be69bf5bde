// Rooms, members and messages of the session facade: entering and leaving, the queries, the microphone
// place and the room messages.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Base/Base64.h"
#include "Base/SystemInfo.h"
#include "CTrack.h"
#include "ZoneFrame.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_vch.h"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

// The room API's refusal for want of room is handed to the caller unchanged.
static_assert(kSendNoRoom == ZONE_API_NO_ROOM, "kSendNoRoom is the room API's ZONE_API_NO_ROOM");

namespace {

// Reads the steady clock, so a change of the wall clock during a leave can't distort the logged
// times. The cast truncates: 1.9 ms is reported as 1.
unsigned elapsedMs(std::chrono::steady_clock::time_point since) {
    return unsigned(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

// ---- entering and leaving

int WBZoneFrame::enter_room(const ConnectRoomInfo& info) {
    // Returns 0 once both the room request and the video connect were accepted, which is not yet
    // being in the room: the status stands at kStatusEntering when this returns without an event
    // having moved it. Each failure returns -1, and those after the status change put it back to
    // kStatusNoRoom so that a new attempt passes the first check.
    uint32_t status = status_.load();
    // A running replay blocks a live room as well, because leave_room and the user queries look at
    // replayer_ first and would not reach the live state.
    if (status != kStatusNoRoom || replayer_) {
        Error("enter_room: state error, state=%d", int(status));
        return -1;
    }
    const std::string decoded = Base::Base64::decode(info.conn_param);
    ConnectParamInfo param;
    if (!ConnParamParser().UnSerialize(decoded, param)) {
        // The decoded text holds the room token: only its size goes to the log.
        Error("enter_room: param error, param=<%zu bytes>\n", decoded.size());
        // Nothing has been stored up to here, so a bad parameter string leaves the previous
        // room_info_ and conn_param_ as they were.
        return -1;
    }
    {
        // Both are replaced under one lock, so connectVideoChannel, which copies the pair under
        // the same mutex, can't combine one room's info with another room's servers or token.
        std::lock_guard<std::mutex> lock(users_mutex_);
        room_info_ = info;
        conn_param_ = param;
    }
    Info("enter_room: uid=%u, room_id=%u, order_id=%s, audio_server=%s:%u, video_server=%s:%u, group_id=%u, "
         "group_name=%s",
         info.uid, info.room_id, info.course_id.c_str(), param.audio_server_ip.c_str(), param.audio_server_port,
         param.video_server_ip.c_str(), param.video_server_port, info.group_id, info.group_name.c_str());

    // The default configuration comes with init; before it the settings keep their values.
    if (config_) audio_settings_ = *config_;

    // The bitness is appended to the version text: a version "10" on a 64-bit system becomes "10
    // 64".
    track_header_.sys_version = Base::SystemInfo::SystemVersionString() +
                                (Base::SystemInfo::Is64BitsSystem() ? " 64" : " 32");
    // The report's copy of the connect parameters never carries the token.
    track_header_.conn_param = ConnParamParser::WithoutToken(decoded);
    track_header_.brand = Base::SystemInfo::GetBrand();
    track_header_.model = Base::SystemInfo::GetModel();
    track_header_.cpu_model = Base::SystemInfo::GetCpuModel();
    track_header_.memory_capacity = Base::SystemInfo::GetPhysicalMemorySize();

    // Emptied before the room is requested; doing it after api_zone_enter could wipe members
    // already recorded for the new room.
    clearRemoteMembers();
    // Set before the request, not after it: events change the status too, and a late store here
    // could overwrite what they had set. reconnectVideoChannel also gives up unless the status is
    // entering or in the room.
    status_.store(kStatusEntering);

    ZoneConnectInput input;
    input.uid = info.uid;
    input.room_id = info.room_id;
    input.connect_flag = info.connect_flag;
    input.nick_name = info.nick_name;
    input.course_id = info.course_id;
    input.group_id = info.group_id;
    input.group_name = info.group_name;
    input.pen_log_dir = pen_log_dir_;
    connect_param_t zone{};
    ConnParamParser::FillConnectParam(param, input, zone);
    // A refused request would leave the facade entering a room no event ever arrives for: what was
    // started is undone and the enter fails.
    int rc = api_zone_enter(&zone);
    if (rc != 0) {
        Error("enter_room: api_zone_enter failed, ret=%d", rc);
        status_.store(kStatusNoRoom);
        return -1;
    }
    vch_reconnecting_.store(false);
    forgetPublishedPictures();
    // The video channel follows the room request, and its parameters come from the members stored
    // above, so those must be in place by now.
    rc = connectVideoChannel();
    if (rc != 0) {
        Error("enter_room: api_vch_connect failed, ret=%d", rc);
        status_.store(kStatusNoRoom);
        // By now the room request has been accepted, so it has to be left and then freed, in the
        // order leave_room uses. The refusal above had no accepted request to leave.
        api_zone_leave();
        api_zone_free();
        return -1;
    }
    CTrack& tracker = CTrack::GetInstance();
    tracker.SetOrderInfo(info.course_id, info.room_id);
    tracker.SetUid(info.uid);
    track(kTrackStepEnterBegin, 0, &track_header_);
    track(kTrackStepEnterStarted, 0, &track_header_);
    return 0;
}

// Serves both the first connect and the later reconnects, which differ in the failed_cycles passed
// on. The settings are copied under users_mutex_ and the lock is released before the API call, so
// the queries don't wait on the connect.
int WBZoneFrame::connectVideoChannel(uint32_t failed_cycles) {
    ConnectRoomInfo info;
    ConnectParamInfo param;
    {
        std::lock_guard<std::mutex> lock(users_mutex_);
        info = room_info_;
        param = conn_param_;
    }
    // The token is kept in Base64 form and decoded for each connect. It goes out with an explicit
    // size, so zero bytes inside it don't cut it short.
    const std::string token = Base::Base64::decode(param.token);
    // A group name longer than kVchGroupNameMax is cut by bytes through this length; the pointer
    // passed below still refers to the whole string.
    const uint32_t group_len = uint32_t(std::min<size_t>(info.group_name.size(), kVchGroupNameMax));
    return api_vch_reconnect(failed_cycles, info.uid, info.room_id, param.video_server_ip.c_str(),
                             uint16_t(param.video_server_port & 0xFFFF),
                             reinterpret_cast<const uint8_t*>(token.data()), uint32_t(token.size()),
                             info.course_id.c_str(), info.group_id, group_len,
                             reinterpret_cast<const uint8_t*>(info.group_name.data()));
}

// Holds vch_reconnect_mutex_ over both the check and the connect. leave_room sets leaving_ under
// the same mutex, so either this sees the flag and gives up, or the connect call has returned
// before leave_room goes on to disconnect. Checking without the lock would let a connect slip in
// after that disconnect.
void WBZoneFrame::reconnectVideoChannel() {
    std::lock_guard<std::mutex> lock(vch_reconnect_mutex_);
    const uint32_t status = status_.load();
    if (leaving_.load() || (status != kStatusEntering && status != kStatusInRoom)) {
        vch_reconnecting_.store(false);
        return;
    }
    const int rc = connectVideoChannel(vch_failed_cycles_);
    if (rc == 0)
        Info("reconnect_video_channel: connecting again, failed cycles=%u", vch_failed_cycles_);
    else
        Error("reconnect_video_channel: api_vch_connect failed, ret=%d", rc);
}

// The returned replayer stays owned by replayer_: the caller must not delete it, and the pointer
// is dead once leave_room has reset it. A null return means that a replay already exists or that
// the start failed.
IReplayer* WBZoneFrame::enter_room_replay(const ConnectRoomInfo& info) {
    if (replayer_) {
        Error("enter_room_replay: a replay exists");
        return nullptr;
    }
    // Held locally until the start succeeds, so a failed start destroys the object and leaves
    // replayer_ empty, ready for another attempt.
    auto replay = std::make_unique<ReplayerFrame>(event_, voe_);
    int rc = replay->start(info);
    if (rc != 0) {
        Error("enter_room_replay: start failed, ret=%d", rc);
        return nullptr;
    }
    replay->add_filter(this);
    replayer_ = std::move(replay);
    Info("enter_room_replay: started");
    return replayer_.get();
}

// Ends either a replay or a live room. For a live room it blocks the caller: local media stops
// first, then the video channel, then the room, and the shared state is cleared last.
void WBZoneFrame::leave_room() {
    // With a replay present this branch returns early, leaving the room status, the video channel
    // and the member lists untouched.
    if (replayer_) {
        Info("leave_room: replay ends");
        replayer_->stop();
        replayer_.reset();
        resetPlayoutSpeed();
        return;
    }
    uint32_t status = status_.load();
    if (status == kStatusNoRoom) {
        Error("leave_room: status error, status=%d", int(status));
        return;
    }
    Info("leave_room: start");
    {
        // No reconnect of the video channel is queued after this (it would follow the disconnect below).
        std::lock_guard<std::mutex> lock(vch_reconnect_mutex_);
        // Stays set until the video channel's disconnect clears it or the wait below runs out,
        // which is why it is raised before api_vch_disconnect.
        leaving_.store(true);
        vch_reconnecting_.store(false);
    }

    auto step = std::chrono::steady_clock::now();
    stop_video_recorders();
    Info("leave_room: stop_video_recorder run %u ms", elapsedMs(step));
    step = std::chrono::steady_clock::now();
    stop_video_players();
    Info("leave_room: stop_video_players run %u ms", elapsedMs(step));
    step = std::chrono::steady_clock::now();
    stop_audio_recorder();
    stop_audio_players();
    resetPlayoutSpeed();
    Info("leave_room: stop_audio run %u ms", elapsedMs(step));
    step = std::chrono::steady_clock::now();
    api_vch_disconnect();
    forgetPublishedPictures();
    Info("leave_room: api_vch_disconnect run %u ms", elapsedMs(step));

    step = std::chrono::steady_clock::now();
    // The exchange puts kStatusEnded in place before api_zone_leave, so the kStatusNoRoom set by
    // the disconnect event isn't overwritten. If the status was already kStatusEnded, the leave
    // call and the wait are both skipped; they are also skipped as a pair in effect when the call
    // is refused, since there is then no event to wait for. The loop runs while either signal is
    // outstanding, for at most kLeaveWaitSteps sleeps of kLeaveWaitStepMs each.
    if (status_.exchange(kStatusEnded) != kStatusEnded && api_zone_leave() == 0) {
        // The room client's disconnect event sets the status to 0, the video channel's clears the flag.
        for (int i = 0; i < kLeaveWaitSteps && (status_.load() != kStatusNoRoom || leaving_.load()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(kLeaveWaitStepMs));
    }
    // Forced here because the wait may have timed out or been skipped; without it the next
    // enter_room would be refused.
    status_.store(kStatusNoRoom);
    Info("leave_room: api_zone_leave run %u ms", elapsedMs(step));
    leaving_.store(false);
    api_zone_free();

    vch_connected_.store(false);
    mic_up_.store(false);
    sums_.reset();
    {
        std::lock_guard<std::mutex> lock(users_mutex_);
        local_user_.uid = 0;
        local_user_.state_bits = 0;
        local_user_.identity = 0;
        local_user_.group_id = 0;
    }
    clearRemoteMembers();
    track(kTrackStepRoomLeft, 0);
    track(kTrackStepLeft, 0);
    room_mode_.store(kNoRoomMode);
    room_state_.store(kNoRoomState);
    Info("leave_room: success");
}

// Empties the member map and the join order under one lock, so a reader can't find a uid in one
// that is gone from the other. Callers must not hold users_mutex_, a plain std::mutex that can't
// be locked twice by one thread; leave_room closes its own locked block first.
void WBZoneFrame::clearRemoteMembers() {
    std::lock_guard<std::mutex> lock(users_mutex_);
    remote_users_.clear();
    join_order_.clear();
}

// ---- queries

std::string WBZoneFrame::get_course_id() {
    std::lock_guard<std::mutex> lock(users_mutex_);
    // leave_room doesn't clear room_info_, so after a leave this still gives the last room's
    // course; get_room_id and get_max_stage_count behave alike.
    return room_info_.course_id;
}

unsigned int WBZoneFrame::get_room_id() {
    std::lock_guard<std::mutex> lock(users_mutex_);
    return room_info_.room_id;
}

int WBZoneFrame::get_status() { return int(status_.load()); }

int WBZoneFrame::get_replay_status() { return replayer_ ? int(replayer_->get_state()) : 0; }

// A replay's own mode takes precedence over the live value, which is kNoRoomMode after a live room
// was left.
unsigned int WBZoneFrame::get_room_mode() { return replayer_ ? replayer_->get_room_mode() : room_mode_.load(); }

unsigned int WBZoneFrame::get_room_state() { return replayer_ ? replayer_->get_room_state() : room_state_.load(); }

int WBZoneFrame::get_local_user_info(UserInfo& info) {
    // Asked before the room check, since a replay doesn't set status_ and inRoom() speaks for the
    // live room.
    if (replayer_) return replayer_->get_local_user_info(info);
    if (!inRoom()) return -1;
    std::lock_guard<std::mutex> lock(users_mutex_);
    info = local_user_;
    return 0;
}

int WBZoneFrame::get_remote_user_info(unsigned int uid, UserInfo& info) {
    if (replayer_) return replayer_->get_remote_user_info(uid, info);
    if (!inRoom()) return -1;
    std::lock_guard<std::mutex> lock(users_mutex_);
    auto it = remote_users_.find(uid);
    // An unknown uid gives -1 and leaves the caller's info unchanged.
    if (it == remote_users_.end()) return -1;
    info = it->second;
    return 0;
}

int WBZoneFrame::get_remote_user_info(std::map<unsigned int, UserInfo>& users) {
    if (replayer_) return replayer_->get_remote_user_info(users);
    if (!inRoom()) return -1;
    std::lock_guard<std::mutex> lock(users_mutex_);
    users = remote_users_;
    return 0;
}

// Gives the uids from join_order_, which the map returned by the overload above can't convey,
// being sorted by uid. During a replay it fails with -1 instead of asking the replayer.
int WBZoneFrame::get_remote_user_list(std::list<unsigned int>& uids) {
    if (replayer_ || !inRoom()) return -1;
    std::lock_guard<std::mutex> lock(users_mutex_);
    uids = join_order_;
    return 0;
}

// Success is 1 here, unlike the 0 of the user queries. The groups have a mutex of their own, and
// the call works without being in a room.
int WBZoneFrame::get_group_list(std::map<unsigned int, std::string>& groups) {
    std::lock_guard<std::mutex> lock(groups_mutex_);
    groups = groups_;
    return 1;
}

unsigned int WBZoneFrame::get_max_stage_count() {
    std::lock_guard<std::mutex> lock(users_mutex_);
    return conn_param_.stage_count;
}

// ---- the microphone place

int WBZoneFrame::up_mic() {
    if (!inRoom()) {
        Error("up_mic: state error, state=%d", int(status_.load()));
        return -1;
    }
    if (mic_up_.load()) {
        Error("up_mic: mic already up");
        return -1;
    }
    int rc = api_zone_up_mic();
    if (rc != 0) {
        Error("up_mic: failed, ret=%d", rc);
        return rc;
    }
    // Set after the API accepted the request, so a failed call leaves the flag down and can be
    // repeated.
    mic_up_.store(true);
    Info("up_mic: succeed");
    return 0;
}

int WBZoneFrame::down_mic() {
    if (!inRoom()) {
        Error("down_mic: state error, state=%d", int(status_.load()));
        return -1;
    }
    if (!mic_up_.load()) {
        Error("down_mic: mic already down");
        return -1;
    }
    int rc = api_zone_down_mic();
    if (rc != 0) {
        Error("down_mic: failed, ret: %d", rc);
        return rc;
    }
    // Cleared on success alone: after a refusal the place still counts as taken and down_mic can
    // be tried again.
    mic_up_.store(false);
    Info("down_mic: succeed");
    return 0;
}

// ---- messages

int WBZoneFrame::send_ctrl_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len) {
    if (!inRoom()) {
        Error("send_ctrl_message: status error, state=%d", int(status_.load()));
        return -1;
    }
    // A negative length must stop here, because the cast below would turn -1 into 4294967295
    // bytes. A length of 0 is passed on.
    if (len < 0) return -1;
    // The priority is narrowed to eight bits, so 258 would be sent as 2.
    return api_zone_send_text(to_uid, uint8_t(pri), data, uint32_t(len));
}

// Unlike the control message, the text is compressed first and the frame's size is what gets sent.
// -1 means not in the room, -2 that compression failed; other results come from the room API.
int WBZoneFrame::send_chat_message(unsigned int to_uid, unsigned short pri, const unsigned char* data, int len,
                                   unsigned int group_id) {
    if (!inRoom()) {
        Error("send_chat_message: status error, state=%d", int(status_.load()));
        return -1;
    }
    std::vector<uint8_t> frame;
    if (!compress(data, len, frame)) {
        Error("send_chat_message: failed, compress failed");
        return -2;
    }
    return api_zone_send_chat(to_uid, uint8_t(pri), frame.data(), uint32_t(frame.size()), group_id);
}

int WBZoneFrame::send_blob_data(unsigned int to_uid, unsigned short token, const unsigned char* data, int len) {
    if (!inRoom()) {
        Error("send_blob_data: state=%d", int(status_.load()));
        return -1;
    }
    if (len < 0) return -1;
    return api_zone_send_blob(to_uid, token, data, uint32_t(len));
}

int WBZoneFrame::set_ctrl(int operate, unsigned int uid, unsigned int value) {
    if (!inRoom()) {
        Error("send_ctrl: status or operate error, state=%d, operate=%d", int(status_.load()), operate);
        return -1;
    }
    return api_zone_set_ctrl(uint32_t(operate), uid, value);
}

int WBZoneFrame::publish_data(unsigned char kind, const unsigned char* data, int len) {
    (void)kind;  // not sent: receivers always see kind 0
    if (!inRoom()) {
        Error("publish_data: status error, state=%d", int(status_.load()));
        return -1;
    }
    if (len < 0) return -1;
    return api_zone_publish(data, uint32_t(len));
}

int WBZoneFrame::send_graph_data(PenFlag flag, unsigned char* data, int len) {
    if (!inRoom()) {
        Error("send_graph_data: status error, status=%d", int(status_.load()));
        return -1;
    }
    if (len < 0) return -1;
    return api_zone_send_pen(uint32_t(flag), data, uint32_t(len));
}

int WBZoneFrame::request_atomic_id(unsigned char type, unsigned int count) {
    if (!inRoom()) return -1;
    return api_zone_atomicid_req(type, count);
}

// The value is stored as a compressed frame, so whoever reads the key has to decompress it. A
// failed compression returns -1 and leaves the key alone.
int WBZoneFrame::kv_set(unsigned int key, const unsigned char* data, int len) {
    std::vector<uint8_t> frame;
    if (!compress(data, len, frame)) return -1;
    return api_zone_kv_set(key, frame.data(), uint32_t(frame.size()));
}

// Deleting is a set with a null pointer and length 0. It goes straight to the API, bypassing the
// compression in kv_set, so that the length really is 0.
int WBZoneFrame::kv_delete(unsigned int key) { return api_zone_kv_set(key, nullptr, 0); }

}  // namespace Parlo
