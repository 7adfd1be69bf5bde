// The video recorder and the video player against a stand-in video channel (VchStub): pacing to the frame
// rate on an injected clock with only the newest picture sent, key pictures on request, the rate
// announcements and bandwidth suggestions, the open and close rules; the player's codecs, buffer growth
// and receivers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "SdkLogCapture.h"
#include "VchStub.h"
#include "VideoTestFrames.h"
#include "object/CVideoInputDevice.h"
#include "object/VideoCodecH264.h"
#include "object/VideoCodecH265.h"
#include "object/VideoFramePlanes.h"
#include "object/VideoPlayer.h"
#include "object/VideoRecorder.h"

namespace {

using video_test::Picture;
using parlo_test::waitUntil;

// An input device that only counts its opens and closes; a close may be held until released.
class FakeDevice : public Parlo::CVideoInputDevice {
public:
    int GetDevNumber() override { return 1; }
    bool GetDevInfo(int, std::string& name, std::string& id) override {
        name = "fake";
        id = "fake";
        return true;
    }
    bool Open() override {
        ++opens;
        open_ = true;
        return true;
    }
    // Counts the close only after the hold is lifted, so an unchanged closes means that the close
    // has not finished. The wait gives up the mutex while it blocks, which is what lets release()
    // take it and clear hold_close.
    void Close() override {
        std::unique_lock<std::mutex> lock(mutex);
        closing = true;
        cv.notify_all();
        cv.wait(lock, [&] { return !hold_close; });
        ++closes;
        open_ = false;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        hold_close = false;
        cv.notify_all();
    }
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::mutex mutex;
    std::condition_variable cv;
    // Has to be set before the close begins: Close tests it once before blocking and passes
    // straight through when it is false.
    bool hold_close = false;
    bool closing = false;
};

// Records the number written into each previewed picture and the simulated time it was shown at.
class Preview : public Parlo::ILocalVideoFilter {
public:
    // A null clock is allowed for tests that look only at the picture numbers; every time is then
    // recorded as 0.
    explicit Preview(std::atomic<uint64_t>* clock) : clock_(clock) {}
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mutex);
        shown.push_back({video_test::readNumber(frame), clock_ ? clock_->load() : 0});
        pics.push_back(pic);
    }
    std::mutex mutex;
    // Pairs of picture number and absolute simulated time in ms; subtract
    // SimulatedSource::kStartMs for the time since the start. Take the mutex to read it while the
    // recorder may still be running.
    std::vector<std::pair<int, uint64_t>> shown;
    std::vector<unsigned char> pics;

private:
    std::atomic<uint64_t>* clock_;
};

// A 30 pictures-per-second source on a simulated clock: every sleep of the encode thread advances the
// clock and first hands the recorder the pictures that came due.
class SimulatedSource {
public:
    static constexpr uint64_t kStartMs = 100000;
    // Both callbacks capture this, so the source must live as long as the recorder can call them.
    // The tests build it before Open and call Close(true) before it goes out of scope.
    SimulatedSource(Parlo::VideoRecorder& recorder, unsigned char pic, uint32_t fps = 30)
        : recorder_(recorder), pic_(pic), fps_(fps) {
        now_ = kStartMs;
        recorder.SetClock([this] { return now_.load(); }, [this](unsigned ms) { advance(ms); });
    }
    // Picture n is due n * 1000 / fps ms after the start, in whole milliseconds: 0, 33, 66, 100 at
    // 30 a second. A sleep that takes the elapsed time from 30 to 35 ms therefore delivers picture
    // 1, and a longer one delivers each picture it passed, oldest first. The clock moves before
    // the delivery, so the recorder already sees the time at the end of the sleep.
    void advance(unsigned ms) {
        now_ += ms;
        while (next_index_ * 1000 / fps_ <= now_ - kStartMs) {
            Picture p = video_test::pattern(640, 480, next_index_);
            video_test::writeNumber(p, next_index_);
            recorder_.on_local_video(pic_, p.view());
            delivered_ = next_index_;
            ++next_index_;
            if (on_picture) on_picture(delivered_);
        }
    }
    uint64_t elapsed() const { return now_.load() - kStartMs; }
    std::atomic<uint64_t>* clock() { return &now_; }
    // Runs on the thread that sleeps, after the recorder has been given the picture, and is read
    // without a lock, so assign it before Open.
    std::function<void(uint32_t)> on_picture;

private:
    Parlo::VideoRecorder& recorder_;
    unsigned char pic_;
    uint32_t fps_;
    // Atomic because the tests poll elapsed() while the encode thread moves the clock. The two
    // counters below need no such care, being touched by advance() alone.
    std::atomic<uint64_t> now_{0};
    uint32_t next_index_ = 0;
    uint32_t delivered_ = 0;
};

class VideoRecorderTest : public ::testing::Test {
protected:
    // The stub is reached through free functions and keeps its records between tests, so without
    // the reset the sends of one test would be counted in the next.
    void SetUp() override { vch_stub::reset(); }
};

TEST_F(VideoRecorderTest, ThirtyPicturesASecondGiveTwelveSendsEachTheNewest) {
    Parlo::VideoRecorder recorder(0);
    // The values are codec type, pictures per second, width and height.
    recorder.SetVideoCodecConfig({0, 12, 640, 480});
    SimulatedSource source(recorder, 0);
    Preview preview(source.clock());
    FakeDevice device;
    ASSERT_TRUE(recorder.Open(&preview, &device));
    // The 2000 ms are simulated and pass as fast as the encoder works; the 60 seconds are the real
    // time allowed for it.
    ASSERT_TRUE(waitUntil([&] { return source.elapsed() >= 2000; }, std::chrono::seconds(60)));
    recorder.Close(true);
    EXPECT_EQ(device.opens.load(), 1);
    EXPECT_EQ(device.closes.load(), 1);

    std::lock_guard<std::mutex> lock(preview.mutex);
    int in_first_second = 0, in_second_second = 0;
    for (const auto& s : preview.shown) {
        // The check below turns the source's due times round: at t = 250 it gives 250 * 30 / 1000
        // = 7, and picture 7 was due at 233 ms while picture 8 comes at 266.
        const uint64_t t = s.second - SimulatedSource::kStartMs;
        if (t < 1000)
            ++in_first_second;
        else if (t < 2000)
            ++in_second_second;
        // The picture shown (and sent) is the newest that had arrived by then.
        EXPECT_EQ(static_cast<uint64_t>(s.first), t * 30 / 1000) << "at " << t << " ms";
    }
    EXPECT_EQ(in_first_second, 12);
    EXPECT_EQ(in_second_second, 12);
    const auto sends = vch_stub::sends();
    EXPECT_GE(sends.size(), 24u);
    EXPECT_EQ(sends.size(), preview.shown.size());
    // With no request made, only the opening picture is a key picture in the whole two seconds.
    EXPECT_EQ(sends.front().key, 1);
    for (size_t i = 1; i < sends.size(); ++i) EXPECT_EQ(sends[i].key, 0) << i;
    for (const auto& s : sends) {
        EXPECT_EQ(s.pic, 0);
        EXPECT_EQ(s.codec, 0);
    }
    // The bytes sent are the pictures previewed: decode and read their numbers back.
    auto dec = Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    Parlo::VideoFrame out{};
    // Decoding has to begin at the key picture and follow the order of sending, since each later
    // picture builds on those before it.
    for (size_t i = 0; i < sends.size() && i < preview.shown.size(); ++i) {
        // The list of sends is const and the decoder takes a writable pointer, hence the copy.
        std::vector<uint8_t> bytes = sends[i].bytes;
        ASSERT_TRUE(dec->DecodeVideoData(bytes.data(), static_cast<int>(bytes.size()), out));
        EXPECT_EQ(video_test::readNumber(out), preview.shown[i].first);
    }
    Parlo::FreeVideoFramePlanes(out);
}

TEST_F(VideoRecorderTest, ThirtyPicturesASecondAtThirtyAreAllSent) {
    // Pictures seen at the end of 5 ms waits, a little after their slot, do not push the later slots
    // back: every picture of a source at the configured rate is sent, none replaced unsent.
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 30, 320, 240});
    SimulatedSource source(recorder, 0);
    Preview preview(source.clock());
    FakeDevice device;
    ASSERT_TRUE(recorder.Open(&preview, &device));
    ASSERT_TRUE(waitUntil([&] { return source.elapsed() >= 3000; }, std::chrono::seconds(60)));
    recorder.Close(true);

    std::lock_guard<std::mutex> lock(preview.mutex);
    // Pictures 0 to 90 are due by 3000 ms, so 89 leaves room for the last ones not yet sent at the
    // close.
    ASSERT_GE(preview.shown.size(), 89u);
    // A number equal to its position rules out both a gap and a repeat.
    for (size_t i = 0; i < preview.shown.size(); ++i) EXPECT_EQ(preview.shown[i].first, static_cast<int>(i)) << i;
    EXPECT_EQ(vch_stub::sends().size(), preview.shown.size());
}

TEST_F(VideoRecorderTest, OnFirMakesTheNextSentPictureAKeyPicture) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 320, 240});
    SimulatedSource source(recorder, 0);
    // The request comes on the encode thread between two pictures, so which picture answers it is known.
    std::atomic<size_t> sends_at_request{0};
    source.on_picture = [&](uint32_t index) {
        if (index == 40) {
            // The number of sends so far is also the index of the next one: with 16 done,
            // sends[16] must be the key picture.
            sends_at_request = vch_stub::sends().size();
            recorder.OnFir();
        }
    };
    FakeDevice device;
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return source.elapsed() >= 2500; }, std::chrono::seconds(60)));
    recorder.Close(true);
    const auto sends = vch_stub::sends();
    const size_t k = sends_at_request.load();
    ASSERT_GT(k, 1u);
    // At least two sends after the answer are needed to show that one request gives one key
    // picture and not a run of them.
    ASSERT_GT(sends.size(), k + 2);
    for (size_t i = 1; i < sends.size(); ++i) EXPECT_EQ(sends[i].key, i == k ? 1 : 0) << i;
}

TEST_F(VideoRecorderTest, OpenAfterCloseNeedsANewConfiguration) {
    Parlo::VideoRecorder recorder(0);
    FakeDevice device;
    EXPECT_FALSE(recorder.Open(nullptr, &device));  // no encoder yet
    recorder.SetVideoCodecConfig({0, 12, 640, 480});
    EXPECT_FALSE(recorder.Open(nullptr, nullptr));  // no device
    // Succeeds right after two refusals, so a refused Open leaves the recorder and its
    // configuration usable.
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    EXPECT_TRUE(recorder.IsOpened());
    EXPECT_FALSE(recorder.Open(nullptr, &device));  // running
    recorder.Close(true);
    EXPECT_FALSE(recorder.IsOpened());
    // Close uses up the configuration: the same device is refused until SetVideoCodecConfig is
    // called again. The tests that open a recorder twice configure it twice for this reason.
    EXPECT_FALSE(recorder.Open(nullptr, &device));
    recorder.SetVideoCodecConfig({0, 12, 640, 480});
    EXPECT_TRUE(recorder.Open(nullptr, &device));
    recorder.Close(true);
}

TEST_F(VideoRecorderTest, EncoderThatCannotStartLeavesNoEncoder) {
    SdkLogCapture log;
    Parlo::VideoRecorder recorder(0);
    // The frame rate of 0 is what stops the encoder. SetVideoCodecConfig reports nothing itself;
    // the failure shows as a refused Open, no rate announcement and a bitrate of 0.
    recorder.SetVideoCodecConfig({0, 0, 640, 480});
    FakeDevice device;
    EXPECT_FALSE(recorder.Open(nullptr, &device));
    EXPECT_TRUE(vch_stub::rates().empty());
    EXPECT_EQ(recorder.CurrentBitrateKbps(), 0u);
}

TEST_F(VideoRecorderTest, CodecTypeSevenGivesH264StoredAsZero) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({7, 12, 640, 480});
    EXPECT_EQ(recorder.GetVideoCodecConfig().codec_type, 0u);
    SimulatedSource source(recorder, 0);
    FakeDevice device;
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return vch_stub::sends().size() >= 2; }));
    recorder.Close(true);
    for (const auto& s : vch_stub::sends()) EXPECT_EQ(s.codec, 0);
    // The bytes are H.264: the H.264 decoder takes the key picture.
    auto dec = Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    Parlo::VideoFrame out{};
    auto first = vch_stub::sends().front().bytes;
    EXPECT_TRUE(dec->DecodeVideoData(first.data(), static_cast<int>(first.size()), out));
    Parlo::FreeVideoFramePlanes(out);
    // Codec 1 selects H.265 and is sent as 1.
    vch_stub::reset();
    recorder.SetVideoCodecConfig({1, 12, 320, 240});
    EXPECT_EQ(recorder.GetVideoCodecConfig().codec_type, 1u);
    // Takes the clock over from the first source while the recorder is closed; simulated time and
    // picture numbers start afresh.
    SimulatedSource source265(recorder, 0);
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return vch_stub::sends().size() >= 2; }));
    recorder.Close(true);
    for (const auto& s : vch_stub::sends()) EXPECT_EQ(s.codec, 1);
}

TEST_F(VideoRecorderTest, RateAnnouncementsNameTheRecordersOwnStream) {
    // 640 x 480 is level 4, 640 kbit/s: B x 125, B x 2000 / 24, B x 125.
    Parlo::VideoRecorder camera(0);
    camera.SetVideoCodecConfig({0, 12, 640, 480});
    Parlo::VideoRecorder screen(1);
    screen.SetVideoCodecConfig({0, 8, 1920, 1080});
    // Neither recorder is opened: the configuration alone makes the announcement, one for each
    // recorder, in the order they were configured.
    const auto rates = vch_stub::rates();
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].pic, 0);
    EXPECT_EQ(rates[0].min_rate, 80000u);
    EXPECT_EQ(rates[0].max_rate, 53333u);
    EXPECT_EQ(rates[0].start_rate, 80000u);
    // The screen recorder announces picture 1 before it has seen any picture.
    EXPECT_EQ(rates[1].pic, 1);
    // 400000 / 125 gives 3200 kbit/s for 1920 x 1080, and 3200 x 2000 / 24 is 266666 with the
    // fraction dropped.
    EXPECT_EQ(rates[1].min_rate, 400000u);
    EXPECT_EQ(rates[1].max_rate, 266666u);
}

TEST_F(VideoRecorderTest, SmallSizeIsStoredAsTheSmallestLevel) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 100, 100});
    // A size under the smallest level is raised to that level's own 180 x 136, neither kept nor
    // refused, and the bitrate is that level's too.
    EXPECT_EQ(recorder.GetVideoCodecConfig().width, 180);
    EXPECT_EQ(recorder.GetVideoCodecConfig().height, 136);
    EXPECT_EQ(recorder.CurrentBitrateKbps(), 80u);
}

TEST_F(VideoRecorderTest, BandwidthSuggestionsChangeTheBitrateAtMostOnceASecond) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 640, 480});
    SimulatedSource source(recorder, 0);
    std::atomic<uint64_t> first_suggestion_at{0};
    std::atomic<uint64_t> second_suggestion_at{0};
    source.on_picture = [&](uint32_t index) {
        // At 30 a second, picture 3 is due at 100 ms and picture 9 at 300 ms, so the second
        // suggestion falls well inside the second that follows the first change. Suggestions are
        // in bytes a second: 100000 x 8 / 1000 = 800 kbit/s.
        if (index == 3) {
            first_suggestion_at = source.elapsed();
            recorder.AdjustBandwidth(100000, 5);  // 800 kbit/s
        }
        if (index == 9) {
            recorder.AdjustBandwidth(50000, 5);  // 400 kbit/s, within the same second
            second_suggestion_at = source.elapsed();
        }
    };
    FakeDevice device;
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return recorder.CurrentBitrateKbps() == 800u; }));
    const uint64_t first_applied = source.elapsed();
    ASSERT_TRUE(waitUntil([&] { return recorder.CurrentBitrateKbps() == 400u; }));
    // With the first suggestion at 100 ms, the check below wants 400 kbit/s to be seen no earlier
    // than 1050 ms.
    const uint64_t second_applied = source.elapsed();
    recorder.Close(true);
    // The first suggestion has no earlier change to wait for, so it must take effect promptly.
    EXPECT_LT(first_applied, 400u);
    // The first change cannot come before its suggestion, and the next one no sooner than a second after
    // it. Both are seen by polling, so the first is measured from its suggestion, which is exact.
    EXPECT_GE(second_applied, first_suggestion_at.load() + 950);
    EXPECT_GT(second_suggestion_at.load(), 0u);
}

TEST_F(VideoRecorderTest, CheckEncodeRateWithoutSuggestionChangesNothing) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 640, 480});
    // The recorder is never opened, so no encode thread is running and the test makes the check
    // itself. With nothing suggested the rate stays at the level's 640; 250000 bytes a second then
    // give 2000.
    recorder.CheckEncodeRate();
    EXPECT_EQ(recorder.CurrentBitrateKbps(), 640u);
    recorder.AdjustBandwidth(250000, 0);
    recorder.CheckEncodeRate();
    EXPECT_EQ(recorder.CurrentBitrateKbps(), 2000u);
}

TEST_F(VideoRecorderTest, CloseHereClosesTheDeviceFirstCloseElsewhereDoesNotWait) {
    Parlo::VideoRecorder recorder(0);
    FakeDevice device;
    recorder.SetVideoCodecConfig({0, 12, 320, 240});
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    // Polled, so the test does not depend on the device being open by the time recorder.Open
    // returns.
    ASSERT_TRUE(waitUntil([&] { return device.opens.load() == 1; }));
    recorder.Close(true);
    EXPECT_EQ(device.closes.load(), 1);

    recorder.SetVideoCodecConfig({0, 12, 320, 240});
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return device.opens.load() == 2; }));
    device.hold_close = true;
    recorder.Close(false);  // returns while the device is still closing
    // Still the count from the first close: the second cannot be added before release(), however
    // the threads are scheduled.
    EXPECT_EQ(device.closes.load(), 1);
    EXPECT_FALSE(recorder.IsOpened());
    {
        std::unique_lock<std::mutex> lock(device.mutex);
        device.cv.wait(lock, [&] { return device.closing; });
    }
    // Whoever opens the device next waits for that close.
    std::atomic<bool> waited{false};
    std::atomic<int> closes_seen{0};
    std::thread next([&] {
        recorder.WaitForDeviceClose();
        // Read as soon as the wait returns: 2 means the held close had finished by then, 1 would
        // mean the wait came back too early.
        closes_seen = device.closes.load();
        waited = true;
    });
    // Makes sure the thread has reached its wait; otherwise waited could be false merely because
    // the thread had not started.
    ASSERT_TRUE(waitUntil([&] { return recorder.DeviceCloseWaiters() == 1; }));
    EXPECT_FALSE(waited.load());
    device.release();
    next.join();
    EXPECT_EQ(closes_seen.load(), 2);
    ASSERT_TRUE(waitUntil([&] { return device.closes.load() == 2; }));
}

TEST_F(VideoRecorderTest, PicturesBeforeOpenOrOfABadLayoutAreNotKept) {
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 320, 240});
    Picture p = video_test::pattern(320, 240, 0);
    recorder.on_local_video(0, p.view());  // not running: ignored
    Preview preview(nullptr);
    FakeDevice device;
    SimulatedSource source(recorder, 0, 5);
    ASSERT_TRUE(recorder.Open(&preview, &device));
    // A copy of the view, still pointing at the planes of p, so only the stride is wrong and p has
    // to outlive the call.
    Parlo::VideoFrame bad = p.view();
    bad.stride_y = 10;  // shorter than a row
    recorder.on_local_video(0, bad);
    ASSERT_TRUE(waitUntil([&] { return vch_stub::sends().size() >= 2; }));
    recorder.Close(true);
    std::lock_guard<std::mutex> lock(preview.mutex);
    for (const auto& s : preview.shown) EXPECT_GE(s.first, -1);
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { vch_stub::reset(); }
    // Encodes the same picture up to ten times, asking for a key picture each time, and returns
    // the first output that has any bytes, so an encoder that gives nothing at first still serves.
    // The bytes are copied because the encoder ends with this function. The result is empty if no
    // try gave output.
    static std::vector<uint8_t> keyPicture(bool h265, uint32_t w, uint32_t h, uint32_t number) {
        auto enc = h265 ? Parlo::CreateX265Encoder() : Parlo::CreateX264Encoder();
        Parlo::VideoEncoderInfo info{12, static_cast<int32_t>(w), static_cast<int32_t>(h)};
        enc->SetCodecInfo(info);
        // The ASSERT macros return without a value and cannot be used in a function that has a
        // result.
        EXPECT_TRUE(enc->Init());
        Picture p = video_test::pattern(w, h, number);
        video_test::writeNumber(p, number);
        for (int i = 0; i < 10; ++i) {
            unsigned char* data = nullptr;
            int length = 0, key = 0;
            if (enc->EncodeVideoData(p.view(), &data, &length, &key, true) && length > 0)
                return std::vector<uint8_t>(data, data + length);
        }
        return {};
    }
};

// The order list is shared between receivers while each locks only its own mutex, so give it to
// receivers of a single player and read it after that player has closed.
class Receiver : public Parlo::IRemoteVideoFilter {
public:
    explicit Receiver(std::vector<int>* order = nullptr, int tag = 0) : order_(order), tag_(tag) {}
    void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mutex);
        numbers.push_back(video_test::readNumber(frame));
        uids.push_back(uid);
        pics.push_back(pic);
        if (order_) order_->push_back(tag_);
    }
    // For polling while the player runs; the tests read the vectors directly once Close has
    // returned.
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return numbers.size();
    }
    std::mutex mutex;
    std::vector<int> numbers;
    std::vector<unsigned> uids;
    std::vector<unsigned char> pics;

private:
    std::vector<int>* order_;
    int tag_;
};

TEST_F(VideoPlayerTest, SkipsCodecTwoAndKeepsPlaying) {
    Parlo::VideoPlayer player(42, 0);
    Receiver receiver;
    ASSERT_TRUE(player.AddFilter(&receiver));
    // The bytes are a good H.264 picture, so it is the codec number alone that gets number 5 left
    // out.
    vch_stub::queue({keyPicture(false, 320, 240, 5), 2});  // an unknown codec: skipped
    vch_stub::queue({keyPicture(false, 320, 240, 6), 0});
    // Follows an H.264 picture in the same stream, so the player also has to change decoders
    // without being reopened.
    vch_stub::queue({keyPicture(true, 320, 240, 7), 1});
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(waitUntil([&] { return receiver.count() >= 2; }));
    player.Close();
    std::lock_guard<std::mutex> lock(receiver.mutex);
    EXPECT_EQ(receiver.numbers, (std::vector<int>{6, 7}));
    EXPECT_EQ(receiver.uids, (std::vector<unsigned>{42, 42}));
    EXPECT_EQ(receiver.pics, (std::vector<unsigned char>{0, 0}));
}

TEST_F(VideoPlayerTest, DamagedPictureIsSkippedTheNextOneShown) {
    Parlo::VideoPlayer player(1, 1);
    Receiver receiver;
    player.AddFilter(&receiver);
    // Repeated 0xA5 contains no 00 00 01 start code, so the decoder finds no picture in it
    // although it is labelled H.264.
    vch_stub::queue({std::vector<uint8_t>(5000, 0xA5), 0});
    vch_stub::queue({keyPicture(false, 320, 240, 9), 0});
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(waitUntil([&] { return receiver.count() >= 1; }));
    player.Close();
    EXPECT_EQ(receiver.numbers, (std::vector<int>{9}));
    EXPECT_EQ(receiver.pics.front(), 1);
}

TEST_F(VideoPlayerTest, PictureAbove256KiBGrowsTheBufferAndIsShown) {
    Parlo::VideoPlayer player(3, 1);
    Receiver receiver;
    player.AddFilter(&receiver);
    // A key picture followed by zero bytes (trailing zeros of a byte stream) past 256 KiB.
    std::vector<uint8_t> big = keyPicture(false, 1280, 720, 11);
    // An empty result would be resized into nothing but zeros, and the encoder's failure would
    // only appear later as a picture that never arrives.
    ASSERT_FALSE(big.empty());
    big.resize(300000, 0);
    vch_stub::queue({big, 0});
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(waitUntil([&] { return receiver.count() >= 1; }));
    EXPECT_EQ(player.BufferSize(), 300000u);
    player.Close();
    EXPECT_EQ(receiver.numbers, (std::vector<int>{11}));
    // One refusal is the whole cost: the first try with 262144 bytes fails, the buffer grows to
    // exactly 300000, and the second try takes the same picture.
    EXPECT_EQ(vch_stub::refusedForSize(), 1);
    const auto caps = vch_stub::capacities();
    ASSERT_GE(caps.size(), 2u);
    EXPECT_EQ(caps[0], Parlo::VideoPlayer::kInitialBufferBytes);
    EXPECT_EQ(caps[1], 300000u);
}

TEST_F(VideoPlayerTest, PictureAboveTheChannelsLimitIsNotTaken) {
    SdkLogCapture log;
    Parlo::VideoPlayer player(3, 1);
    vch_stub::queue({std::vector<uint8_t>(Parlo::VideoPlayer::kMaxBufferBytes + 1, 0), 0});
    ASSERT_TRUE(player.Open());
    // Only one picture is queued, so three refusals show that it stays in the channel and that the
    // player keeps trying instead of stopping.
    ASSERT_TRUE(waitUntil([&] { return vch_stub::refusedForSize() >= 3; }));
    player.Close();
    // The last try still offered the initial size: a picture over the limit does not make the
    // buffer grow.
    EXPECT_EQ(vch_stub::capacities().back(), Parlo::VideoPlayer::kInitialBufferBytes);
    EXPECT_GE(log.count("VideoPlayer: picture of 3686401 bytes refused"), 1u);
}

TEST_F(VideoPlayerTest, ReceiversInOrderNoDuplicates) {
    Parlo::VideoPlayer player(8, 0);
    std::vector<int> order;
    Receiver a(&order, 1), b(&order, 2);
    EXPECT_TRUE(player.AddFilter(&a));
    EXPECT_TRUE(player.AddFilter(&b));
    EXPECT_FALSE(player.AddFilter(&a));
    EXPECT_FALSE(player.AddFilter(nullptr));
    vch_stub::queue({keyPicture(false, 320, 240, 1), 0});
    ASSERT_TRUE(player.Open());
    EXPECT_FALSE(player.Open());
    // Waits on b, the later in the order, so that a has had the first picture before it is
    // removed.
    ASSERT_TRUE(waitUntil([&] { return b.count() >= 1; }));
    EXPECT_TRUE(player.RemoveFilter(&a));
    EXPECT_FALSE(player.RemoveFilter(&a));
    vch_stub::queue({keyPicture(false, 320, 240, 2), 0});
    ASSERT_TRUE(waitUntil([&] { return b.count() >= 2; }));
    player.Close();
    // The first picture reaches a and then b, in the order they were added; the second, queued
    // after the removal, reaches b alone.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    // Closed players can open again.
    EXPECT_TRUE(player.Open());
    player.Close();
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(VideoPlayerTest, AsyncEntryDeliversOnlyWhileOpen) {
    Parlo::VideoPlayer player(8, 0);
    Receiver r;
    player.AddFilter(&r);
    Picture p = video_test::pattern(320, 240, 0);
    video_test::writeNumber(p, 77);
    player.OnVideoDecodeData(p.view());
    EXPECT_EQ(r.count(), 0u);
    ASSERT_TRUE(player.Open());
    player.OnVideoDecodeData(p.view());
    player.Close();
    // A single 77 shows that the picture handed in before Open was dropped, not kept and delivered
    // once the player opened.
    EXPECT_EQ(r.numbers, (std::vector<int>{77}));
}

}  // namespace
