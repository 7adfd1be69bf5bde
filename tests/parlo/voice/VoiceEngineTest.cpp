// Two engines over file backends in one process, joined by a transport that hands A's packets to B's
// channel: audio, codecs, levels, file playout, device lists and device failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "CodecList.h"
#include "CombinedAudioPacket.h"
#include "FileAudioDevice.h"
#include "TimestampedPcmFile.h"
#include "VoiceEngine.h"
#include "VoiceEngineImpl.h"
#include "VoiceTestSupport.h"

using namespace Parlo::Voice;
using namespace std::chrono_literals;

namespace {

// Every packet A sends goes to one channel of B, split as the room's receive path splits it.
class Pipe : public VoiceTransport {
public:
    int SendPacket(int channel, const void* data, size_t len) override {
        ++packets;
        bytes += len;
        if (len >= 3 && static_cast<const uint8_t*>(data)[0] == 'P') ++combined;
        if (channel != from_channel.load() || !to) return static_cast<int>(len);
        CombinedAudioPacket::Split(static_cast<const uint8_t*>(data), len, [this](const uint8_t* d, size_t n) {
            to->ReceivedRTPPacket(to_channel, d, n);
        });
        return static_cast<int>(len);
    }
    std::atomic<int> from_channel{-1};
    VoiceEngine* to = nullptr;
    int to_channel = -1;
    std::atomic<int> packets{0}, combined{0};
    std::atomic<size_t> bytes{0};
};

std::vector<int16_t> readLeft(const std::string& path, size_t skip_blocks = 0) {
    int rate = 0, ch = 0;
    std::vector<TimestampedPcmFile::Block> blocks;
    std::vector<int16_t> left;
    if (!TimestampedPcmFile::Read(path, &rate, &ch, &blocks)) return left;
    for (size_t b = skip_blocks; b < blocks.size(); ++b)
        for (size_t i = 0; i < blocks[b].samples.size(); i += static_cast<size_t>(ch)) left.push_back(blocks[b].samples[i]);
    return left;
}

// Lets the device run until path holds at least `samples` left-channel samples past `skip_blocks`
// blocks: the file device plays in real time, and on a loaded machine its thread runs late, so a fixed
// sleep can come up short.
bool waitForPlayout(const std::string& path, size_t skip_blocks, size_t samples) {
    return voice_test::waitUntil([&] { return readLeft(path, skip_blocks).size() >= samples; });
}

// The 10 ms blocks a record holds: the file device writes one each period, so they count the device's
// own time (which runs late on a loaded machine).
size_t blocksOf(const std::string& path) {
    int rate = 0, ch = 0;
    std::vector<TimestampedPcmFile::Block> blocks;
    return TimestampedPcmFile::Read(path, &rate, &ch, &blocks) ? blocks.size() : 0;
}

// Lets the device run `periods` more periods, as its record at path counts them.
bool runPeriods(const std::string& path, size_t periods) {
    const size_t from = blocksOf(path);
    return voice_test::waitUntil([&] { return blocksOf(path) >= from + periods; });
}

class VoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        VoiceEngine::SetTraceCallback(&trace_);
        ASSERT_TRUE(voice_test::writeWav(dir_.file("tone.wav"), voice_test::tone(1000, 1.0, 48000), 48000));
    }
    void TearDown() override {
        if (a_) VoiceEngine::Delete(a_);
        if (b_) VoiceEngine::Delete(b_);
        VoiceEngine::SetDeviceFactory(nullptr);
        VoiceEngine::SetTraceCallback(nullptr);
    }

    VoiceEngine* make(const FileAudioDevice::Config& config, FileAudioDevice** device = nullptr) {
        auto dev = std::make_unique<FileAudioDevice>(config);
        if (device) *device = dev.get();
        VoiceEngine* e = new VoiceEngineImpl(std::move(dev));
        EXPECT_EQ(e->Init(), 0);
        return e;
    }

    // A sends its microphone, B receives and plays it.
    void connect(int* a_channel, int* b_channel) {
        *a_channel = a_->CreateChannel();
        *b_channel = b_->CreateChannel();
        ASSERT_GE(*a_channel, 0);
        ASSERT_GE(*b_channel, 0);
        pipe_.to = b_;
        pipe_.to_channel = *b_channel;
        pipe_.from_channel = *a_channel;
        a_->RegisterExternalTransport(&pipe_);
        ASSERT_EQ(b_->StartReceive(*b_channel), 0);
        ASSERT_EQ(b_->StartPlayout(*b_channel), 0);
        ASSERT_EQ(a_->StartSend(*a_channel), 0);
    }

    voice_test::TempDir dir_;
    voice_test::TraceRecorder trace_;
    VoiceEngine* a_ = nullptr;
    VoiceEngine* b_ = nullptr;
    Pipe pipe_;
};

TEST_F(VoiceEngineTest, AToneOnAsMicrophoneIsPlayedAtB) {
    for (int pt : {CodecList::kOpusPayloadType, CodecList::kAmrWbPayloadType, CodecList::kOpusWidebandPayloadType}) {
        SCOPED_TRACE(pt);
        a_ = make({dir_.file("tone.wav"), true, "", ""});
        std::string out = dir_.file("b" + std::to_string(pt) + ".pcm");
        b_ = make({"", true, out, ""});
        int ach, bch;
        connect(&ach, &bch);
        CodecInst codec;
        ASSERT_NE(CodecList::Find(pt), nullptr);
        codec = *CodecList::Find(pt);
        ASSERT_EQ(a_->SetSendCodec(ach, codec), 0);
        ASSERT_TRUE(waitForPlayout(out, 50, 48000));
        a_->StopSend(ach);
        b_->StopPlayout(bch);
        auto left = readLeft(out, 50);  // past the start
        ASSERT_GE(left.size(), 48000u);
        EXPECT_EQ(voice_test::peakFrequency(left.data(), 48000, 48000), 1000);
        EXPECT_GT(voice_test::rms(left.data(), 48000), 2000);
        VoiceEngine::Delete(a_);
        VoiceEngine::Delete(b_);
    }
}

TEST_F(VoiceEngineTest, LevelsFollowTheAudioAndCombiningHalvesThePackets) {
    // A's captured blocks are recorded: they count A's periods.
    const std::string captured = dir_.file("a_in.pcm");
    a_ = make({dir_.file("tone.wav"), true, "", captured});
    b_ = make({"", true, dir_.file("b.pcm"), ""});
    int ach, bch;
    connect(&ach, &bch);
    ASSERT_TRUE(voice_test::waitUntil([&] {
        unsigned in = 0, out = 0, ch = 0;
        a_->GetSpeechInputLevelFullRange(in);
        b_->GetSpeechOutputLevelFullRange(-1, out);
        b_->GetSpeechOutputLevelFullRange(bch, ch);
        return in > 8000 && out > 5000 && ch > 5000;
    }));
    unsigned level = 0;
    EXPECT_EQ(b_->GetSpeechOutputLevelFullRange(bch + 100, level), -1);
    // Opus at 20 ms: 50 packets in a second of A's periods; combined, 25.
    pipe_.packets = 0;
    ASSERT_TRUE(runPeriods(captured, 100));
    int plain = pipe_.packets.load();
    EXPECT_NEAR(plain, 50, 8);
    EXPECT_EQ(pipe_.combined.load(), 0);
    a_->SetCombineStatus(true);
    ASSERT_TRUE(runPeriods(captured, 10));
    pipe_.packets = 0;
    ASSERT_TRUE(runPeriods(captured, 100));
    EXPECT_NEAR(pipe_.packets.load(), 25, 5);
    EXPECT_GT(pipe_.combined.load(), 20);
    // B still hears it: the split parts reach the jitter buffer.
    NetworkStatistics s;
    ASSERT_EQ(b_->GetNetworkStatistics(bch, s), 0);
    EXPECT_LT(s.current_packet_loss_rate, 1000);
    EXPECT_GE(s.preferred_buffer_size_ms, 20);
}

TEST_F(VoiceEngineTest, ALoopedBackTestChannelHearsItself) {
    // The microphone test: the transport returns a channel's packets to itself.
    class Loop : public VoiceTransport {
    public:
        int SendPacket(int channel, const void* data, size_t len) override {
            engine->ReceivedRTPPacket(channel, data, len);
            return static_cast<int>(len);
        }
        VoiceEngine* engine = nullptr;
    } loop;
    a_ = make({dir_.file("tone.wav"), true, dir_.file("a.pcm"), ""});
    loop.engine = a_;
    a_->RegisterExternalTransport(&loop);
    int ch = a_->CreateChannel();
    CodecInst wideband = *CodecList::Find(CodecList::kOpusWidebandPayloadType);
    ASSERT_EQ(a_->SetSendCodec(ch, wideband), 0);
    ASSERT_EQ(a_->StartSend(ch), 0);
    ASSERT_EQ(a_->StartReceive(ch), 0);
    ASSERT_EQ(a_->StartPlayout(ch), 0);
    ASSERT_TRUE(waitForPlayout(dir_.file("a.pcm"), 30, 24000));
    a_->StopPlayout(ch);
    // The transport lives on this test's stack and goes before the engine (TearDown): it is let go first.
    a_->DeRegisterExternalTransport();
    auto left = readLeft(dir_.file("a.pcm"), 30);
    ASSERT_GE(left.size(), 24000u);
    EXPECT_EQ(voice_test::peakFrequency(left.data(), 24000, 48000), 1000);
}

TEST_F(VoiceEngineTest, DeregisteringWaitsForTheSendInProgress) {
    // The capture thread is inside the transport's first send when the transport is deregistered: the
    // deregistration returns only after that send, and no send follows it, so its owner may free it then.
    class Held : public VoiceTransport {
    public:
        int SendPacket(int, const void*, size_t len) override {
            if (gone.load()) ++used_after_gone;
            if (sends++ == 0) {
                entered = true;
                voice_test::waitUntil([this] { return deregistering.load(); }, parlo_test::kWait, 1ms);
                if (gone.load()) ++used_after_gone;
            }
            return static_cast<int>(len);
        }
        std::atomic<bool> entered{false}, deregistering{false}, gone{false};
        std::atomic<int> sends{0}, used_after_gone{0};
    } held;
    a_ = make({dir_.file("tone.wav"), true, "", dir_.file("a-capture.pcm")});
    a_->RegisterExternalTransport(&held);
    int ch = a_->CreateChannel();
    ASSERT_GE(ch, 0);
    ASSERT_EQ(a_->StartSend(ch), 0);
    ASSERT_TRUE(voice_test::waitUntil([&] { return held.entered.load(); }));
    held.deregistering = true;
    a_->DeRegisterExternalTransport();
    held.gone = true;
    // The capture goes on sending on the channel: ten periods later the transport has still not been called.
    ASSERT_TRUE(runPeriods(dir_.file("a-capture.pcm"), 10));
    EXPECT_EQ(held.used_after_gone.load(), 0);
    EXPECT_EQ(a_->StopSend(ch), 0);
}

TEST_F(VoiceEngineTest, ALocalFileLoopsOnItsChannel) {
    auto short_tone = voice_test::tone(600, 0.25, 16000);
    ASSERT_TRUE(voice_test::writeWav(dir_.file("short.wav"), short_tone, 16000));
    a_ = make({"", true, dir_.file("a.pcm"), ""});
    int ch = a_->CreateChannel();
    ASSERT_EQ(a_->StartPlayout(ch), 0);
    EXPECT_EQ(a_->StartPlayingFileLocally(ch, dir_.file("missing.wav").c_str(), true, kFileFormatWavFile, 1.0f, 0, 0), -1);
    EXPECT_EQ(a_->IsPlayingFileLocally(ch), 0);
    ASSERT_EQ(a_->StartPlayingFileLocally(ch, dir_.file("short.wav").c_str(), true, kFileFormatWavFile, 1.0f, 0, 0), 0);
    EXPECT_EQ(a_->IsPlayingFileLocally(ch), 1);
    ASSERT_TRUE(runPeriods(dir_.file("a.pcm"), 100));  // four times the file's length
    EXPECT_EQ(a_->IsPlayingFileLocally(ch), 1) << "a looping file never ends";
    ASSERT_TRUE(waitForPlayout(dir_.file("a.pcm"), 0, 48000u * 3 / 4));
    ASSERT_EQ(a_->StopPlayingFileLocally(ch), 0);
    EXPECT_EQ(a_->IsPlayingFileLocally(ch), 0);
    a_->StopPlayout(ch);
    auto left = readLeft(dir_.file("a.pcm"));
    ASSERT_GE(left.size(), 48000u * 3 / 4);
    // Four times over, each quarter second the same tone: the file looped.
    for (size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(voice_test::peakFrequency(left.data() + q * 12000, 12000, 48000), 600) << q;
        EXPECT_GT(voice_test::rms(left.data() + q * 12000, 12000), 3000) << q;
    }
}

TEST_F(VoiceEngineTest, DeviceListsStartWithTheDefaultEntry) {
    a_ = make({"", true, "", ""});
    ASSERT_EQ(a_->GetNumOfRecordingDevices(), 2);
    ASSERT_EQ(a_->GetNumOfPlayoutDevices(), 2);
    char name[kDeviceNameCapacity], guid[kDeviceNameCapacity];
    ASSERT_EQ(a_->GetRecordingDeviceName(0, name, guid), 0);
    EXPECT_STREQ(name, "default (File microphone)");
    ASSERT_EQ(a_->GetRecordingDeviceName(1, name, guid), 0);
    EXPECT_STREQ(name, "File microphone");
    ASSERT_EQ(a_->GetPlayoutDeviceName(0, name, nullptr), 0);
    EXPECT_STREQ(name, "default (File speaker)");
    EXPECT_EQ(a_->GetRecordingDeviceName(2, name, guid), -1);
    EXPECT_EQ(a_->GetPlayoutDeviceName(-1, name, guid), -1);
    EXPECT_EQ(a_->SetRecordingDevice(1), 0);
    EXPECT_EQ(a_->SetPlayoutDevice(2), -1);
    unsigned v = 0;
    EXPECT_EQ(a_->SetMicVolume(100), 0);
    EXPECT_EQ(a_->GetMicVolume(v), 0);
    EXPECT_EQ(v, 100u);
    EXPECT_EQ(a_->SetSpeakerVolume(256), -1);

    VoiceEngine* idle = new VoiceEngineImpl(std::make_unique<FileAudioDevice>(FileAudioDevice::Config{}));
    EXPECT_EQ(idle->GetNumOfRecordingDevices(), 0) << "not running";
    EXPECT_EQ(idle->GetRecordingDeviceName(0, name, guid), -1);
    EXPECT_EQ(idle->CreateChannel(), -1);
    VoiceEngine::Delete(idle);
}

TEST_F(VoiceEngineTest, AFailingDeviceReportsOncePerFailureAndTheChannelsStayOpen) {
    FileAudioDevice* device = nullptr;
    // The played blocks count the periods while capture fails, the captured ones while playout does.
    const std::string played = dir_.file("a.pcm"), captured = dir_.file("a_in.pcm");
    a_ = make({dir_.file("tone.wav"), true, played, captured}, &device);
    voice_test::ErrorRecorder errors;
    a_->RegisterVoiceEngineObserver(errors);
    int ch = a_->CreateChannel();
    ASSERT_EQ(a_->StartSend(ch), 0);
    ASSERT_EQ(a_->StartPlayout(ch), 0);
    for (int failure = 1; failure <= 2; ++failure) {
        device->SetFailing(kFlowCapture, true);
        ASSERT_TRUE(voice_test::waitUntil([&] { return errors.count(kVoiceRecordingError) == failure; }));
        ASSERT_TRUE(runPeriods(played, 20));  // twenty more failing periods
        EXPECT_EQ(errors.count(kVoiceRecordingError), failure) << "a lasting failure is reported once";
        device->SetFailing(kFlowCapture, false);
        ASSERT_TRUE(runPeriods(captured, 1));  // capturing again: the next failure is a new one
    }
    device->SetFailing(kFlowPlayout, true);
    ASSERT_TRUE(voice_test::waitUntil([&] { return errors.count(kVoicePlayoutError) == 1; }));
    ASSERT_TRUE(runPeriods(captured, 20));  // twenty more failing periods
    EXPECT_EQ(errors.count(kVoicePlayoutError), 1);
    device->SetFailing(kFlowPlayout, false);
    EXPECT_EQ(errors.count(kVoiceRecordingError), 2);
    for (auto& e : errors.errors) EXPECT_EQ(e.first, -1);
    // Still sending: the next packets go out.
    pipe_.from_channel = ch;
    a_->RegisterExternalTransport(&pipe_);
    ASSERT_TRUE(voice_test::waitUntil([&] { return pipe_.packets.load() > 5; }));
}

TEST_F(VoiceEngineTest, CodecChoicesAreCheckedWhenSet) {
    a_ = make({"", true, "", ""});
    int ch = a_->CreateChannel();
    EXPECT_EQ(a_->NumOfCodecs(), 3);
    CodecInst c;
    std::vector<int> types;
    for (int i = 0; i < a_->NumOfCodecs(); ++i) {
        ASSERT_EQ(a_->GetCodec(i, c), 0);
        types.push_back(c.pltype);
    }
    EXPECT_EQ(types, (std::vector<int>{120, 103, 114}));
    EXPECT_EQ(a_->GetCodec(3, c), -1);
    CodecInst amr = *CodecList::Find(114);
    amr.pacsize = 640;
    EXPECT_EQ(a_->SetSendCodec(ch, amr), -1) << "40 ms AMR-WB has no encoder";
    amr.pacsize = 320;
    amr.rate = 23000;
    EXPECT_EQ(a_->SetSendCodec(ch, amr), 0);
    CodecInst got;
    ASSERT_EQ(a_->GetSendCodec(ch, got), 0);
    EXPECT_EQ(got.pltype, 114);
    EXPECT_EQ(got.rate, 23000);
    CodecInst bad = *CodecList::Find(120);
    bad.plfreq = 44100;
    EXPECT_EQ(a_->SetSendCodec(ch, bad), -1);
    EXPECT_EQ(a_->SetSendCodec(ch + 50, amr), -1);
    EXPECT_EQ(a_->SetVADStatus(ch, true, 3, false), 0);
    EXPECT_EQ(a_->SetVADStatus(ch, true, 4, false), -1);
    EXPECT_EQ(a_->SetNsStatus(true, 2), 0);
    EXPECT_EQ(a_->SetNsStatus(true, 9), -1);
    EXPECT_EQ(a_->SetAgcStatus(true, 2), 0);
    EXPECT_EQ(a_->SetEcStatus(true, 1), 0);
    EXPECT_EQ(a_->SetEcStatus(true, 4), 0);
    EXPECT_EQ(a_->SetRxAgcStatus(ch, false, 1), 0);
    EXPECT_EQ(a_->SetRxDenoiseLevel(ch, 3), 0);
    EXPECT_EQ(a_->SetRxDenoiseLevel(ch, 5), -1);
    EXPECT_EQ(a_->DeleteChannel(ch), 0);
    EXPECT_EQ(a_->DeleteChannel(ch), -1);
}

TEST_F(VoiceEngineTest, ProcessingOnStillCarriesSpeechThrough) {
    a_ = make({dir_.file("tone.wav"), true, "", ""});
    b_ = make({"", true, dir_.file("b.pcm"), ""});
    // The facade's defaults: gain control mode 2, noise suppression mode 2, echo control mode 1.
    ASSERT_EQ(a_->SetAgcStatus(true, 2), 0);
    ASSERT_EQ(a_->SetNsStatus(true, 2), 0);
    ASSERT_EQ(a_->SetEcStatus(true, 1), 0);
    int ach, bch;
    connect(&ach, &bch);
    ASSERT_EQ(b_->SetRxDenoiseLevel(bch, 2), 0);
    ASSERT_TRUE(waitForPlayout(dir_.file("b.pcm"), 50, 48000));
    b_->StopPlayout(bch);
    auto left = readLeft(dir_.file("b.pcm"), 50);
    ASSERT_GE(left.size(), 48000u);
    EXPECT_EQ(voice_test::peakFrequency(left.data(), 48000, 48000), 1000);
}

}  // namespace
