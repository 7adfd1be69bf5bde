/*
 * Runs a replay as a state machine: start() enters kReading, a read notice of zero or more leads
 * to kPlaying, and seek(), pause(), resume() and the finished notice move it on from there. Four
 * free functions receive the reader's C callbacks, recover the object from the user pointer and
 * call the on_* methods, which sort by code and leave the translation for the event sink to
 * process_*. state_ also decides which notices count at a given moment. members_mutex_ guards the
 * member list, the local user and the audio channel map, and is released before the sink is
 * called.
 */
#include "object/ReplayerFrame.h"

#include <algorithm>

#include "api_replayer.h"
#include "api_zone.h"
#include "object/VideoReplayer.h"
#include "object/ZoneFrame.h"
#include "parlo/SdkLog.h"
#include "voice/CombinedAudioPacket.h"
#include "voice/VoiceEngine.h"

namespace Parlo {

namespace {

// The user pointer is the `this` that start() gave to api_start_replayer, so it must go in as a
// ReplayerFrame* for this cast to be valid; an IReplayer* must not be passed there.
ReplayerFrame* frameOf(void* user) { return static_cast<ReplayerFrame*>(user); }

void replayNotice(void* user, int code, int value, int64_t value64) {
    if (user) frameOf(user)->on_replay_notify(code, value, value64);
}

// The reader names pic_id before uid, while on_vch_notify takes uid first. Both are integers that
// convert silently, so a mixed-up order would still compile.
void videoNotice(void* user, int code, uint8_t pic_id, uint32_t uid) {
    if (user) frameOf(user)->on_vch_notify(code, uid, pic_id);
}

void audioDelivery(void* user, int channel, const uint8_t* data, uint32_t length) {
    if (user) frameOf(user)->on_audio(channel, data, length);
}

void zoneEvent(void* user, int code, uint64_t argument, void* record) {
    if (user) frameOf(user)->on_zone_notify(code, argument, record);
}

// Takes an explicit length because the record's name fields are read by their length, with no
// reliance on a terminating zero.
std::string text(const char* data, size_t len) { return std::string(data, len); }

}  // namespace

ReplayerFrame::ReplayerFrame(IWBZoneEvent* event, Voice::VoiceEngine* voe) : event_(event), voe_(voe) {}

// Stopping an idle replay returns at once, so destroying the object after an explicit stop() does
// nothing twice.
ReplayerFrame::~ReplayerFrame() { stop(); }

int ReplayerFrame::start(const ConnectRoomInfo& info) {
    if (state_.load() != kIdle) return -1;
    info_ = info;
    // Set before the reader starts, because on_replay_notify accepts codes 0 and 1 only in
    // kReading; an early notice would otherwise be lost.
    state_ = kReading;
    {
        std::lock_guard<std::mutex> lock(filters_mutex_);
        // Filters registered before start() are dropped here, so callers add theirs afterwards.
        // stop() leaves the list as it is.
        filters_.clear();
    }
    if (info.replay_path.empty()) return -1;
    rep_callbacks_t cb{replayNotice, videoNotice, audioDelivery, zoneEvent};
    return api_start_replayer(this, info.replay_path.c_str(), &cb);
}

void ReplayerFrame::stop() {
    if (state_.load() == kIdle) return;
    // Going idle first makes on_replay_notify turn away each notice that comes in during the
    // teardown below. Mode 1 and state 2 are the values a new object starts with.
    state_ = kIdle;
    room_mode_ = 1;
    room_state_ = 2;
    close_all_audio();
    close_all_video();
    api_stop_replayer();
    // A replay played faster must not speed up the class after it.
    if (voe_) voe_->SetPlayoutSpeed(1.0f);
    std::lock_guard<std::mutex> lock(members_mutex_);
    members_.clear();
}

int ReplayerFrame::seek(uint32_t position_ms) {
    uint32_t previous = state_.load();
    if (previous != kPlaying && previous != kPaused && previous != kFinished) return -1;
    // Codes 2 and 3 count only in kSeeking, so the state changes before the reader is asked. Audio
    // and video players are closed first and are not reopened here: the caller opens them again
    // once playback is back.
    state_ = kSeeking;
    close_all_audio();
    close_all_video();
    int rc = api_seek_replayer(position_ms);
    if (rc != 0) {
        // A refused seek returns to the state it came from, for example kPaused, and keeps the
        // member list.
        state_ = previous;
        return rc;
    }
    std::lock_guard<std::mutex> lock(members_mutex_);
    members_.clear();
    return 0;
}

// Returns 0 in each state but acts only while playing. A pause requested during a seek is neither
// carried out nor remembered.
int ReplayerFrame::pause() {
    if (state_.load() == kPlaying) {
        api_pause_replayer();
        state_ = kPaused;
    }
    return 0;
}

int ReplayerFrame::resume() {
    if (state_.load() == kPaused) {
        api_resume_replayer();
        state_ = kPlaying;
    }
    return 0;
}

int ReplayerFrame::set_speed(float speed) {
    Info("set speed %f.", static_cast<double>(speed));
    // The engine's refusal is the caller's answer; the reader keeps its speed.
    int rc = voe_ ? voe_->SetPlayoutSpeed(speed) : -1;
    if (rc != 0) return rc;
    return api_speed_replayer(speed);
}

// ---- audio

int ReplayerFrame::open_audio(uint32_t uid) {
    // Works only while playing or paused, and refuses a uid that already has a channel. The lock
    // is taken just for the map accesses, so the engine calls run without it.
    uint32_t state = state_.load();
    if ((state != kPlaying && state != kPaused) || !voe_) return -1;
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        if (audio_players_.count(uid)) return -1;
    }
    int channel = voe_->CreateChannel();
    if (channel < 0) return channel;
    voe_->SetRxAgcStatus(channel, false, 1);
    voe_->StartReceive(channel);
    int rc = voe_->StartPlayout(channel);
    if (rc != 0) {
        // Undoes the steps above when playout can't start, so a failed open leaves no channel
        // behind and no entry in audio_players_.
        voe_->StopReceive(channel);
        voe_->StopPlayout(channel);
        voe_->DeleteChannel(channel);
        return rc;
    }
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        audio_players_[uid] = channel;
    }
    // The reader learns of the channel last, when it is already receiving, playing and recorded in
    // the map.
    api_attach_player(uid, static_cast<uint32_t>(channel));
    return 0;
}

// Goes in the reverse order of open_audio: detach from the reader, forget the entry, then take
// down the channel. Closing a uid with no entry returns 0, so a repeated call is no error.
int ReplayerFrame::close_audio(uint32_t uid) {
    api_unattach_player(uid);
    int channel = -1;
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        auto it = audio_players_.find(uid);
        if (it == audio_players_.end()) return 0;
        channel = it->second;
        audio_players_.erase(it);
    }
    if (voe_) {
        voe_->StopReceive(channel);
        voe_->StopPlayout(channel);
        voe_->DeleteChannel(channel);
    }
    return 0;
}

void ReplayerFrame::close_all_audio() {
    std::map<uint32_t, int> players;
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        // Works on a copy because close_audio locks the same non-recursive mutex and erases from
        // the map; looping over the map itself would deadlock under the lock and lose its iterator
        // without it.
        players = audio_players_;
    }
    for (const auto& p : players) close_audio(p.first);
    std::lock_guard<std::mutex> lock(members_mutex_);
    audio_players_.clear();
}

// Splits a combined packet and feeds each part to the same engine channel. Data shorter than
// kMinPacketBytes is dropped before the split.
void ReplayerFrame::on_audio(int channel, const uint8_t* data, uint32_t length) {
    if (!voe_ || length < Voice::CombinedAudioPacket::kMinPacketBytes) return;
    Voice::CombinedAudioPacket::Split(data, length, [this, channel](const uint8_t* part, size_t n) {
        voe_->ReceivedRTPPacket(channel, part, n);
    });
}

int ReplayerFrame::get_out_audio_level(uint32_t uid) {
    if (state_.load() != kPlaying || !voe_) return 0;
    // The lock is kept during the engine call: close_audio erases the entry under it before
    // deleting the channel, so a channel found here has not yet been deleted by close_audio.
    std::lock_guard<std::mutex> lock(members_mutex_);
    auto it = audio_players_.find(uid);
    if (it == audio_players_.end()) return 0;
    unsigned level = 0;
    if (voe_->GetSpeechOutputLevelFullRange(it->second, level) != 0) return 0;
    // Scales 0..32767 to 0..100 and rounds down: 32767 gives 100, 16383 gives 49 and 300 gives 0.
    return static_cast<int>(level * 100u / 32767u);
}

// ---- video

int ReplayerFrame::open_video(uint32_t uid, uint8_t pic_id) {
    uint32_t state = state_.load();
    if (state != kPlaying && state != kPaused) return -1;
    // The key holds uid in the upper 32 bits and pic_id in the lower ones, so uid 5 with pic_id 2
    // is 0x500000002. One user can therefore have several streams open, each pic_id once.
    uint64_t key = videoKey(uid, pic_id);
    if (video_players_.count(key)) return -1;
    auto player = std::make_unique<VideoReplayer>(uid, pic_id);
    // A player that fails to open is destroyed on return and never enters the map, so the same
    // stream can be tried again.
    if (!player->open(this)) return -1;
    video_players_[key] = std::move(player);
    return 0;
}

int ReplayerFrame::close_video(uint32_t uid, uint8_t pic_id) {
    auto it = video_players_.find(videoKey(uid, pic_id));
    if (it == video_players_.end()) return 0;
    it->second->close();
    video_players_.erase(it);
    return 0;
}

void ReplayerFrame::close_all_video() {
    for (auto& p : video_players_) p.second->close();
    video_players_.clear();
}

// Stores the bare pointer without taking ownership: the filter must stay alive until
// remote_filter() or the next start() removes it. A second registration of the same pointer is
// refused.
bool ReplayerFrame::add_filter(IRemoteVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(filters_mutex_);
    if (std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return false;
    filters_.push_back(filter);
    return true;
}

// Waits for a running output() because both take filters_mutex_; once it returns true, the filter
// gets no further frames unless it is added again.
bool ReplayerFrame::remote_filter(IRemoteVideoFilter* filter) {
    std::lock_guard<std::mutex> lock(filters_mutex_);
    auto it = std::find(filters_.begin(), filters_.end(), filter);
    if (it == filters_.end()) return false;
    filters_.erase(it);
    return true;
}

void ReplayerFrame::output(uint32_t uid, uint8_t pic_id, const VideoFrame& frame) {
    // Filters run in order of registration with the lock held, so a filter must not call
    // add_filter() or remote_filter() from on_remote_video(), which would lock the same mutex
    // twice. A slow filter also delays those after it.
    std::lock_guard<std::mutex> lock(filters_mutex_);
    for (IRemoteVideoFilter* f : filters_) f->on_remote_video(uid, pic_id, frame);
}

// ---- members

int ReplayerFrame::get_local_user_info(UserInfo& info) {
    uint32_t state = state_.load();
    if (state != kPlaying && state != kPaused) return -1;
    std::lock_guard<std::mutex> lock(members_mutex_);
    info = local_;
    return 0;
}

int ReplayerFrame::get_remote_user_info(std::map<uint32_t, UserInfo>& users) {
    std::lock_guard<std::mutex> lock(members_mutex_);
    // Read under the lock and checked as in get_local_user_info: while reading, seeking, finished
    // or idle the call gives -1 and leaves the output untouched.
    uint32_t state = state_.load();
    if (state != kPlaying && state != kPaused) return -1;
    users = members_;
    return 0;
}

int ReplayerFrame::get_remote_user_info(uint32_t uid, UserInfo& info) {
    std::lock_guard<std::mutex> lock(members_mutex_);
    uint32_t state = state_.load();
    if (state != kPlaying && state != kPaused) return -1;
    auto it = members_.find(uid);
    if (it == members_.end()) return -1;
    info = it->second;
    return 0;
}

// ---- reader callbacks

void ReplayerFrame::on_zone_notify(int code, uint64_t argument, void* record) {
    if (!event_) return;
    // The state is read once, so one event is judged by one value. Member and mic queue records
    // also count while paused, which keeps the member list current; text depends on its record
    // alone. The two sync events may come without a record, so their handlers check for null
    // themselves.
    const uint32_t state = state_.load();
    const bool playing = state == kPlaying;
    const bool present = playing || state == kPaused;
    switch (code) {
        case ZONE_EVT_CONNECT:
            if (playing && record) process_connect_notify(record);
            return;
        case ZONE_EVT_MEMBER:
            if (present && record) process_user_notify(record);
            return;
        case ZONE_EVT_MIC_QUEUE:
            if (present && record) process_mic_list_notify(record);
            return;
        case ZONE_EVT_REMOTE_MIC_OPEN:
            if (playing) process_open_mic_notify(static_cast<uint32_t>(argument));
            return;
        case ZONE_EVT_MIC_CLOSED:
            if (playing) process_close_mic_notify(static_cast<uint32_t>(argument));
            return;
        case ZONE_EVT_TEXT:
            if (record) process_text_notify(argument, record);
            return;
        case ZONE_EVT_PUBLISH:
            if (playing && record) process_publish_notify(record);
            return;
        case ZONE_EVT_KV_OP:
            if (playing && record) process_kv_op_notify(record);
            return;
        case ZONE_EVT_KV_SYNC:
            if (playing) process_kv_sync_notify(argument, record);
            return;
        case ZONE_EVT_PEN:
            if (playing && record) process_pen_notify(record);
            return;
        case ZONE_EVT_PEN_SYNC:
            if (playing) process_pen_sync_notify(argument, record);
            return;
        case ZONE_EVT_USER_STATE:
            if (playing && record) process_usrstat_notify(record);
            return;
        case ZONE_EVT_ROOM_STATE:
            // In replay the room mode and state reach the main program through the connect results only.
            return;
        case ZONE_EVT_CHAT:
            if (playing && record) process_chat_notify(record);
            return;
        default:
            return;
    }
}

void ReplayerFrame::process_connect_notify(const void* record) {
    const auto* r = static_cast<const zone_evt_connect_t*>(record);
    room_mode_ = r->mode;
    room_state_ = r->zone_state;
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        // The uid and nickname come from the info given to start(), while identity and state come
        // from the recording. The local user is filled before the sink hears of the connection, so
        // a sink that asks for it gets the new data.
        local_.uid = info_.uid;
        local_.nick_name = info_.nick_name;
        local_.identity = r->identity;
        local_.state_bits = r->state;
        local_.group_id = 0;
        local_.group_name.clear();
    }
    event_->on_connect_notify(r->result, static_cast<unsigned char>(r->identity), r->state, r->mode, r->zone_state);
}

void ReplayerFrame::process_user_notify(const void* record) {
    const auto* m = static_cast<const zone_evt_member_t*>(record);
    // The value 1 means entered, and any other value is taken as leaving. A second entry for a
    // known uid replaces the stored data and is reported again; a leave for an unknown uid is not
    // reported.
    if (m->entered == 1) {
        UserInfo info;
        info.uid = m->uid;
        info.state_bits = m->state;
        info.identity = m->identity;
        info.nick_name = text(m->nick, std::min<size_t>(m->nick_len, ZONE_API_NAME_LIMIT));
        info.group_id = m->group_id;
        info.group_name = text(m->group, std::min<size_t>(m->group_len, ZONE_API_NAME_LIMIT));
        {
            std::lock_guard<std::mutex> lock(members_mutex_);
            members_[info.uid] = info;
        }
        event_->on_add_user(info);
        return;
    }
    UserInfo copy;
    const uint32_t uid = m->uid;  // the record is packed
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        auto it = members_.find(uid);
        if (it == members_.end()) return;
        // The copy outlives the erased entry, so the sink can still be told who left, after the
        // lock is released.
        copy = it->second;
        members_.erase(it);
    }
    event_->on_del_user(copy);
}

void ReplayerFrame::process_mic_list_notify(const void* record) {
    const auto* q = static_cast<const zone_evt_mic_queue_t*>(record);
    unsigned int uids[20];
    // At most 20 uids fit the local array, so a queue of 25 is passed on as its first 20. The
    // array lives only for this call, and a sink that needs the list later must copy it.
    int count = std::min<int>(q->count, 20);
    for (int i = 0; i < count; ++i) uids[i] = q->uids[i];
    event_->on_mic_queue_notify(uids, count);
}

void ReplayerFrame::process_open_mic_notify(uint32_t uid) { event_->on_open_remote_mic_notify(uid); }

void ReplayerFrame::process_close_mic_notify(uint32_t uid) { event_->on_close_remote_mic_notify(uid); }

void ReplayerFrame::process_text_notify(uint64_t argument, const void* record) {
    if (argument != 0) return;
    const auto* m = static_cast<const zone_evt_message_t*>(record);
    event_->on_ctrl_message(m->from, m->to, m->priority, m->data, std::min<uint16_t>(uint16_t(m->len), ZONE_API_TEXT_LIMIT));
}

void ReplayerFrame::process_publish_notify(const void* record) {
    const auto* p = static_cast<const zone_evt_publish_t*>(record);
    event_->on_publish_notify(0, p->data, static_cast<int>(std::min<uint32_t>(uint32_t(p->len), ZONE_API_PUBLISH_LIMIT)));
}

void ReplayerFrame::process_kv_op_notify(const void* record) {
    const auto* r = static_cast<const zone_evt_kv_op_t*>(record);
    KVOperation op = r->op == 1 ? kKVOperationSet : r->op == 2 ? kKVOperationDelete : kKVOperationOther;
    // An empty value skips decompression and is passed on with length 0, so a delete without a
    // value still reaches the sink. A value that fails to decompress drops the whole operation.
    if (r->len == 0 || !r->value) {
        event_->on_kv_op_notify(op, r->key, const_cast<unsigned char*>(r->value), 0);
        return;
    }
    std::vector<uint8_t> value;
    if (!WBZoneFrame::decompress(r->value, r->len, WBZoneFrame::kKvDecompressedMax, value)) return;
    event_->on_kv_op_notify(op, r->key, value.data(), static_cast<int>(value.size()));
}

void ReplayerFrame::process_kv_sync_notify(uint64_t argument, const void* record) {
    // The end of the sync is handled before the record is looked at, since it needs none. Unlike a
    // single operation, a sync entry with an empty value is skipped.
    if (argument == ZONE_SYNC_DONE) {
        event_->on_kv_sync_notify(kSyncStatusComplete, 0, nullptr, 0);
        return;
    }
    SyncStatus status = argument == ZONE_SYNC_ENTRY ? kSyncStatusEntry : kSyncStatusOther;
    const auto* r = static_cast<const zone_evt_kv_entry_t*>(record);
    if (!r || r->len == 0 || !r->value) return;
    std::vector<uint8_t> value;
    if (!WBZoneFrame::decompress(r->value, r->len, WBZoneFrame::kKvDecompressedMax, value)) return;
    event_->on_kv_sync_notify(status, r->key, value.data(), static_cast<int>(value.size()));
}

void ReplayerFrame::process_pen_notify(const void* record) {
    const auto* p = static_cast<const zone_evt_pen_t*>(record);
    event_->on_graph_data(p->uid, const_cast<unsigned char*>(p->data), p->len);
}

void ReplayerFrame::process_pen_sync_notify(uint64_t argument, const void* record) {
    SyncStatus status = argument == 1 ? kSyncStatusEntry : argument == 2 ? kSyncStatusComplete : kSyncStatusOther;
    const auto* p = static_cast<const zone_evt_pen_t*>(record);
    // Without a record the status alone is passed on, with uid 0 and no data, so the sink still
    // hears that the sync is complete.
    if (!p) {
        event_->on_graph_sync_data(status, 0, nullptr, 0);
        return;
    }
    event_->on_graph_sync_data(status, p->uid, const_cast<unsigned char*>(p->data), p->len);
}

void ReplayerFrame::process_usrstat_notify(const void* record) {
    const auto* u = static_cast<const zone_evt_user_state_t*>(record);
    uint32_t before = 0;
    const uint32_t uid = u->uid, state = u->state;  // the record is packed
    {
        std::lock_guard<std::mutex> lock(members_mutex_);
        auto it = members_.find(uid);
        if (it == members_.end()) return;
        before = it->second.state_bits;
        // The new bits are stored in full before the sink is called; bits 8 and above are kept but
        // raise no call.
        it->second.state_bits = state;
    }
    // Reports only the bits that changed, lowest first. With 0x01 before and 0x04 now, the sink
    // gets mic off, then chat on; an unchanged state makes no call.
    for (int bit = 0; bit < 8; ++bit) {
        const uint32_t mask = 1u << bit;
        if ((before & mask) == (state & mask)) continue;
        const bool on = (state & mask) != 0;
        switch (bit) {
            case 0: event_->on_user_mic_state_change(uid, on); break;
            case 1: event_->on_user_stage_state_change(uid, on); break;
            case 2: event_->on_user_chat_state_change(uid, on); break;
            case 3: event_->on_user_kick_state_change(uid, on); break;
            case 4: event_->on_user_auth_state_change(uid, on); break;
            case 5: event_->on_user_head_state_change(uid, on); break;
            case 6: event_->on_user_pen_state_change(uid, on); break;
            default: event_->on_user_group_state_change(uid, on); break;
        }
    }
}

void ReplayerFrame::process_chat_notify(const void* record) {
    const auto* c = static_cast<const zone_evt_chat_t*>(record);
    std::vector<uint8_t> text;
    // The cap applies to the compressed bytes; the size of the result is limited separately by
    // kChatDecompressedMax.
    size_t len = std::min<size_t>(c->message.len, ZONE_API_TEXT_LIMIT);
    if (!WBZoneFrame::decompress(c->message.data, len, WBZoneFrame::kChatDecompressedMax, text)) return;
    event_->on_chat_message(c->message.from, c->message.to, c->message.priority, text.data(),
                            static_cast<unsigned short>(text.size()), c->group_id);
}

void ReplayerFrame::on_replay_notify(int code, int value, int64_t value64) {
    if (!event_) return;
    const uint32_t state = state_.load();
    switch (code) {
        case 0:
            if (state == kReading) process_reading_notify(value);
            return;
        case 1:
            if (state == kReading) process_read_notify(value, value64);
            return;
        case 2:
            if (state == kSeeking) process_seeking_notify(value);
            return;
        case 3:
            if (state == kSeeking) process_seek_notify(value);
            return;
        case 4:
            if (state == kPlaying) process_playing_notify(value);
            return;
        case 5:
            if (state != kIdle) process_play_finished_notify();
            return;
        default:
            return;
    }
}

void ReplayerFrame::process_reading_notify(int value) { event_->on_rep_reading(value); }

void ReplayerFrame::process_read_notify(int value, int64_t value64) {
    // kPlaying is set before the sink is told, so a sink that calls get_state() inside the notice
    // sees it. A negative value leaves kReading in place, and start() then refuses until stop()
    // has run.
    if (value >= 0) state_ = kPlaying;
    event_->on_rep_read_notify(value, value64 / 1000);
}

void ReplayerFrame::process_seeking_notify(int value) { event_->on_rep_seeking(value); }

void ReplayerFrame::process_seek_notify(int value) {
    // A seek ends in kPlaying whichever state it began in, so one begun while paused does not
    // return to kPaused.
    state_ = kPlaying;
    event_->on_rep_seek_notify(value);
}

void ReplayerFrame::process_playing_notify(int value) { event_->on_rep_playing(value); }

void ReplayerFrame::process_play_finished_notify() {
    // From kFinished a seek() can start playback again, whereas pause() and resume() have no
    // effect and start() needs a stop() first.
    state_ = kFinished;
    event_->on_rep_finished_notify();
}

void ReplayerFrame::on_vch_notify(int code, uint32_t uid, uint8_t pic_id) {
    if (!event_) return;
    if (code == REP_VCH_STARTED)
        process_vch_start_play(uid, pic_id);
    else if (code == REP_VCH_RELEASED)
        process_stop_play(uid, pic_id);
}

void ReplayerFrame::process_vch_start_play(uint32_t uid, uint8_t pic_id) { event_->on_vch_start_play(pic_id, uid); }

void ReplayerFrame::process_stop_play(uint32_t uid, uint8_t pic_id) { event_->on_vch_stop_play(pic_id, uid); }

}  // namespace Parlo
