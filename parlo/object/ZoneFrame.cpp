/*
 * Creates the single facade object, brings its services up and down in a fixed order, and routes
 * the C callbacks of the room client and the video channel to its methods. The expected order is
 * create_zone_frame, init, use, destroy, then destroy_zone_frame. Small helpers for tracking,
 * voice-engine logging, publish scope and report sums complete it.
 */
#include "ZoneFrame.h"

#include <cstring>
#include <string>

#include "Base/SystemMetric.h"
#include "CTrack.h"
// The C interface's event records end in flexible arrays, which C++ only knows as an extension.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_vch.h"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

// Null outside create and destroy; the room callbacks below find the facade through it and drop
// their event when it is null.
WBZoneFrame* zone_frame = nullptr;

IZoneFrame* create_zone_frame() {
    if (!zone_frame) zone_frame = new WBZoneFrame();
    return zone_frame;
}

// The destructor is defaulted, so deleting does not shut the clients down: destroy() has to run
// first.
void destroy_zone_frame() {
    delete zone_frame;
    zone_frame = nullptr;
}

// A fixed 4, whatever the machine has.
int GetNumberOfProcessors() { return WBZoneFrame::kProcessorCount; }

namespace {

// The clients' callbacks have no context of their own (the room client) or carry the facade as owner
// (the video channel); either way they reach the one facade.
void zoneNotify(int code, uint32_t arg, const void* record) {
    if (zone_frame) zone_frame->on_notify(code, arg, record);
}

void zoneStateInfo(const char* json) {
    if (zone_frame) zone_frame->on_state_info(json);
}

void zoneAudio(int channel, const uint8_t* data, uint32_t len) {
    if (zone_frame) zone_frame->on_audio_data(channel, data, len);
}

// The owner is the facade pointer that init hands to api_vch_init.
void vchNotify(void* owner, uint16_t code, uint8_t pic, uint32_t value) {
    if (owner) static_cast<WBZoneFrame*>(owner)->on_vch_notify(code, pic, value);
}

void vchAdjust(void* owner, uint8_t pic, uint32_t rate, int value) {
    if (owner) static_cast<WBZoneFrame*>(owner)->on_vch_adjust(pic, rate, value);
}

void vchStats(void* owner, uint32_t sent_per_ms, uint32_t received_per_ms, uint32_t, uint32_t) {
    if (owner) static_cast<WBZoneFrame*>(owner)->on_vch_stats(sent_per_ms, received_per_ms);
}

}  // namespace

WBZoneFrame::WBZoneFrame() = default;

WBZoneFrame::~WBZoneFrame() = default;

// Returns 0 on success and -1 when already initialised or when a client fails to start. The event
// receivers are stored before the clients start, since notifications can arrive from other threads
// from then on.
int WBZoneFrame::init(IWBZoneEvent* event, void (*log)(SdkLogLevel level, const char* text), IEndpointDevEventCB* dev,
                      ZoneFrameEnv env, ICurrentDevEventCB* cur, std::string track_url) {
    if (initialised_.load()) return -1;
    set_log_func(log);
    event_ = event;
    env_ = env;
    dev_event_ = dev;
    cur_event_ = cur;
    Info("init: start");

    CTrack& tracker = CTrack::GetInstance();
    // Environment and address are set first, so the tracker has both when it starts.
    tracker.SetEnv(env);
    tracker.SetUrl(track_url);
    tracker.Start();

    config_ = std::make_shared<ServerConfig::Config>();
    // The screen and camera devices and the two recorders; the system sampler.
    createVideoObjects();
    system_metric_ = Base::GetSystemMetric();
    status_.store(kStatusNoRoom);

    // A voice engine failure is only logged: init goes on and can still return 0.
    int engine = init_webrtc();
    if (engine != 0) Error("init_webrtc: failed=%d", engine);

    selectFirstCamera();
    if (system_metric_) system_metric_->Start();

    zone_init_param_t zone{};
    // Defaults go in first; the assignments after it override single fields and would be lost if
    // the order were swapped.
    api_zone_param_default(&zone);
    zone.enable_pack = 1;
    zone.pack_level = kPenPackLevel;
    zone.notify = zoneNotify;
    zone.state_info = zoneStateInfo;
    zone.log = sdk_protocol_log_hook;
    zone.audio = zoneAudio;
    // A client that cannot start leaves the facade unusable: init fails and may be tried again, instead of
    // reporting a facade that no room can be entered with.
    int rc = api_zone_init(&zone);
    if (rc != 0) {
        Error("init: api_zone_init failed, ret=%d", rc);
        // Stops what is already running at this point; the video channel has not been started yet.
        if (system_metric_) system_metric_->Stop();
        release_webrtc();
        tracker.Stop();
        return -1;
    }
    rc = api_vch_init(this, vchNotify, sdk_protocol_log_hook, vchAdjust, vchStats);
    if (rc != 0) {
        Error("init: api_vch_init failed, ret=%d", rc);
        api_vch_destroy();
        // Unlike the failure above, the room client is up by now and has to be taken down too.
        api_zone_destroy();
        if (system_metric_) system_metric_->Stop();
        release_webrtc();
        tracker.Stop();
        return -1;
    }
    // Set last, so after a failed attempt the check at the top of init lets another one through.
    initialised_.store(true);
    Info("init: succeed");
    return 0;
}

// Does nothing before a successful init. The room is left first, while both clients are still up
// to carry the leave and its answers.
void WBZoneFrame::destroy() {
    if (!initialised_.load()) return;
    Info("destroy: start");
    leave_room();
    release_webrtc();
    api_vch_destroy();
    api_zone_destroy();
    if (system_metric_) system_metric_->Stop();
    closeVideoDevices();
    CTrack::GetInstance().Stop();
    Info("destroy: succeed");
}

void WBZoneFrame::set_uid(unsigned int uid) {
    {
        // The lock covers only the member record and is released before the tracker is called.
        std::lock_guard<std::mutex> lock(users_mutex_);
        local_user_.uid = uid;
    }
    CTrack::GetInstance().SetUid(uid);
}

void WBZoneFrame::set_user_phone_number(const std::string& phone) {
    phone_number_ = phone;
    CTrack::GetInstance().SetUserPhoneNumber(phone);
}

void WBZoneFrame::set_pen_log_dir(const std::string& dir) { pen_log_dir_ = dir; }

// Warnings keep their level, errors and critical lines both become errors, and every other level
// is logged as info.
void WBZoneFrame::Print(Voice::TraceLevel level, const char* message, int length) {
    if (!message || length < 0) return;
    int sdk_level = kSdkLogInfo;
    if (level == Voice::kTraceWarning)
        sdk_level = kSdkLogWarning;
    else if (level == Voice::kTraceError || level == Voice::kTraceCritical)
        sdk_level = kSdkLogError;
    std::string line = "WEBRTC: ";
    // Copies up to the first zero byte or the given length, whichever comes first: "abc" with
    // length 10 adds three characters, and a text without a terminator is not read past its
    // length.
    line.append(message, strnlen(message, size_t(length)));
    call_log_func(sdk_level, line.c_str());
}

void WBZoneFrame::track(TrackStep step, int code, const TrackMarkHeader* header) {
    CTrack::GetInstance().TrackOrderState(step, TrackCode(code), 0, header);
}

void WBZoneFrame::trackUid(TrackStep step, int code, uint32_t uid) {
    TrackMarkUid header;
    header.uid = uid;
    track(step, code, &header);
}

// The tests run from the highest scope down, so with both the stage and head bits set the result
// is 3, not 1.
uint32_t WBZoneFrame::ScopeFromStateBits(uint32_t state_bits) {
    if (state_bits & UserStateHead) return 3;
    if (state_bits & UserStateGroupStage) return 2;
    if (state_bits & UserStateStage) return 1;
    return 0;
}

// Each store is atomic by itself but the group is not, so a reader on another thread must not
// expect all sums to change together.
void WBZoneFrame::ReportSums::reset() {
    audio_out_rate.store(0);
    audio_in_rate.store(0);
    onum.store(0);
    inum.store(0);
    rtt.store(0);
    loss.store(0);
    pen_recv.store(0);
    pen_send.store(0);
    audio_in_level.store(0);
    audio_out_level.store(0);
    audio_sent_bytes.store(0);
    audio_received_bytes.store(0);
    video_send_rate.store(0);
    video_receive_rate.store(0);
    reports.store(0);
}

}  // namespace Parlo
