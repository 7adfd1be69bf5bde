#pragma once
// Records, values and limits shared by the voice engine's callers and its parts.
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

// Every device runs at one rate: 10 ms blocks of 48 kHz, mono from the microphone, stereo to the speaker.
constexpr int kDeviceRateHz = 48000;
constexpr int kDeviceFramesPer10Ms = kDeviceRateHz / 100;
constexpr int kCaptureChannels = 1;
constexpr int kPlayoutChannels = 2;

// Device names and ids are copied into callers' buffers of this size (terminator included).
constexpr size_t kDeviceNameCapacity = 128;

// Codes of VoiceEngineObserver::CallbackOnError.
constexpr int kVoicePlayoutError = 10019;
constexpr int kVoiceRecordingError = 10020;

// Trace levels; a trace filter is a mask of them.
enum TraceLevel : unsigned {
    kTraceNone = 0x0000,
    kTraceStateInfo = 0x0001,
    kTraceWarning = 0x0002,
    kTraceError = 0x0004,
    kTraceCritical = 0x0008,
    kTraceApiCall = 0x0010,
    kTraceDebug = 0x0800,
    kTraceInfo = 0x1000,
    kTraceAll = 0xffff
};

// Processing modes as numbers (callers pass their configured numbers through).
// Noise suppression: 0 unchanged, 1 default (moderate), 2 conference (high), 3 low, 4 moderate, 5 high,
// 6 very high.
// Gain control: 0 unchanged, 1 default (adaptive digital), 2 adaptive analog (drives the microphone
// volume), 3 adaptive digital, 4 fixed digital.
// Echo control: 0 unchanged, 1 default (full canceller), 2 conference (full canceller, high suppression),
// 3 full canceller, 4 mobile canceller.
// Voice detection: 0 conventional (least aggressive) .. 3 most aggressive.
constexpr int kModeUnchanged = 0;

enum FileFormat { kFileFormatWavFile = 1 };

enum StereoChannel { kStereoLeft = 0, kStereoRight = 1, kStereoBoth = 2 };

// One entry of the codec list.
struct CodecInst {
    int pltype = -1;
    char plname[32] = {};
    int plfreq = 0;
    int pacsize = 0;  // samples per packet
    size_t channels = 1;
    int rate = 0;  // bit/s
};

// Receive statistics of one channel. Rates are fractions of 16384 (Q14) over the time since the previous
// query; sizes and times are milliseconds.
struct NetworkStatistics {
    uint16_t current_buffer_size_ms = 0;
    uint16_t preferred_buffer_size_ms = 0;
    bool jitter_peaks_found = false;
    uint16_t current_packet_loss_rate = 0;
    uint16_t current_discard_rate = 0;
    uint16_t current_expand_rate = 0;
    uint16_t current_speech_expand_rate = 0;
    uint16_t current_preemptive_rate = 0;
    uint16_t current_accelerate_rate = 0;
    uint16_t current_secondary_decoded_rate = 0;
    int32_t clock_drift_ppm = 0;
    int32_t mean_waiting_time_ms = 0;
    int32_t median_waiting_time_ms = 0;
    int32_t min_waiting_time_ms = 0;
    int32_t max_waiting_time_ms = 0;
    uint64_t added_samples = 0;
};

}  // namespace Voice
}  // namespace Parlo
