/*
 * Turns RTP packets that arrive unevenly into a steady 10 ms of 48 kHz mono audio per call.
 * InsertPacket files packets by unwrapped sequence number and updates the target delay; GetAudio
 * waits for that much audio, then decodes in order into fifo_, conceals gaps and trims excess
 * delay. next_seq_ is the packet due next and is meaningful only while playing_ is set. Nothing
 * here takes a lock, so calls must not overlap.
 */
#include "AudioJitterBuffer.h"

#include <algorithm>
#include <cstring>

#include "CodecList.h"
#include "RtpPacket.h"
#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
constexpr int kBlock = kDeviceFramesPer10Ms;
constexpr int kSamplesPerMs = kDeviceRateHz / 1000;
constexpr int kMaxDecoded = 5760;  // 120 ms at 48 kHz
constexpr int kCrossfade = 120;    // 2.5 ms

// A ratio where 16384 stands for 1.0, so 1 of 4 gives 4096. Results are capped at 1.0, and an
// empty interval gives 0.
uint16_t q14(uint64_t part, uint64_t whole) {
    if (whole == 0) return 0;
    return static_cast<uint16_t>(std::min<uint64_t>(16384, part * 16384 / whole));
}

// Takes the value at the nearest rank: with 5 values, 0.95 picks index 4 and 0.5 picks index 2.
// The vector is a copy because nth_element reorders it.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}
}  // namespace

AudioJitterBuffer::AudioJitterBuffer() = default;
AudioJitterBuffer::~AudioJitterBuffer() = default;

// Returns to the state before the first packet. Decoders are reset but kept for reuse, and the
// statistics counters run on.
void AudioJitterBuffer::Reset() {
    packets_.clear();
    for (auto& d : decoders_) d.second->Reset();
    fifo_.clear();
    fifo_read_ = 0;
    have_sequence_ = false;
    playing_ = false;
    last_pt_ = -1;
    expanded_ms_ = 0;
    delays_.clear();
    have_ts_ = false;
    target_ms_ = 2 * kMinTargetMs;
    peaks_ = false;
}

int64_t AudioJitterBuffer::UnwrapSequence(uint16_t seq) {
    if (!have_sequence_) {
        have_sequence_ = true;
        last_seq_ = seq;
        last_seq_ext_ = seq;
        return seq;
    }
    // The signed 16-bit difference picks the nearer direction across a wrap: after 65535, number 2
    // is 3 ahead and becomes 65538; a late 65535 after that is 3 behind and stays 65535. Only
    // newer packets move the reference.
    int64_t ext = last_seq_ext_ + static_cast<int16_t>(static_cast<uint16_t>(seq - last_seq_));
    if (ext > last_seq_ext_) {
        last_seq_ext_ = ext;
        last_seq_ = seq;
    }
    return ext;
}

AudioDecoder* AudioJitterBuffer::DecoderFor(int payload_type) {
    auto it = decoders_.find(payload_type);
    if (it != decoders_.end()) return it->second.get();
    auto d = CodecList::CreateDecoder(payload_type);
    if (!d) return nullptr;
    return decoders_.emplace(payload_type, std::move(d)).first->second.get();
}

void AudioJitterBuffer::UpdateDelay(const Packet& p, uint32_t clock_hz) {
    // Delays measured with another clock rate are not comparable, so a change restarts the window.
    if (!have_ts_ || static_cast<int>(clock_hz) != delay_clock_) {
        have_ts_ = true;
        last_ts_ = p.timestamp;
        ts_ext_ = p.timestamp;
        delay_clock_ = static_cast<int>(clock_hz);
        delays_.clear();
    } else {
        int64_t ext = ts_ext_ + static_cast<int32_t>(p.timestamp - last_ts_);
        if (ext > ts_ext_) {
            ts_ext_ = ext;
            last_ts_ = p.timestamp;
        }
    }
    // Computed again because the reference may just have moved; for a reordered packet the result
    // lies behind it.
    int64_t ext = ts_ext_ + static_cast<int32_t>(p.timestamp - last_ts_);
    double media_ms = static_cast<double>(ext) * 1000.0 / clock_hz;
    // Arrival time minus media time has an arbitrary offset between the two clocks. Subtracting
    // the lowest value in the window below removes it and leaves the extra delay of each packet.
    delays_.push_back(static_cast<double>(p.arrival_ms) - media_ms);
    if (delays_.size() > kDelayWindow) delays_.pop_front();
    std::vector<double> v(delays_.begin(), delays_.end());
    double lowest = *std::min_element(v.begin(), v.end());
    for (double& d : v) d -= lowest;
    double p95 = percentile(v, 0.95);
    double p50 = percentile(v, 0.50);
    peaks_ = v.back() > p50 + kPeakAboveMedianMs;
    int packet_ms = std::max(10, p.duration_48k / kSamplesPerMs);
    int target = packet_ms + static_cast<int>(p95 + 0.999);
    // Rounds up to whole 10 ms blocks: a 20 ms packet with a 95th percentile of 33.2 ms gives 20 +
    // 34 = 54, then 60, before clamping.
    target = (target + 9) / 10 * 10;
    target_ms_ = std::clamp(target, kMinTargetMs, kMaxTargetMs);
}

AudioJitterBuffer::InsertResult AudioJitterBuffer::InsertPacket(const RtpPacket& rtp, int64_t arrival_ms) {
    ++received_;
    AudioDecoder* decoder = DecoderFor(rtp.payload_type);
    uint32_t clock = static_cast<uint32_t>(CodecList::ClockRateHz(rtp.payload_type));
    if (!decoder || clock == 0) {
        ++discarded_;
        return InsertResult::kUnknownType;
    }
    int duration = decoder->PacketDuration(rtp.payload, rtp.payload_size);
    if (duration <= 0) {
        ++discarded_;
        return InsertResult::kBadPayload;
    }
    // Done after the payload checks, so an unreadable packet cannot move the sequence reference.
    int64_t seq = UnwrapSequence(rtp.sequence_number);
    // Its place has already been played or given up. Before playout starts any order is accepted,
    // since GetAudio begins at the lowest number held.
    if (playing_ && seq < next_seq_) {
        ++discarded_;
        return InsertResult::kLate;
    }
    if (packets_.count(seq)) {
        ++discarded_;
        return InsertResult::kDuplicate;
    }
    Packet p;
    p.timestamp = rtp.timestamp;
    p.payload_type = rtp.payload_type;
    // Converts from the decoder's rate to 48 kHz: 320 samples at 16 kHz become 960.
    p.duration_48k = static_cast<int>(static_cast<int64_t>(duration) * kDeviceRateHz / decoder->SampleRateHz());
    p.payload.assign(rtp.payload, rtp.payload + rtp.payload_size);
    p.arrival_ms = arrival_ms;
    UpdateDelay(p, clock);
    packets_.emplace(seq, std::move(p));
    // A full buffer gives up its oldest packet; while playing, the play position moves past it.
    while (packets_.size() > kMaxPackets) {
        auto oldest = packets_.begin();
        // Without this step GetAudio would look for the dropped packet and conceal it as missing.
        if (playing_ && oldest->first >= next_seq_) next_seq_ = oldest->first + 1;
        packets_.erase(oldest);
        ++discarded_;
    }
    return InsertResult::kInserted;
}

// Decoded samples plus waiting packets: 480 in the FIFO and two packets of 960 make 2400 / 48 = 50
// ms.
int AudioJitterBuffer::buffered_ms() const {
    int samples = static_cast<int>(FifoSize());
    for (const auto& kv : packets_)
        if (!playing_ || kv.first >= next_seq_) samples += kv.second.duration_48k;
    return samples / kSamplesPerMs;
}

void AudioJitterBuffer::AppendDecoded(AudioDecoder* decoder, const int16_t* samples, int count) {
    if (count <= 0) return;
    // Compacts only once the played part is at least half the vector, which keeps the cost of
    // moving samples low.
    if (fifo_read_ > 0 && fifo_read_ >= fifo_.size() / 2) {
        fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<long>(fifo_read_));
        fifo_read_ = 0;
    }
    if (decoder->SampleRateHz() == kDeviceRateHz) {
        fifo_.insert(fifo_.end(), samples, samples + count);
        return;
    }
    int16_t up[kMaxDecoded * 3];
    int n = resampler_.Process(decoder->SampleRateHz(), kDeviceRateHz, samples, static_cast<size_t>(count), up,
                               sizeof(up) / sizeof(up[0]));
    // The resampler's start-up delay makes its first output short: silence in front keeps the timing.
    int expected = static_cast<int>(static_cast<int64_t>(count) * kDeviceRateHz / decoder->SampleRateHz());
    if (n >= 0 && n < expected) fifo_.insert(fifo_.end(), static_cast<size_t>(expected - n), 0);
    if (n > 0) fifo_.insert(fifo_.end(), up, up + n);
}

void AudioJitterBuffer::DecodePacket(Packet& p, int64_t now_ms) {
    AudioDecoder* decoder = DecoderFor(p.payload_type);
    int16_t decoded[kMaxDecoded];
    int n = decoder ? decoder->Decode(p.payload.data(), p.payload.size(), decoded, kMaxDecoded) : -1;
    // Recorded before the result is checked, because Conceal uses this decoder and duration when
    // the payload fails. The lower bound of one block lets a single concealment fill a callback.
    last_pt_ = p.payload_type;
    last_duration_48k_ = std::clamp(p.duration_48k, kBlock, kMaxDecoded);
    if (n <= 0) {
        // A payload its decoder cannot read is concealed like a lost one.
        ++lost_;
        Conceal(true);
        return;
    }
    ++decoded_;
    expanded_ms_ = 0;
    waiting_ms_.push_back(static_cast<int>(std::max<int64_t>(0, now_ms - p.arrival_ms)));
    if (waiting_ms_.size() > kWaitingTimeWindow) waiting_ms_.pop_front();
    AppendDecoded(decoder, decoded, n);
}

// Adds one packet length of replacement audio from the last decoder used, without touching
// next_seq_; the caller decides whether the missing packet is given up.
void AudioJitterBuffer::Conceal(bool speech) {
    AudioDecoder* decoder = last_pt_ >= 0 ? DecoderFor(last_pt_) : nullptr;
    int want48 = last_duration_48k_;
    size_t before = FifoSize();
    if (decoder) {
        // At 16 kHz, 960 samples of 48 kHz audio correspond to 320.
        int want = static_cast<int>(static_cast<int64_t>(want48) * decoder->SampleRateHz() / kDeviceRateHz);
        int16_t made[kMaxDecoded];
        int n = decoder->DecodePlc(static_cast<size_t>(want), made, kMaxDecoded);
        if (n > 0) AppendDecoded(decoder, made, n);
    }
    size_t added = FifoSize() - before;
    // Silence stands in when no decoder is known or it makes nothing. Something must be added each
    // time, or the loop in GetAudio would not end.
    if (added == 0) {
        fifo_.insert(fifo_.end(), static_cast<size_t>(want48), 0);
        added = static_cast<size_t>(want48);
    }
    expand_samples_ += added;
    if (speech) speech_expand_samples_ += added;
    added_samples_ += added;
    expanded_ms_ += static_cast<int>(added) / kSamplesPerMs;
}

void AudioJitterBuffer::Accelerate() {
    // Drops 10 ms, blending the samples around the cut so it does not click.
    if (FifoSize() < static_cast<size_t>(2 * kBlock + kCrossfade)) return;
    int16_t* a = fifo_.data() + fifo_read_;
    for (int i = 0; i < kCrossfade; ++i) {
        int w = i * 256 / kCrossfade;
        // The weight moves from the audio at the read position to the audio 10 ms later, so the
        // new start continues what was just played and ends up in the later signal.
        a[kBlock + i] = static_cast<int16_t>((a[i] * (256 - w) + a[kBlock + i] * w) / 256);
    }
    fifo_read_ += kBlock;
    accelerate_samples_ += kBlock;
}

AudioJitterBuffer::Output AudioJitterBuffer::GetAudio(int16_t* out, int64_t now_ms) {
    output_samples_ += kBlock;
    Output kind = Output::kNormal;
    if (!playing_) {
        // Stays silent until the target delay is buffered, both at the start and after a long gap.
        if (packets_.empty() || buffered_ms() < target_ms_) {
            std::memset(out, 0, kBlock * sizeof(int16_t));
            return Output::kSilence;
        }
        playing_ = true;
        next_seq_ = packets_.begin()->first;
        expanded_ms_ = 0;
    }
    // One decoded packet may serve several calls: 20 ms fills two blocks, so the second call takes
    // its audio from the FIFO alone.
    while (FifoSize() < static_cast<size_t>(kBlock)) {
        auto it = packets_.find(next_seq_);
        if (it != packets_.end()) {
            DecodePacket(it->second, now_ms);
            packets_.erase(it);
            ++next_seq_;
            continue;
        }
        if (!packets_.empty() && packets_.rbegin()->first > next_seq_) {
            if (expanded_ms_ < kMaxExpandMs && buffered_ms() < target_ms_) {
                // Later packets are here but less than the target delay's worth: conceal in its place and
                // wait for it a little longer; this is also how the delay grows to a larger target.
                Conceal(true);
                // next_seq_ stays put, so the missing packet can still be played if it arrives in
                // time.
                kind = Output::kExpand;
                continue;
            }
            // Its turn has come and enough later ones are here: lost.
            ++lost_;
            ++next_seq_;
            Conceal(true);
            kind = Output::kExpand;
            continue;
        }
        // Nothing to play: conceal for a while, then be silent and buffer up again.
        if (expanded_ms_ >= kMaxExpandMs) {
            // The next start takes its position from the lowest packet then held, so a jump in
            // sequence numbers across the pause is not concealed.
            playing_ = false;
            fifo_.clear();
            fifo_read_ = 0;
            std::memset(out, 0, kBlock * sizeof(int16_t));
            return Output::kSilence;
        }
        Conceal(last_pt_ >= 0);
        kind = Output::kExpand;
    }
    // Only calls without concealment are shortened, by at most 10 ms each, so excess delay shrinks
    // gradually.
    if (kind == Output::kNormal && buffered_ms() > target_ms_ + kAccelerateMarginMs) Accelerate();
    std::memcpy(out, fifo_.data() + fifo_read_, kBlock * sizeof(int16_t));
    fifo_read_ += kBlock;
    return kind;
}

// Rates cover the time since the previous call, so two independent callers would split the
// interval between them. Waiting times come from a sliding window instead.
void AudioJitterBuffer::GetNetworkStatistics(NetworkStatistics& s) {
    s = NetworkStatistics{};
    s.current_buffer_size_ms = static_cast<uint16_t>(std::min(buffered_ms(), 65535));
    s.preferred_buffer_size_ms = static_cast<uint16_t>(target_ms_);
    s.jitter_peaks_found = peaks_;
    s.current_packet_loss_rate = q14(lost_, lost_ + decoded_);
    s.current_discard_rate = q14(discarded_, received_);
    // Concealment is counted when made, not when played: 960 samples made during one 480-sample
    // call would exceed 1.0 and is capped by q14.
    s.current_expand_rate = q14(expand_samples_, output_samples_);
    s.current_speech_expand_rate = q14(speech_expand_samples_, output_samples_);
    s.current_preemptive_rate = 0;  // the buffer never stretches ahead of need
    s.current_accelerate_rate = q14(accelerate_samples_, output_samples_);
    s.current_secondary_decoded_rate = 0;  // no redundant decoding inside the engine
    s.clock_drift_ppm = 0;
    if (!waiting_ms_.empty()) {
        std::vector<int> w(waiting_ms_.begin(), waiting_ms_.end());
        std::sort(w.begin(), w.end());
        int64_t sum = 0;
        for (int x : w) sum += x;
        s.mean_waiting_time_ms = static_cast<int32_t>(sum / static_cast<int64_t>(w.size()));
        // With an even count this is the upper of the two middle values.
        s.median_waiting_time_ms = w[w.size() / 2];
        s.min_waiting_time_ms = w.front();
        s.max_waiting_time_ms = w.back();
    } else {
        // -1 marks that no packet has been decoded yet, as 0 is a real waiting time.
        s.mean_waiting_time_ms = s.median_waiting_time_ms = s.min_waiting_time_ms = s.max_waiting_time_ms = -1;
    }
    s.added_samples = added_samples_;
    // added_samples_ is not cleared with these, so it is a running total.
    received_ = discarded_ = decoded_ = lost_ = 0;
    output_samples_ = expand_samples_ = speech_expand_samples_ = accelerate_samples_ = 0;
}

}  // namespace Voice
}  // namespace Parlo
