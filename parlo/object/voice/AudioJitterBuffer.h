#pragma once
// The jitter buffer of one receive channel: holds received payloads in sequence order, decodes them in
// time for playout, conceals a packet that is missing when its turn comes, adapts its delay to the
// measured arrival jitter, and keeps the statistics NetworkStatistics reports.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "AudioDecoder.h"
#include "AudioResampler.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class RtpPacket;

class AudioJitterBuffer {
public:
    static constexpr size_t kMaxPackets = 100;           // 2 s of 20 ms packets
    static constexpr int kMinTargetMs = 20;
    static constexpr int kMaxTargetMs = 500;
    static constexpr int kMaxExpandMs = 100;             // concealment before going silent and buffering again
    static constexpr size_t kDelayWindow = 100;          // arrivals the jitter estimate looks back on
    static constexpr size_t kWaitingTimeWindow = 100;
    static constexpr int kPeakAboveMedianMs = 80;        // an arrival this much later than usual is a peak
    static constexpr int kAccelerateMarginMs = 40;       // above target + this, 10 ms are dropped

    enum class InsertResult { kInserted, kLate, kDuplicate, kUnknownType, kBadPayload };
    enum class Output { kNormal, kExpand, kSilence };

    AudioJitterBuffer();
    ~AudioJitterBuffer();
    AudioJitterBuffer(const AudioJitterBuffer&) = delete;
    AudioJitterBuffer& operator=(const AudioJitterBuffer&) = delete;

    void Reset();
    InsertResult InsertPacket(const RtpPacket& packet, int64_t arrival_ms);
    // The next 10 ms: 480 samples of 48 kHz mono into `out`.
    Output GetAudio(int16_t* out, int64_t now_ms);
    // Fills the statistics and starts a new measuring period for the rates.
    void GetNetworkStatistics(NetworkStatistics& stats);

    int target_delay_ms() const { return target_ms_; }
    int buffered_ms() const;

private:
    struct Packet {
        uint32_t timestamp = 0;
        int payload_type = 0;
        int duration_48k = 0;  // samples at 48 kHz
        std::vector<uint8_t> payload;
        int64_t arrival_ms = 0;
    };

    int64_t UnwrapSequence(uint16_t seq);
    AudioDecoder* DecoderFor(int payload_type);
    void AppendDecoded(AudioDecoder* decoder, const int16_t* samples, int count);
    void DecodePacket(Packet& p, int64_t now_ms);
    void Conceal(bool speech);
    void UpdateDelay(const Packet& p, uint32_t clock_hz);
    void Accelerate();
    size_t FifoSize() const { return fifo_.size() - fifo_read_; }

    std::map<int64_t, Packet> packets_;
    std::map<int, std::unique_ptr<AudioDecoder>> decoders_;
    AudioResampler resampler_;
    std::vector<int16_t> fifo_;
    size_t fifo_read_ = 0;

    bool have_sequence_ = false;
    uint16_t last_seq_ = 0;
    int64_t last_seq_ext_ = 0;
    bool playing_ = false;
    int64_t next_seq_ = 0;
    int last_pt_ = -1;
    int last_duration_48k_ = kDeviceRateHz / 50;
    int expanded_ms_ = 0;

    // Arrival delay relative to the media clock, per packet, for the jitter estimate.
    std::deque<double> delays_;
    bool have_ts_ = false;
    uint32_t last_ts_ = 0;
    int64_t ts_ext_ = 0;
    int delay_clock_ = 0;
    int target_ms_ = 2 * kMinTargetMs;
    bool peaks_ = false;

    std::deque<int> waiting_ms_;
    // Period counters for the rates.
    uint64_t received_ = 0, discarded_ = 0, decoded_ = 0, lost_ = 0;
    uint64_t output_samples_ = 0, expand_samples_ = 0, speech_expand_samples_ = 0, accelerate_samples_ = 0;
    uint64_t added_samples_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
