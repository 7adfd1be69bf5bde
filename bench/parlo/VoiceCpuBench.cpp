// CPU of the voice engine per audio stream beside a plain libopus encode and decode loop over the same
// audio (the speaker test sound, looped to 10 s at 48 kHz), in one run. The engine runs over a backend
// that the benchmark drives block by block, so only the engine's own work is timed:
// - send: the microphone path with the facade's processing (gain control, noise suppression, echo
//   cancelling with the played-out mix as reference), Opus at 48 kHz, RTP, the transport;
// - receive: per receiving channel the RTP parsing, the jitter buffer, Opus decoding, the mix, levels and
//   the echo canceller's reference; with N channels the cost is divided by N.
// The counter is the time taken per second of audio and stream.
#include <benchmark/benchmark.h>
#include <opus/opus.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioResampler.h"
#include "CodecList.h"
#include "RtpPacket.h"
#include "VoiceEngineImpl.h"
#include "WavFile.h"

using namespace Parlo::Voice;

namespace {

constexpr int kSeconds = 10;
constexpr int kBlocksPerSecond = 100;

// A backend without a clock: the benchmark calls the device buffer itself.
class ManualDevice : public AudioDevice {
public:
    int Init(AudioDeviceSink*, AudioDeviceObserver*) override { return 0; }
    void Terminate() override {}
    std::vector<Entry> Devices(DeviceFlow, std::string* default_id) override {
        *default_id = "manual";
        return {{"Manual", "manual"}};
    }
    int SetDevice(DeviceFlow, int) override { return 0; }
    int StartRecording() override { return 0; }
    int StopRecording() override { return 0; }
    bool Recording() const override { return true; }
    int StartPlayout() override { return 0; }
    int StopPlayout() override { return 0; }
    bool Playing() const override { return true; }
    int MicVolume(unsigned& v) override { v = 255; return 0; }
    int SetMicVolume(unsigned) override { return 0; }
    int SpeakerVolume(unsigned& v) override { v = 255; return 0; }
    int SetSpeakerVolume(unsigned) override { return 0; }
    int DelayMs() const override { return 20; }
};

class CountingTransport : public VoiceTransport {
public:
    int SendPacket(int, const void* data, size_t len) override {
        packets.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len);
        return static_cast<int>(len);
    }
    std::vector<std::vector<uint8_t>> packets;
};

const std::vector<int16_t>& audio() {
    static std::vector<int16_t> pcm = [] {
        WavFile wav;
        std::vector<int16_t> out;
        if (!wav.Read(PARLO_TEST_SOUND)) return out;
        std::vector<int16_t> up(wav.frames() * 3 + 1024);
        AudioResampler r;
        int n = r.Process(wav.sample_rate_hz, kDeviceRateHz, wav.samples.data(), wav.frames(), up.data(), up.size());
        up.resize(static_cast<size_t>(std::max(n, 0)));
        while (out.size() < static_cast<size_t>(kSeconds * kDeviceRateHz)) out.insert(out.end(), up.begin(), up.end());
        out.resize(static_cast<size_t>(kSeconds * kDeviceRateHz));
        return out;
    }();
    return pcm;
}

std::unique_ptr<VoiceEngineImpl> engineWithProcessing() {
    auto e = std::make_unique<VoiceEngineImpl>(std::make_unique<ManualDevice>());
    e->Init();
    e->SetAgcStatus(true, 2);
    e->SetNsStatus(true, 2);
    e->SetEcStatus(true, 1);
    return e;
}

// The packets the engine sends for the audio: the receive benchmark's input.
const std::vector<std::vector<uint8_t>>& encodedPackets() {
    static std::vector<std::vector<uint8_t>> packets = [] {
        auto e = engineWithProcessing();
        CountingTransport t;
        e->RegisterExternalTransport(&t);
        int ch = e->CreateChannel();
        e->StartSend(ch);
        const auto& pcm = audio();
        for (size_t i = 0; i + kDeviceFramesPer10Ms <= pcm.size(); i += kDeviceFramesPer10Ms)
            e->device_buffer()->OnCapturedAudio(pcm.data() + i, 0);
        return t.packets;
    }();
    return packets;
}

// Time per second of audio and stream, shown with its unit (e.g. "2.1ms": 2.1 ms of CPU per second).
void perSecond(benchmark::State& state, double streams) {
    state.counters["per_stream_audio_s"] = benchmark::Counter(
        kSeconds * streams, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainOpusEncode(benchmark::State& state) {
    const auto& pcm = audio();
    int err = 0;
    OpusEncoder* enc = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &err);
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(32000));
    opus_encoder_ctl(enc, OPUS_SET_COMPLEXITY(5));
    opus_encoder_ctl(enc, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    uint8_t out[1275];
    for (auto _ : state)
        for (size_t i = 0; i + 960 <= pcm.size(); i += 960)
            benchmark::DoNotOptimize(opus_encode(enc, pcm.data() + i, 960, out, sizeof(out)));
    opus_encoder_destroy(enc);
    perSecond(state, 1);
}

void BM_PlainOpusDecode(benchmark::State& state) {
    const auto& packets = encodedPackets();
    int err = 0;
    OpusDecoder* dec = opus_decoder_create(48000, 1, &err);
    int16_t pcm[5760];
    for (auto _ : state)
        for (const auto& p : packets)
            benchmark::DoNotOptimize(opus_decode(dec, p.data() + RtpPacket::kHeaderBytes,
                                                 static_cast<opus_int32>(p.size() - RtpPacket::kHeaderBytes), pcm, 5760, 0));
    opus_decoder_destroy(dec);
    perSecond(state, 1);
}

void BM_EngineSendStream(benchmark::State& state) {
    auto e = engineWithProcessing();
    CountingTransport t;
    e->RegisterExternalTransport(&t);
    int ch = e->CreateChannel();
    e->StartSend(ch);
    const auto& pcm = audio();
    int16_t playout[kDeviceFramesPer10Ms * kPlayoutChannels];
    for (auto _ : state) {
        for (size_t i = 0; i + kDeviceFramesPer10Ms <= pcm.size(); i += kDeviceFramesPer10Ms) {
            // The mix (silent here) is the echo canceller's reference, as in a class.
            e->device_buffer()->OnPlayoutNeeded(playout);
            e->device_buffer()->OnCapturedAudio(pcm.data() + i, 0);
        }
        t.packets.clear();
    }
    perSecond(state, 1);
}

void BM_EngineReceiveStreams(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    const auto& packets = encodedPackets();
    auto e = engineWithProcessing();
    std::vector<int> channels;
    for (int s = 0; s < streams; ++s) {
        int ch = e->CreateChannel();
        e->SetRxAgcStatus(ch, false, 1);
        e->StartReceive(ch);
        e->StartPlayout(ch);
        channels.push_back(ch);
    }
    int16_t playout[kDeviceFramesPer10Ms * kPlayoutChannels];
    for (auto _ : state) {
        size_t next = 0;
        for (int block = 0; block < kSeconds * kBlocksPerSecond; ++block) {
            // One 20 ms packet per stream every other block, then 10 ms of playout.
            if (block % 2 == 0 && next < packets.size()) {
                for (int ch : channels) e->ReceivedRTPPacket(ch, packets[next].data(), packets[next].size());
                ++next;
            }
            e->device_buffer()->OnPlayoutNeeded(playout);
        }
        state.PauseTiming();
        for (int ch : channels) {
            e->StopReceive(ch);
            e->StartReceive(ch);
        }
        state.ResumeTiming();
    }
    perSecond(state, streams > 0 ? streams : 1);
}

}  // namespace

BENCHMARK(BM_PlainOpusEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOpusDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSendStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineReceiveStreams)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
