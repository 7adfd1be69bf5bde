// The notifications of the room client and the video channel, turned into IWBZoneEvent calls, and the
// periodic state report with its averages.
#include <rapidjson/document.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Base/SystemInfo.h"
#include "Base/SystemMetric.h"
#include "CTrack.h"
#include "ZoneFrame.h"
#include "object/VideoRecorder.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_vch.h"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

// Length of a text field of a record, never beyond its array.
template <size_t N>
std::string fieldText(const char (&text)[N], uint16_t len) {
    // The last array element is left out even if len claims it: with an array of 32, a length of
    // 40 yields 31 characters. The length decides, not a terminator, so zero bytes within it stay
    // in the string.
    return std::string(text, std::min<size_t>(len, N - 1));
}

void addDouble(std::atomic<double>& sum, double value) {
    // On failure compare_exchange_weak reloads current, so the next attempt adds to the newest
    // value and an addition from another thread is not lost.
    double current = sum.load();
    while (!sum.compare_exchange_weak(current, current + value)) {
    }
}

// The callback of one state bit (1 to 128).
void bitChanged(IWBZoneEvent* event, uint32_t bit, unsigned int uid, bool on) {
    switch (bit) {
        case UserStateMic:
            return event->on_user_mic_state_change(uid, on);
        case UserStateStage:
            return event->on_user_stage_state_change(uid, on);
        case UserStateChat:
            return event->on_user_chat_state_change(uid, on);
        case UserStateKick:
            return event->on_user_kick_state_change(uid, on);
        case UserStateAuth:
            return event->on_user_auth_state_change(uid, on);
        case UserStateHead:
            return event->on_user_head_state_change(uid, on);
        case UserStatePen:
            return event->on_user_pen_state_change(uid, on);
        case UserStateGroupStage:
            return event->on_user_group_state_change(uid, on);
        default:
            return;
    }
}

// Codes whose record carries what the callback needs: with no record they are dropped.
bool needsRecord(int code, uint32_t arg) {
    switch (code) {
        case ZONE_EVT_CONNECT:
        case ZONE_EVT_MEMBER:
        case ZONE_EVT_MIC_QUEUE:
        case ZONE_EVT_TEXT:
        case ZONE_EVT_PUBLISH:
        case ZONE_EVT_BLOB:
        case ZONE_EVT_BLOB_PROGRESS:
        case ZONE_EVT_KV_OP:
        case ZONE_EVT_PEN:
        case ZONE_EVT_USER_STATE:
        case ZONE_EVT_ROOM_STATE:
        case ZONE_EVT_CHAT:
        case ZONE_EVT_ATOMIC_ID:
            return true;
        case ZONE_EVT_KV_SYNC:
        case ZONE_EVT_PEN_SYNC:
            // The sync codes bring data only with an entry; the other stages may come without a
            // record and must still reach the listener.
            return arg == ZONE_SYNC_ENTRY;
        default:
            return false;
    }
}

}  // namespace

// ---- room events

void WBZoneFrame::on_notify(int code, uint32_t arg, const void* record) {
    // This check lets the handlers below cast and read the record without testing it again. A code
    // added to the switch whose handler reads its record belongs in needsRecord too.
    if (!record && needsRecord(code, arg)) {
        Warning("on_notify: event without its record, type=%d, arg=%u", code, arg);
        return;
    }
    // May be null: the state changes below happen whether or not anyone listens, so each call
    // through it is guarded on its own.
    IWBZoneEvent* event = event_;
    switch (code) {
        case ZONE_EVT_CONNECT:
            on_connect_result(record);
            return;
        case ZONE_EVT_DISCONNECTED:
            on_disconnected();
            return;
        case ZONE_EVT_QUALITY:
            track(kTrackStepNetworkQuality, arg == 0 ? 7 : 0);
            if (event) event->on_reconnect_notify(arg);
            return;
        case ZONE_EVT_MEMBER:
            on_user_notify(record);
            return;
        case ZONE_EVT_MIC_QUEUE: {
            auto* r = static_cast<const zone_evt_mic_queue_t*>(record);
            unsigned int uids[sizeof(r->uids) / sizeof(r->uids[0])];
            // The count comes from the record and is cut to the size of the record's own array,
            // which also sizes the local copy; a larger count would read and write past both.
            int count = int(std::min<size_t>(r->count, sizeof(r->uids) / sizeof(r->uids[0])));
            for (int i = 0; i < count; ++i) uids[i] = r->uids[i];
            if (event) event->on_mic_queue_notify(uids, count);
            return;
        }
        case ZONE_EVT_LOCAL_MIC_OPEN:
            if (!event) return;
            if (arg == 1)
                event->on_open_local_mic_notify();
            else
                event->on_close_local_mic_notify();
            return;
        case ZONE_EVT_REMOTE_MIC_OPEN:
            if (event) event->on_open_remote_mic_notify(arg);
            return;
        case ZONE_EVT_MIC_CLOSED:
            if (event) event->on_close_remote_mic_notify(arg);
            return;
        case ZONE_EVT_TEXT: {
            auto* r = static_cast<const zone_evt_message_t*>(record);
            // The length in the record is limited to the bytes the record really has, as it is for
            // the publish and chat events.
            uint16_t len = uint16_t(std::min<size_t>(r->len, sizeof(r->data)));
            if (event) event->on_ctrl_message(r->from, r->to, r->priority, r->data, len);
            return;
        }
        case ZONE_EVT_KICKOUT:
            // Set before the listener is told. on_disconnected reports a loss only while entering
            // or in the room, so the connection's end after a kick produces no second notice.
            status_.store(kStatusEnded);
            track(kTrackStepKickedOut, 0);
            if (event) event->on_kickout_notify(arg);
            return;
        case ZONE_EVT_ERROR:
            if (event) event->on_error(arg);
            return;
        case ZONE_EVT_LOCKED:
            if (event) event->on_lock_notify();
            return;
        case ZONE_EVT_PUBLISH: {
            auto* r = static_cast<const zone_evt_publish_t*>(record);
            int len = int(std::min<size_t>(r->len, sizeof(r->data)));
            if (event) event->on_publish_notify(0, r->data, len);
            return;
        }
        case ZONE_EVT_BLOB: {
            auto* r = static_cast<const zone_evt_blob_t*>(record);
            // An empty blob is still delivered, but a length without data is dropped, so the
            // listener is not given a null pointer to read from.
            if (event && (r->data || r->len == 0)) event->on_blob_data(r->from, r->to, r->token, r->data, int(r->len));
            return;
        }
        case ZONE_EVT_BLOB_PROGRESS: {
            auto* r = static_cast<const zone_evt_progress_t*>(record);
            if (event)
                event->on_blob_data_progress(int(r->direction), r->peer, uint16_t(r->token), int(r->percent),
                                             int(r->total));
            return;
        }
        case ZONE_EVT_KV_OP:
            on_kv_op(record);
            return;
        case ZONE_EVT_KV_SYNC:
            on_kv_sync(arg, record);
            return;
        case ZONE_EVT_PEN: {
            auto* r = static_cast<const zone_evt_pen_t*>(record);
            if (event && (r->data || r->len == 0))
                event->on_graph_data(r->uid, const_cast<unsigned char*>(r->data), r->len);
            return;
        }
        case ZONE_EVT_PEN_SYNC: {
            SyncStatus status = arg == ZONE_SYNC_ENTRY  ? kSyncStatusEntry
                                : arg == ZONE_SYNC_DONE ? kSyncStatusComplete
                                                        : kSyncStatusOther;
            auto* r = static_cast<const zone_evt_pen_t*>(record);
            if (!event) return;
            // An entry whose data is missing, and the stages that carry no data, still reach the
            // listener, with uid 0 and no bytes, so it can follow the progress of the sync.
            if (r && (r->data || r->len == 0))
                event->on_graph_sync_data(status, r->uid, const_cast<unsigned char*>(r->data), r->len);
            else
                event->on_graph_sync_data(status, 0, nullptr, 0);
            return;
        }
        case ZONE_EVT_USER_STATE:
            on_user_state(record);
            return;
        case ZONE_EVT_ROOM_STATE: {
            auto* r = static_cast<const zone_evt_room_state_t*>(record);
            // The whole mode is kept, while the listener gets its low 16 bits: a mode of 0x10002
            // is stored as it is and reported as 2.
            room_mode_.store(r->mode);
            room_state_.store(r->state);
            if (event) event->on_room_state_notify(r->zid, uint16_t(r->mode & 0xFFFF), r->state);
            return;
        }
        case ZONE_EVT_CHAT:
            on_chat_notify(record);
            return;
        case ZONE_EVT_CLASSOVER:
            if (event) event->on_class_over_notify();
            return;
        case ZONE_EVT_ATOMIC_ID: {
            auto* r = static_cast<const zone_evt_atomic_t*>(record);
            if (event) event->on_atomic_id_notify(r->type, r->base, r->limit);
            return;
        }
        default:
            return;
    }
}

void WBZoneFrame::on_connect_result(const void* record) {
    auto* r = static_cast<const zone_evt_connect_t*>(record);
    // A result belongs to the enter under way; one arriving later (an enter undone at once, or a room
    // being left) is stale.
    if (status_.load() != kStatusEntering) {
        Warning("on_notify: connect result while not entering, result=%u, state=%d", r->result, int(status_.load()));
        return;
    }
    Info("on_notify: result=%d, identity=%d, state_bts=%u, room_mode=%u, room_state=%d", int(r->result),
         int(r->identity), r->state, r->mode, int(r->zone_state));
    // The value the exchanges below expect. If the status has moved on meanwhile, a failed
    // exchange writes the actual status into it, which is what the warnings then print.
    uint32_t entering = kStatusEntering;
    if (r->result == 0) {
        {
            // Name and group come from the enter request held in room_info_; identity and state
            // bits are the ones given in the connect result.
            std::lock_guard<std::mutex> lock(users_mutex_);
            local_user_.uid = room_info_.uid;
            local_user_.nick_name = room_info_.nick_name;
            local_user_.group_id = room_info_.group_id;
            local_user_.group_name = room_info_.group_name;
            local_user_.identity = r->identity;
            local_user_.state_bits = r->state;
        }
        // The status goes to 2 after the local member is set, so the video channel's connect result on
        // its own thread never publishes from a member that is not there yet.
        if (!status_.compare_exchange_strong(entering, kStatusInRoom)) {
            Warning("on_notify: connect result while not entering, result=%u, state=%d", r->result, int(entering));
            return;
        }
        room_mode_.store(r->mode);
        room_state_.store(r->zone_state);
        // The room and the video channel connect in either order. Here the status is set first and
        // vch_connected_ read afterwards; on_vch_notify stores vch_connected_ first and tests
        // inRoom afterwards. So whichever comes second sees the other and publishes.
        if (vch_connected_.load()) publishLocalStage(r->state);
    } else if (!status_.compare_exchange_strong(entering, kStatusEnded)) {
        Warning("on_notify: connect result while not entering, result=%u, state=%d", r->result, int(entering));
        return;
    }
    track(kTrackStepConnectResult, int(r->result), &track_header_);
    if (event_)
        event_->on_connect_notify(r->result, uint8_t(r->identity), r->state, r->mode, r->zone_state);
}

void WBZoneFrame::on_disconnected() {
    // One step, so a leave_room that begins meanwhile (status 3) is never reported as a loss.
    uint32_t status = status_.load();
    // A failed exchange refreshes status, so the loop condition tests the new value: if leave_room
    // has changed it meanwhile, the loop ends without a notice.
    while (status == kStatusEntering || status == kStatusInRoom) {
        if (status_.compare_exchange_weak(status, kStatusEnded)) {
            if (event_) event_->on_disconnect_notify();
            return;
        }
    }
    // Lost while leaving (or after): the leave goes on, nobody is told.
    status_.store(kStatusNoRoom);
}

void WBZoneFrame::on_user_notify(const void* record) {
    auto* r = static_cast<const zone_evt_member_t*>(record);
    Info("on_user_notify: type=%d, uid=%d, identity=%d", int(r->entered), int(r->uid), int(r->identity));
    // Arrivals and departures count only while in the room; a record that comes before the connect
    // result or after the end leaves the member list untouched.
    if (!inRoom()) return;
    if (r->entered == 1) {
        UserInfo info;
        info.uid = r->uid;
        info.state_bits = r->state;
        info.identity = r->identity;
        info.nick_name = fieldText(r->nick, r->nick_len);
        info.group_id = r->group_id;
        info.group_name = fieldText(r->group, r->group_len);
        {
            std::lock_guard<std::mutex> lock(users_mutex_);
            // The map holds the details by uid and join_order_ the sequence of arrival. Both
            // change under the same lock so that a reader of the two sees them agree.
            remote_users_[info.uid] = info;
            join_order_.push_back(info.uid);
        }
        {
            std::lock_guard<std::mutex> lock(groups_mutex_);
            // Adds the group or refreshes its name. A departure below does not remove it, so a
            // group stays known after a member has gone.
            groups_[info.group_id] = info.group_name;
        }
        // Called after both locks are released, so a listener that asks for members or groups from
        // inside the callback does not wait for itself.
        if (event_) event_->on_add_user(info);
        return;
    }
    // The records are packed: fields are copied out before anything takes them by reference.
    const uint32_t uid = r->uid;
    UserInfo copy;
    {
        std::lock_guard<std::mutex> lock(users_mutex_);
        auto it = remote_users_.find(uid);
        if (it == remote_users_.end()) return;
        // Copied before the entry is erased, so the listener still receives the name and group of
        // the member who left. A uid that is not in the map produces no callback.
        copy = it->second;
        remote_users_.erase(it);
        auto first = std::find(join_order_.begin(), join_order_.end(), uid);
        if (first != join_order_.end()) join_order_.erase(first);
    }
    if (event_) event_->on_del_user(copy);
}

void WBZoneFrame::on_user_state(const void* record) {
    auto* r = static_cast<const zone_evt_user_state_t*>(record);
    const uint32_t uid = r->uid;
    const uint32_t bits = r->state;
    uint32_t old_bits = 0;
    bool local = false;
    bool stored = false;
    {
        std::lock_guard<std::mutex> lock(users_mutex_);
        // The two cases store at different times: a remote member's bits are replaced here at
        // once, the local member's only after the video work below, which must not run under
        // users_mutex_.
        if (uid == local_user_.uid) {
            local = true;
            old_bits = local_user_.state_bits;
        } else {
            auto it = remote_users_.find(uid);
            if (it != remote_users_.end()) {
                old_bits = it->second.state_bits;
                it->second.state_bits = bits;
                stored = true;
            }
        }
    }
    if (local) {
        const uint32_t changed = old_bits ^ bits;
        // Acts on the change of the stage bit, not on its value, so a repeated state with the same
        // bit neither starts nor stops the camera again.
        if (changed & UserStateStage) {
            if (bits & UserStateStage)
                start_local_video(0);
            else
                stop_local_video(0);
        }
        // The scope matters only on stage, and only the stage, head and group bits lead to a new
        // one; a changed chat or pen bit does not cause a call to the video channel.
        if ((bits & UserStateStage) && (changed & (UserStateStage | UserStateHead | UserStateGroupStage)))
            setScope(bits);
        {
            std::lock_guard<std::mutex> lock(users_mutex_);
            local_user_.state_bits = bits;
        }
        stored = true;
    }
    if (!event_) return;
    if (stored) {
        // Exclusive-or finds the flipped bits. From 5 to 6 it gives 3, so bit 1 is reported as off
        // and bit 2 as on, while bit 4, set in both, is not reported. Bits above the lowest eight
        // have no callback of their own.
        const uint32_t changed = (old_bits ^ bits) & 0xFF;
        for (uint32_t bit = UserStateMic; bit <= UserStateGroupStage; bit <<= 1)
            if (changed & bit) bitChanged(event_, bit, uid, (bits & bit) != 0);
    }
    // Sent for unknown members and unchanged bits as well, with the complete state; a listener
    // that needs the upper bits finds them here.
    event_->on_user_state_notify(uid, bits);
}

void WBZoneFrame::on_kv_op(const void* record) {
    auto* r = static_cast<const zone_evt_kv_op_t*>(record);
    KVOperation op = r->op == 1 ? kKVOperationSet : r->op == 2 ? kKVOperationDelete : kKVOperationOther;
    // An operation without a value, such as a delete, is passed on with its key alone. This must
    // come before decompress, which refuses empty input and would make the operation disappear.
    if (r->len == 0 || !r->value) {
        if (event_) event_->on_kv_op_notify(op, r->key, nullptr, 0);
        return;
    }
    std::vector<uint8_t> value;
    // A value that cannot be unpacked, or would exceed the limit, drops the operation: the
    // listener never gets the compressed bytes in place of the value.
    if (!decompress(r->value, r->len, kKvDecompressedMax, value)) return;
    if (event_) event_->on_kv_op_notify(op, r->key, value.data(), int(value.size()));
}

void WBZoneFrame::on_kv_sync(uint32_t arg, const void* record) {
    if (arg == ZONE_SYNC_ENTRY) {
        auto* r = static_cast<const zone_evt_kv_entry_t*>(record);
        std::vector<uint8_t> value;
        // An entry without a usable value is skipped, and the sync goes on with the next one.
        if (!r->value || !decompress(r->value, r->len, kKvDecompressedMax, value)) return;
        if (event_) event_->on_kv_sync_notify(kSyncStatusEntry, r->key, value.data(), int(value.size()));
        return;
    }
    // The other stages carry no entry, so key 0 and a null value are placeholders; the status
    // tells the listener whether the sync is complete.
    if (event_) event_->on_kv_sync_notify(arg == ZONE_SYNC_DONE ? kSyncStatusComplete : kSyncStatusOther, 0, nullptr, 0);
}

void WBZoneFrame::on_chat_notify(const void* record) {
    auto* r = static_cast<const zone_evt_chat_t*>(record);
    std::vector<uint8_t> text;
    size_t len = std::min<size_t>(r->message.len, sizeof(r->message.data));
    // The limit also protects the callback: the text's length is handed on as 16 bits, so
    // kChatDecompressedMax must not exceed 65535 or a long text would be reported as shorter than
    // it is.
    if (!decompress(r->message.data, len, kChatDecompressedMax, text)) {
        Error("on_chat_notify: decompress failed");
        return;
    }
    if (event_)
        event_->on_chat_message(r->message.from, r->message.to, r->message.priority, text.data(),
                                uint16_t(text.size()), r->group_id);
}

void WBZoneFrame::publishLocalStage(uint32_t state_bits) {
    // Each picture's bit is read as it is published, not once before: the main program may release one
    // (the teacher ends a share) while the ones before it are being published.
    const bool on_stage = (state_bits & UserStateStage) != 0;
    // The second argument is false only for picture 0 while the local user is on stage; it is true
    // for the other pictures, and for picture 0 off stage.
    for (uint8_t pic = 0; pic <= VCH_PIC_MAX; ++pic) publishPicture(pic, !(pic == 0 && on_stage));
    setScope(state_bits);
}

void WBZoneFrame::setScope(uint32_t state_bits) {
    uint32_t scope = ScopeFromStateBits(state_bits);
    // State bits that lead to no scope leave the video channel with the one it had.
    if (scope == 0) return;
    int rc = api_vch_scope(scope);
    if (rc != 0) Error("set_scope: api_vch_scope failed, scope=%u, ret=%d", scope, rc);
}

// ---- the state report

void WBZoneFrame::on_state_info(const char* json) {
    if (!json) return;
    // The listener gets the report as it came, before it is parsed, so text that is not valid JSON
    // still reaches it.
    if (event_) event_->on_state_info(json);
    rapidjson::Document doc;
    doc.Parse(json);
    // A report that cannot be parsed adds nothing to these sums but is still counted below, so it
    // lowers the averages slightly and does not delay the record.
    if (!doc.HasParseError() && doc.IsObject()) {
        auto number = [&](const char* key, std::atomic<double>& sum) {
            auto it = doc.FindMember(key);
            // Any JSON number is accepted here, whole or fractional; a missing key or another type
            // leaves the sum unchanged.
            if (it != doc.MemberEnd() && it->value.IsNumber()) addDouble(sum, it->value.GetDouble());
        };
        auto count = [&](const char* key, std::atomic<uint64_t>& sum) {
            auto it = doc.FindMember(key);
            // Only unsigned 32-bit whole numbers are added: a loss of 3 counts, while -1 or 2.5 is
            // skipped. The sums are 64 bits wide, so adding up the reports does not overflow them.
            if (it != doc.MemberEnd() && it->value.IsUint()) sum.fetch_add(it->value.GetUint());
        };
        number("out", sums_.audio_out_rate);
        number("in", sums_.audio_in_rate);
        count("onum", sums_.onum);
        count("inum", sums_.inum);
        count("rtt", sums_.rtt);
        count("loss", sums_.loss);
        count("pen recv", sums_.pen_recv);
        count("pen send", sums_.pen_send);
    }
    sums_.audio_in_level.fetch_add(speechInputLevel());
    sums_.audio_out_level.fetch_add(speechOutputLevel());
    // fetch_add returns the count before this report, hence the + 1. With 10 reports per record,
    // the tenth call reads 9, reaches 10 and goes on to close the record; the nine before it
    // return here.
    if (sums_.reports.fetch_add(1) + 1 < kReportsPerRecord) return;
    Info("on_state_info: net_state=%s", json);
    closeStateRecord();
}

// Turns the sums of one period into a single tracking record and clears them for the next.
// on_state_info calls it after kReportsPerRecord reports, the number the averages are divided by.
void WBZoneFrame::closeStateRecord() {
    const int64_t n = kReportsPerRecord;
    TrackMarkState record;
    // The whole-number averages are cut while the two rates below are rounded: a sum of 9 over 2
    // reports gives 4 here but 5 for a rate.
    record.loss = int(sums_.loss.load() / n);
    record.rtt = int(sums_.rtt.load() / n);
    record.audio_in_level = int(sums_.audio_in_level.load() / n);
    record.audio_out_level = int(sums_.audio_out_level.load() / n);
    record.audio_in_rate = int(std::lround(sums_.audio_in_rate.load() / double(n)));
    record.audio_out_rate = int(std::lround(sums_.audio_out_rate.load() / double(n)));
    // The video channel's send rate fills "video_in_rate", its receive rate "video_out_rate".
    record.video_in_rate = int(sums_.video_send_rate.load());
    // Both video rates are the latest values stored by on_vch_stats, not averages over the period.
    record.video_out_rate = int(sums_.video_receive_rate.load());
    // The pen figures are totals for the period and are deliberately not divided by the number of
    // reports.
    record.pen_in_num = int(sums_.pen_recv.load());
    record.pen_out_num = int(sums_.pen_send.load());
    // Without a metric source the three system figures keep the values a new record starts with.
    if (system_metric_) {
        record.cpu = system_metric_->GetCurrentCpuUsage();
        record.app_cpu = system_metric_->GetCurrentProcCpuUsage();
        record.memory = system_metric_->GetCurrentMemoryLoad();
    }
    record.aec = 1;
    record.jitter_ms = firstPlayerJitterMs();
    Base::WifiInfo wifi;
    // Counts as wireless only if the query succeeds and names a network. Otherwise the type is 6
    // instead of 5 and the signal 0, so a failed query looks the same as a connection without
    // wireless.
    const bool on_wifi = Base::SystemInfo::GetConnectedWifiInfo(&wifi) == 0 && !wifi.ssid.empty();
    record.net_type = on_wifi ? 5 : 6;
    record.wifi_signal = on_wifi ? wifi.signal : 0;
    record.curr_audio_in_dev = currentDevice(kEndpointDevFlowCapture);
    record.curr_audio_out_dev = currentDevice(kEndpointDevFlowRender);
    record.curr_video_dev = currentCameraName();
    record.earphone_state = headset_ ? 1 : 0;
    record.ping_rtt = 0;
    track(kTrackStepStateReport, 0, &record);
    Info("on_state_info: all_state={\"loss\":%d, \"rtt\":%d, \"audio_in_level\":%d, \"audio_out_level\":%d, "
         "\"audio_in_rate\":%d, \"audio_out_rate\":%d, \"current_video_in_rate\":%d, \"current_video_out_rate\":%d, "
         "\"onum\":%" PRIu64 ", \"inum\":%" PRIu64 ", \"pen_in_num\":%d, \"pen_out_num\":%d, \"audio_sent_bytes\":%" PRIu64
         ", \"audio_received_bytes\":%" PRIu64 ", \"cpu\":%d, \"app_cpu\":%d, \"memory\":%d, \"jitter_ms\":%d, "
         "\"net_type\":%d}",
         record.loss, record.rtt, record.audio_in_level, record.audio_out_level, record.audio_in_rate,
         record.audio_out_rate, record.video_in_rate, record.video_out_rate, sums_.onum.load(), sums_.inum.load(),
         record.pen_in_num, record.pen_out_num, sums_.audio_sent_bytes.load(), sums_.audio_received_bytes.load(),
         record.cpu, record.app_cpu, record.memory, record.jitter_ms, record.net_type);
    // Must stay after the log line, which reads the packet counts and byte totals straight from
    // the sums. Clearing also sets the report counter back, so the next period starts from zero.
    sums_.reset();
}

// ---- the video channel

void WBZoneFrame::on_vch_notify(uint16_t code, uint8_t pic, uint32_t value) {
    Info("on_vch_notify: type=%d, val=%u, pic=%u", int(code), value, unsigned(pic));
    IWBZoneEvent* event = event_;
    switch (code) {
        case VCH_EVT_CONNECT: {
            const bool connected = value == 0;
            // Stored before inRoom is tested below; on_connect_result does the reverse, so a room
            // connecting at the same moment cannot leave both sides waiting for the other to
            // publish.
            vch_connected_.store(connected);
            // True only for a failure within an outage that VCH_EVT_LOST began. A failure of the
            // very first connect is reported but not retried here.
            const bool retrying = !connected && vch_reconnecting_.load();
            if (retrying) ++vch_failed_cycles_;
            // While the video server stays away every cycle fails: the outage's first failure is reported,
            // the later ones are only logged (above), or the class would get a notice and a tracking report
            // per cycle.
            const bool report = !retrying || vch_failed_cycles_ == 1;
            if (report) track(kTrackStepVideoChannel, connected ? 0 : 1, &track_header_);
            if (connected) {
                vch_reconnecting_.store(false);
                vch_failed_cycles_ = 0;
            }
            // A connect again after a loss publishes what is on stage and what else was published, as the
            // first one did.
            if (connected && inRoom()) {
                uint32_t bits = 0;
                {
                    // The bits are copied under the lock and published after it is released, so
                    // users_mutex_ is not held during calls to the video channel.
                    std::lock_guard<std::mutex> lock(users_mutex_);
                    bits = local_user_.state_bits;
                }
                publishLocalStage(bits);
            }
            if (event && report) event->on_vch_connect_notify(int(value));
            // A connect after a loss that failed too is tried again, each time after a longer wait: the class
            // goes on without video only while the video server cannot be reached.
            if (retrying) reconnectVideoChannel();
            return;
        }
        case VCH_EVT_LOST:
            // The session has reset itself: nothing is published any more, and it connects only when asked.
            vch_connected_.store(false);
            track(kTrackStepVideoChannelLost, 1);
            if (event) event->on_vch_error_notify(1);
            // A new outage starts counting from zero, so its first failed reconnect is reported
            // again. The flag below is set before the reconnect begins, because a result arriving
            // at once must already be recognised as part of the outage.
            vch_failed_cycles_ = 0;
            vch_reconnecting_.store(true);
            reconnectVideoChannel();
            return;
        case VCH_EVT_REMOTE_START:
            if (event) event->on_vch_start_play(pic, value);
            return;
        case VCH_EVT_REMOTE_STOP:
            if (event) event->on_vch_stop_play(pic, value);
            return;
        case VCH_EVT_DISCONNECT:
            if (event) event->on_vch_disconnect_notify();
            // Cleared only after the listener has been told that the video channel is gone, so the
            // leave counts as under way until then.
            leaving_.store(false);
            return;
        case VCH_EVT_PUBLISH:
            if (event) event->on_vch_start_record(pic, int(value));
            return;
        case VCH_EVT_RELEASE:
            if (event) event->on_vch_stop_record(pic);
            return;
        case VCH_EVT_KEY_FRAME:
            // The camera recorder (picture 0) or the screen recorder (picture 1) sends a key picture next.
            if (VideoRecorder* recorder = recorderOf(pic)) recorder->OnFir();
            return;
        default:
            return;
    }
}

void WBZoneFrame::on_vch_adjust(uint8_t pic, uint32_t rate, int value) {
    // The recorders of pictures 0 and 1 take the suggestion, never below the configured average rate.
    VideoRecorder* recorder = recorderOf(pic);
    // Pictures without a recorder have nothing to adjust, and the suggestion is ignored.
    if (!recorder) return;
    const int32_t average = config_ ? config_->video_average_rate : 0;
    // The configured rate is in thousands, the suggested one in units: a setting of 500 makes a
    // floor of 500000, so a suggestion of 300000 is raised to 500000 and one of 800000 is kept.
    // The product is computed in 64 bits and capped to 32 below, so a very large setting cannot
    // wrap to a small rate.
    const uint64_t floor_rate = average > 0 ? static_cast<uint64_t>(average) * 1000 : 0;
    recorder->AdjustBandwidth(static_cast<unsigned int>(std::min<uint64_t>(std::max<uint64_t>(rate, floor_rate),
                                                                            UINT32_MAX)),
                              value);
}

void WBZoneFrame::on_vch_stats(uint32_t sent_rate, uint32_t received_rate) {
    // Replaced, not added up: closeStateRecord puts the newest pair into its record, and the
    // listener gets every pair as it arrives.
    sums_.video_send_rate.store(sent_rate);
    sums_.video_receive_rate.store(received_rate);
    if (event_) event_->on_vch_state(sent_rate, received_rate);
}

}  // namespace Parlo
