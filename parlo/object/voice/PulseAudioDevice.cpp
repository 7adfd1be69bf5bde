/*
 * Connects to a PulseAudio server and moves audio between it and the engine's sink. Init brings up
 * the connection, reads the device tables and starts three threads: one per stream, idle until a
 * start call sets wanted, and a notifier that turns server events into observer calls. Requests to
 * the server run under the main loop's lock, while device names, tables and event counters are
 * under mutex_. The main loop's thread takes mutex_ while it holds the loop lock, so code here
 * must let go of mutex_ before it locks the loop.
 */
#include "PulseAudioDevice.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <chrono>
#include <cstring>

#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
constexpr char kClientName[] = "Skyvane";
constexpr unsigned kMaxVolume = 255;
constexpr size_t kCaptureBytes = kDeviceFramesPer10Ms * kCaptureChannels * sizeof(int16_t);
constexpr size_t kPlayoutBytes = kDeviceFramesPer10Ms * kPlayoutChannels * sizeof(int16_t);

// A steady clock, so that capture times do not jump when the system time is set.
int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One asynchronous request of the main loop, waited for by the calling thread with the loop locked.
struct Request {
    pa_threaded_mainloop* loop;
    bool done = false;
    // Starts false, so a request that was never sent or got no answer reads as failed.
    bool ok = false;
    std::vector<AudioDevice::Entry>* entries = nullptr;
    std::string default_sink, default_source;
    pa_cvolume volume{};
};

// The loop must be locked by the caller; the library's wait releases that lock while it sleeps,
// which lets the callbacks run. The state is checked again after each wake because a signal may
// belong to something else. Staying until the operation ends also matters because the Request
// lives on the caller's stack. A null operation leaves the Request at its defaults.
void wait(pa_threaded_mainloop* loop, pa_operation* op) {
    if (!op) return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop);
    pa_operation_unref(op);
}

// Runs once per sink, then once more with eol set and no info, which ends the list.
void sinkInfo(pa_context*, const pa_sink_info* i, int eol, void* ud) {
    auto* r = static_cast<Request*>(ud);
    if (eol) {
        r->done = true;
        pa_threaded_mainloop_signal(r->loop, 0);
        return;
    }
    // The description is the name shown, the PulseAudio name is the id; a sink without a
    // description shows its id.
    if (i && i->name) r->entries->push_back({i->description ? i->description : i->name, i->name});
}

void sourceInfo(pa_context*, const pa_source_info* i, int eol, void* ud) {
    auto* r = static_cast<Request*>(ud);
    if (eol) {
        r->done = true;
        pa_threaded_mainloop_signal(r->loop, 0);
        return;
    }
    if (i && i->name) r->entries->push_back({i->description ? i->description : i->name, i->name});
}

void serverInfo(pa_context*, const pa_server_info* i, void* ud) {
    auto* r = static_cast<Request*>(ud);
    if (i) {
        r->default_sink = i->default_sink_name ? i->default_sink_name : "";
        r->default_source = i->default_source_name ? i->default_source_name : "";
        r->ok = true;
    }
    r->done = true;
    pa_threaded_mainloop_signal(r->loop, 0);
}

// A query by name brings the info first and an end call after it. The end call leaves ok alone, so
// ok tells whether a device was found. The volume is copied since the info is valid only during
// the callback.
void sinkVolume(pa_context*, const pa_sink_info* i, int eol, void* ud) {
    auto* r = static_cast<Request*>(ud);
    if (!eol && i) {
        r->volume = i->volume;
        r->ok = true;
    }
    pa_threaded_mainloop_signal(r->loop, 0);
}

void sourceVolume(pa_context*, const pa_source_info* i, int eol, void* ud) {
    auto* r = static_cast<Request*>(ud);
    if (!eol && i) {
        r->volume = i->volume;
        r->ok = true;
    }
    pa_threaded_mainloop_signal(r->loop, 0);
}

void success(pa_context*, int ok, void* ud) {
    auto* r = static_cast<Request*>(ud);
    r->ok = ok != 0;
    r->done = true;
    pa_threaded_mainloop_signal(r->loop, 0);
}

// Scales PulseAudio's volume to 0..255, rounding to the nearest step: 32768, half of
// PA_VOLUME_NORM, gives 128. Volumes amplified above the norm read as 255.
unsigned toEngineVolume(pa_volume_t v) {
    uint64_t x = static_cast<uint64_t>(v) * kMaxVolume + PA_VOLUME_NORM / 2;
    return static_cast<unsigned>(std::min<uint64_t>(kMaxVolume, x / PA_VOLUME_NORM));
}
}  // namespace

PulseAudioDevice::PulseAudioDevice() = default;
PulseAudioDevice::~PulseAudioDevice() { Terminate(); }

// Wakes Init while it waits for the connection, and also a request in wait() when the connection
// changes state.
void PulseAudioDevice::ContextState(pa_context*, void* self) {
    auto* d = static_cast<PulseAudioDevice*>(self);
    pa_threaded_mainloop_signal(d->mainloop_, 0);
}

void PulseAudioDevice::ContextEvent(pa_context*, int /*type*/, uint32_t /*index*/, void* self) {
    // On the main loop's thread, where no request can be waited for: the notifier thread looks.
    static_cast<PulseAudioDevice*>(self)->OnServerEvent();
}

// The counter acts as a version of the server's state, against which the tables are dated. The
// flag folds a burst of events into one refresh by the notifier.
void PulseAudioDevice::OnServerEvent() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++events_seen_;
    events_pending_ = true;
    wake_.notify_all();
}

int PulseAudioDevice::Init(AudioDeviceSink* sink, AudioDeviceObserver* observer) {
    if (running_) return 0;
    sink_ = sink;
    observer_ = observer;
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) return -1;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), kClientName);
    if (!context_) return -1;
    pa_context_set_state_callback(context_, &PulseAudioDevice::ContextState, this);
    // With NOAUTOSPAWN a missing server is an error here and does not get one started.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        VoiceTrace::Add(kTraceError, "PulseAudio: cannot connect: %s", pa_strerror(pa_context_errno(context_)));
        return -1;
    }
    // Locked before the thread starts, so the state can be checked and waited for with no gap in
    // which a signal would be lost.
    pa_threaded_mainloop_lock(mainloop_);
    if (pa_threaded_mainloop_start(mainloop_) < 0) {
        pa_threaded_mainloop_unlock(mainloop_);
        return -1;
    }
    pa_context_state_t state;
    for (;;) {
        state = pa_context_get_state(context_);
        // Also leaves on a failed or terminated connection, which would otherwise be waited for
        // without end.
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
        pa_threaded_mainloop_wait(mainloop_);
    }
    if (state != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(mainloop_);
        VoiceTrace::Add(kTraceError, "PulseAudio: no server: %s", pa_strerror(pa_context_errno(context_)));
        return -1;
    }
    // The lambda has the library's exact callback type; ContextEvent takes a plain int because the
    // header does not include the PulseAudio headers.
    pa_context_set_subscribe_callback(
        context_,
        [](pa_context* c, pa_subscription_event_type_t t, uint32_t idx, void* ud) {
            ContextEvent(c, static_cast<int>(t), idx, ud);
        },
        this);
    // Subscribing comes before the first tables are read, so a change in between shows up as an
    // event.
    pa_operation* op = pa_context_subscribe(
        context_, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                      PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    if (op) pa_operation_unref(op);
    pa_threaded_mainloop_unlock(mainloop_);

    uint64_t seen;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken before the read: if seen is 3 and an event arrives meanwhile, events_seen_ is 4,
        // the tables count as outdated and the notifier reads them again.
        seen = events_seen_;
    }
    Snapshot first;
    const bool read = Refresh(&first);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        known_ = first;
        known_valid_ = read;
        known_events_ = seen;
        stop_ = false;
        // An event that came in while the first tables were read is looked at by the notifier.
        events_pending_ = events_seen_ != seen;
    }
    running_ = true;
    // The threads start after the tables and stop_ are set, since their loops depend on both from
    // the first pass.
    notifier_ = std::thread([this] { NotifyLoop(); });
    capture_.thread = std::thread([this] { CaptureLoop(); });
    playout_.thread = std::thread([this] { PlayoutLoop(); });
    return 0;
}

// Joins the threads before the loop and context go, because the notifier may still be in Refresh.
// The part after the join also runs when Init gave up halfway, and clearing the pointers makes a
// second call harmless.
void PulseAudioDevice::Terminate() {
    if (running_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex, so a thread between testing its condition and going to sleep
            // cannot miss it.
            stop_ = true;
            known_valid_ = false;
        }
        wake_.notify_all();
        // The stream loops test wanted after each block and not stop_, so this is what gets them
        // out of a running stream.
        capture_.wanted = playout_.wanted = false;
        notifier_.join();
        capture_.thread.join();
        playout_.thread.join();
        running_ = false;
    }
    recording_ = playing_ = false;
    // Once the loop's thread has ended, the context can be taken down without the lock.
    if (mainloop_) pa_threaded_mainloop_stop(mainloop_);
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (mainloop_) {
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
}

// Reads all tables in one locked pass and must be called without mutex_. If the context is not
// ready it returns false and leaves empty tables in out; without a context out is untouched.
bool PulseAudioDevice::Refresh(Snapshot* out) {
    if (!mainloop_ || !context_) return false;
    Snapshot s;
    pa_threaded_mainloop_lock(mainloop_);
    bool ok = pa_context_get_state(context_) == PA_CONTEXT_READY;
    if (ok) {
        Request sinks{mainloop_};
        sinks.entries = &s.sinks;
        wait(mainloop_, pa_context_get_sink_info_list(context_, sinkInfo, &sinks));
        Request sources{mainloop_};
        sources.entries = &s.sources;
        wait(mainloop_, pa_context_get_source_info_list(context_, sourceInfo, &sources));
        Request server{mainloop_};
        wait(mainloop_, pa_context_get_server_info(context_, serverInfo, &server));
        s.default_sink = server.default_sink;
        s.default_source = server.default_source;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    // A default the server names but has no device for (it is going away) counts as none.
    auto present = [](const std::vector<Entry>& v, const std::string& id) {
        for (const Entry& e : v)
            if (e.id == id) return true;
        return false;
    };
    if (!present(s.sinks, s.default_sink)) s.default_sink.clear();
    if (!present(s.sources, s.default_source)) s.default_source.clear();
    *out = std::move(s);
    return ok;
}

std::vector<AudioDevice::Entry> PulseAudioDevice::Devices(DeviceFlow flow, std::string* default_id) {
    Snapshot s;
    bool current = false;
    {
        // The notifier's tables answer while no server event came in after they were read.
        std::lock_guard<std::mutex> lock(mutex_);
        if (known_valid_ && known_events_ == events_seen_) {
            s = known_;
            current = true;
        }
    }
    // The fresh tables are not stored in known_: the notifier finds changes by comparing with
    // known_, and would then miss this one. If the read fails the caller gets an empty list.
    if (!current) Refresh(&s);
    if (default_id) *default_id = flow == kFlowCapture ? s.default_source : s.default_sink;
    return flow == kFlowCapture ? s.sources : s.sinks;
}

int PulseAudioDevice::SetDevice(DeviceFlow flow, int index) {
    auto list = DeviceList(flow);
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    Flow& f = flow == kFlowCapture ? capture_ : playout_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept by id and not by index, since positions shift when devices come and go.
        f.device = list[static_cast<size_t>(index)].id;
    }
    // Raised after the name is stored; the stream loops clear the flag before they read the name,
    // so a change at any moment leads to a stream on the new device.
    f.reopen = true;
    wake_.notify_all();
    return 0;
}

std::string PulseAudioDevice::DeviceFor(DeviceFlow flow) {
    std::lock_guard<std::mutex> lock(mutex_);
    return flow == kFlowCapture ? capture_.device : playout_.device;
}

// Checks that some device exists and returns without waiting for the stream to open. Later
// failures reach the engine through OnDeviceError.
int PulseAudioDevice::StartRecording() {
    if (!running_) return -1;
    std::string default_id;
    if (Devices(kFlowCapture, &default_id).empty()) {
        VoiceTrace::Add(kTraceError, "PulseAudio: no capture device");
        return -1;
    }
    recording_ = true;
    capture_.wanted = true;
    wake_.notify_all();
    return 0;
}

// Does not wait for the thread, which leaves its stream after the block in hand.
int PulseAudioDevice::StopRecording() {
    recording_ = false;
    capture_.wanted = false;
    wake_.notify_all();
    return 0;
}

int PulseAudioDevice::StartPlayout() {
    if (!running_) return -1;
    std::string default_id;
    if (Devices(kFlowPlayout, &default_id).empty()) {
        VoiceTrace::Add(kTraceError, "PulseAudio: no playout device");
        return -1;
    }
    playing_ = true;
    playout_.wanted = true;
    wake_.notify_all();
    return 0;
}

int PulseAudioDevice::StopPlayout() {
    playing_ = false;
    playout_.wanted = false;
    wake_.notify_all();
    return 0;
}

// Adds the last latency each stream measured before dividing, so 10500 and 40000 microseconds give
// 50 ms.
int PulseAudioDevice::DelayMs() const {
    return static_cast<int>((capture_.latency_us.load() + playout_.latency_us.load()) / 1000);
}

// Pauses for the whole time unless the device is shutting down, and returns false then. Other
// wake-ups on the shared condition do not shorten it, as the test looks at stop_ alone.
bool PulseAudioDevice::Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
    return !stop_;
}

// The outer loop makes one attempt at a stream per pass, the inner one reads blocks until stopped,
// switched or broken. A failure is reported when failed goes from false to true, and only a block
// that was read resets it: three failed tries in a row give one report and add 3 to failed_tries.
// Stopping and starting does not reset it.
void PulseAudioDevice::CaptureLoop() {
    int16_t block[kDeviceFramesPer10Ms * kCaptureChannels];
    bool failed = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || capture_.wanted; });
            if (stop_) return;
        }
        capture_.reopen = false;
        std::string device = DeviceFor(kFlowCapture);
        pa_sample_spec spec{PA_SAMPLE_S16LE, kDeviceRateHz, kCaptureChannels};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
        // Asks for fragments of one block, so that reads return about every 10 ms; the fields set
        // to -1 are left to the server.
        attr.fragsize = static_cast<uint32_t>(kCaptureBytes);
        int err = 0;
        pa_simple* s = pa_simple_new(nullptr, kClientName, PA_STREAM_RECORD, device.empty() ? nullptr : device.c_str(),
                                     "voice capture", &spec, nullptr, &attr, &err);
        bool read_any = false;
        if (s) {
            while (capture_.wanted && !capture_.reopen) {
                if (pa_simple_read(s, block, kCaptureBytes, &err) < 0) break;
                read_any = true;
                failed = false;
                pa_usec_t latency = pa_simple_get_latency(s, nullptr);
                // An unknown latency counts as 0.
                capture_.latency_us = static_cast<int64_t>(latency == static_cast<pa_usec_t>(-1) ? 0 : latency);
                sink_->OnCapturedAudio(block, nowUs());
            }
            pa_simple_free(s);
        }
        // A stop or a device switch is no failure and goes back at once. If the stream could not
        // even be opened, a pending switch still takes the pause below, which keeps the retries
        // from spinning.
        if (!capture_.wanted || (s && capture_.reopen)) continue;
        if (!failed) {
            failed = true;
            VoiceTrace::Add(kTraceError, "PulseAudio: capture failed: %s", pa_strerror(err));
            sink_->OnDeviceError(kVoiceRecordingError);
        }
        capture_.failed_tries++;
        (void)read_any;
        if (!Sleep(kReopenIntervalMs)) return;
    }
}

// Same shape as CaptureLoop, with the audio pulled from the sink: the write blocks while the
// server's buffer is full, and that sets the pace of OnPlayoutNeeded.
void PulseAudioDevice::PlayoutLoop() {
    int16_t block[kDeviceFramesPer10Ms * kPlayoutChannels];
    bool failed = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || playout_.wanted; });
            if (stop_) return;
        }
        playout_.reopen = false;
        std::string device = DeviceFor(kFlowPlayout);
        pa_sample_spec spec{PA_SAMPLE_S16LE, kDeviceRateHz, kPlayoutChannels};
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        // 40 ms over 10 ms blocks makes a target of four blocks queued at the server; a larger one
        // would resist gaps better but add delay.
        attr.tlength = static_cast<uint32_t>(kPlayoutBytes * kPlayoutBufferMs / 10);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(kPlayoutBytes);
        attr.fragsize = static_cast<uint32_t>(-1);
        int err = 0;
        pa_simple* s = pa_simple_new(nullptr, kClientName, PA_STREAM_PLAYBACK, device.empty() ? nullptr : device.c_str(),
                                     "voice playout", &spec, nullptr, &attr, &err);
        if (s) {
            while (playout_.wanted && !playout_.reopen) {
                // The sink has to fill the whole block, since it is not cleared between rounds.
                sink_->OnPlayoutNeeded(block);
                if (pa_simple_write(s, block, kPlayoutBytes, &err) < 0) break;
                failed = false;
                pa_usec_t latency = pa_simple_get_latency(s, nullptr);
                playout_.latency_us = static_cast<int64_t>(latency == static_cast<pa_usec_t>(-1) ? 0 : latency);
            }
            // Freed without draining, so audio still queued at the server is not played out.
            pa_simple_free(s);
        }
        if (!playout_.wanted || (s && playout_.reopen)) continue;
        if (!failed) {
            failed = true;
            VoiceTrace::Add(kTraceError, "PulseAudio: playout failed: %s", pa_strerror(err));
            sink_->OnDeviceError(kVoicePlayoutError);
        }
        playout_.failed_tries++;
        if (!Sleep(kReopenIntervalMs)) return;
    }
}

// Waits for server events, reads the tables anew and tells the observer what differs from the last
// ones.
void PulseAudioDevice::NotifyLoop() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || events_pending_; });
            if (stop_) return;
            // Cleared before the read, so an event that arrives during it sets the flag again and
            // causes another round.
            events_pending_ = false;
            seen = events_seen_;
        }
        Snapshot now;
        // After a failed read the old tables stay as the base for the next comparison, and Devices
        // asks the server itself because the counters differ.
        if (!Refresh(&now)) continue;
        Snapshot before;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            before = known_;
            // Stored before the observer is called and with the mutex released after, so an
            // observer that asks for devices finds the new tables and does not deadlock.
            known_ = now;
            known_valid_ = true;
            known_events_ = seen;
        }
        if (!observer_) continue;
        // Compares ids, so a device whose description alone changed is not reported.
        auto has = [](const std::vector<Entry>& v, const Entry& e) {
            for (const Entry& x : v)
                if (x.id == e.id) return true;
            return false;
        };
        auto nameOf = [](const std::vector<Entry>& v, const std::string& id) {
            for (const Entry& x : v)
                if (x.id == id) return x.name;
            return std::string();
        };
        // If the old list held A and B and the new one holds B and C, C is reported as added and
        // then A as removed.
        for (const auto* lists : {&now.sinks, &now.sources}) {
            const auto& old = lists == &now.sinks ? before.sinks : before.sources;
            for (const Entry& e : *lists)
                if (!has(old, e)) observer_->OnDeviceAdded(e.name.c_str());
            for (const Entry& e : old)
                if (!has(*lists, e)) observer_->OnDeviceRemoved(e.name.c_str());
        }
        // Comes after the added devices, so a new default is already known to the observer. When
        // no default is left the name passed is empty.
        if (now.default_sink != before.default_sink)
            observer_->OnDefaultDeviceChanged(nameOf(now.sinks, now.default_sink).c_str(), kFlowPlayout, 0);
        if (now.default_source != before.default_source)
            observer_->OnDefaultDeviceChanged(nameOf(now.sources, now.default_source).c_str(), kFlowCapture, 0);
    }
}

int PulseAudioDevice::GetVolume(DeviceFlow flow, unsigned& volume) {
    if (!running_) return -1;
    std::string name = DeviceFor(flow);
    // The server resolves these special names to its current default, which is what an empty
    // device stands for.
    if (name.empty()) name = flow == kFlowCapture ? "@DEFAULT_SOURCE@" : "@DEFAULT_SINK@";
    Request r{mainloop_};
    pa_threaded_mainloop_lock(mainloop_);
    if (flow == kFlowCapture)
        wait(mainloop_, pa_context_get_source_info_by_name(context_, name.c_str(), sourceVolume, &r));
    else
        wait(mainloop_, pa_context_get_sink_info_by_name(context_, name.c_str(), sinkVolume, &r));
    pa_threaded_mainloop_unlock(mainloop_);
    if (!r.ok || r.volume.channels == 0) return -1;
    // Channels may differ in level; their average is reported.
    volume = toEngineVolume(pa_cvolume_avg(&r.volume));
    return 0;
}

// Reads the device's info first because the new volume needs its channel count, then sets all
// channels to one level, which evens out any balance. If the device is not found, set.ok stays
// false and the result is -1.
int PulseAudioDevice::SetVolume(DeviceFlow flow, unsigned volume) {
    if (!running_ || volume > kMaxVolume) return -1;
    std::string name = DeviceFor(flow);
    if (name.empty()) name = flow == kFlowCapture ? "@DEFAULT_SOURCE@" : "@DEFAULT_SINK@";
    Request info{mainloop_};
    pa_threaded_mainloop_lock(mainloop_);
    if (flow == kFlowCapture)
        wait(mainloop_, pa_context_get_source_info_by_name(context_, name.c_str(), sourceVolume, &info));
    else
        wait(mainloop_, pa_context_get_sink_info_by_name(context_, name.c_str(), sinkVolume, &info));
    Request set{mainloop_};
    if (info.ok && info.volume.channels > 0) {
        pa_cvolume v;
        // 255 gives exactly PA_VOLUME_NORM, so nothing is amplified. 128 gives 32896, which
        // toEngineVolume turns back into 128.
        pa_cvolume_set(&v, info.volume.channels,
                       static_cast<pa_volume_t>(static_cast<uint64_t>(volume) * PA_VOLUME_NORM / kMaxVolume));
        if (flow == kFlowCapture)
            wait(mainloop_, pa_context_set_source_volume_by_name(context_, name.c_str(), &v, success, &set));
        else
            wait(mainloop_, pa_context_set_sink_volume_by_name(context_, name.c_str(), &v, success, &set));
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return set.ok ? 0 : -1;
}

int PulseAudioDevice::MicVolume(unsigned& volume) { return GetVolume(kFlowCapture, volume); }
int PulseAudioDevice::SetMicVolume(unsigned volume) { return SetVolume(kFlowCapture, volume); }
int PulseAudioDevice::SpeakerVolume(unsigned& volume) { return GetVolume(kFlowPlayout, volume); }
int PulseAudioDevice::SetSpeakerVolume(unsigned volume) { return SetVolume(kFlowPlayout, volume); }

}  // namespace Voice
}  // namespace Parlo
