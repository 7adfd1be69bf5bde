// Classes held by facade drivers on the loopback servers with the recording tap on, then replayed: by the
// replay object in the test process, and through the facade's enter_room_replay in a driver of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>

#include "EventLines.h"
#include "RecordedClassReader.h"
#include "RecordingTap.h"
#include "ReplayerFrame.h"
#include "SpeakerRecord.h"
#include "ZoneFrameVideoNetFixture.h"

extern "C" {
#include "wb_zone_msg.h"
}

namespace {

class ReplayNetTest : public ZoneFrameNetTest {
protected:
    TempDir dir_;
    std::unique_ptr<RecordingTap> tap_;

    void SetUp() override {
        ZoneFrameNetTest::SetUp();
        tap_ = std::make_unique<RecordingTap>(room_, &vch_, dir_.path());
    }
    void TearDown() override { tap_->stop(); }
};

TEST_F(ReplayNetTest, ARecordedClassReplaysInItsOrder) {
    auto a = join(kA, "alice");
    // Set while alice is alone: no member is sent the change, the recording still holds it.
    const std::string alone = "{\"board\":1}";
    EXPECT_EQ(ask(*a, "kv 54 " + hexOf(alone)), "OK kv 0");
    auto b = join(kB, "bob");
    ASSERT_GE(find(*a, "CB on_add_user 2002 4 6 bob 0 -"), 0);
    const std::string chat = "hello from the recording";
    EXPECT_EQ(ask(*a, "chat 0 2 7 " + hexOf(chat)), "OK chat 0");
    ASSERT_GE(find(*b, "CB on_chat_message 1001 0 2 " + std::to_string(chat.size()) + " 7 " + hexOf(chat)), 0);
    const std::string value = "{\"shape\":\"circle\"}";
    EXPECT_EQ(ask(*a, "kv 55 " + hexOf(value)), "OK kv 0");
    ASSERT_GE(find(*b, "CB on_kv_op_notify 1 55 data " + std::to_string(value.size()) + ' ' + hexOf(value)), 0);
    EXPECT_EQ(ask(*a, "kvdel 55"), "OK kvdel 0");
    ASSERT_GE(find(*b, "CB on_kv_op_notify 2 55 null 0 -"), 0);
    const std::string stroke = std::string("\x0b\x01\x00\x03", 4) + "segment-0";
    a->send("graph 1 " + hexOf(stroke));
    ASSERT_GE(find(*b, "CB on_graph_data 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke)), 0);
    const std::string published = "published-state";
    EXPECT_EQ(ask(*a, "publish 5 " + hexOf(published)), "OK publish 0");
    ASSERT_GE(find(*b, "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published)), 0);
    a.reset();
    b.reset();
    tap_->stop();
    auto files = tap_->files();
    ASSERT_EQ(files.size(), 1u);

    std::mutex mutex;
    std::vector<std::string> lines;
    zoneframe_test::EventLines sink([&](std::string l) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(l));
    });
    Parlo::ReplayerFrame replay(&sink);
    Parlo::ConnectRoomInfo info;
    info.uid = kC;
    info.replay_path = files[0];
    ASSERT_EQ(replay.start(info), 0);
    ASSERT_TRUE(waitUntil([&] { return replay.get_state() == Parlo::ReplayerFrame::kFinished; }));
    // Both members come first (in the order the server announced them), then the class as it was held.
    std::vector<std::string> want = {
        "CB on_kv_op_notify 1 54 data " + std::to_string(alone.size()) + ' ' + hexOf(alone),
        "CB on_chat_message 1001 0 2 " + std::to_string(chat.size()) + " 7 " + hexOf(chat),
        "CB on_kv_op_notify 1 55 data " + std::to_string(value.size()) + ' ' + hexOf(value),
        "CB on_kv_op_notify 2 55 null 0 -",
        "CB on_graph_data 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke),
        "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published),
        "CB on_rep_finished_notify",
    };
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    auto chatAt = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("CB on_chat", 0) == 0; });
    for (const char* member : {"CB on_add_user 1001 4 6 alice", "CB on_add_user 2002 4 6 bob"})
        EXPECT_NE(std::find_if(lines.begin(), chatAt, [&](const std::string& l) { return l.rfind(member, 0) == 0; }), chatAt)
            << member << "\nreplayed:\n" << all;
    size_t at = 0;
    for (const auto& w : want) {
        while (at < lines.size() && lines[at].rfind(w, 0) != 0) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << w << "\nreplayed:\n" << all;
    }
    // Once per message: not once per member it was sent to, nor per retransmission.
    auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("CB on_chat_message "), 1) << all;
    EXPECT_EQ(count("CB on_kv_op_notify "), 3) << all;
    EXPECT_EQ(count("CB on_graph_data "), 1) << all;
    EXPECT_EQ(count("CB on_publish_notify "), 1) << all;
}

// The same through the facade in a third process: enter_room_replay, a seek near the end rebuilds the
// room in its order, the speed reaches the voice engine and goes back to 1.0 when the replay ends.
TEST_F(ReplayNetTest, TheFacadeReplaysSeeksAndRestoresThePlayoutSpeed) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_GE(find(*a, "CB on_add_user 2002 4 6 bob 0 -"), 0);
    const std::string published = "slide-7";
    EXPECT_EQ(ask(*a, "publish 5 " + hexOf(published)), "OK publish 0");
    ASSERT_GE(find(*b, "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published)), 0);
    const std::string stroke = std::string("\x0b\x01\x00\x03", 4) + "segment-9";
    a->send("graph 1 " + hexOf(stroke));
    ASSERT_GE(find(*b, "CB on_graph_data 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke)), 0);
    // Stretches of the class between its messages, so each has an offset of its own in the recording
    // (what the replay checks below is read from the recording, not assumed).
    std::this_thread::sleep_for(300ms);
    const std::string value = "{\"shape\":\"line\"}";
    EXPECT_EQ(ask(*a, "kv 56 " + hexOf(value)), "OK kv 0");
    ASSERT_GE(find(*b, "CB on_kv_op_notify 1 56 data " + std::to_string(value.size()) + ' ' + hexOf(value)), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ask(*a, "publish 5 " + hexOf(std::string("slide-8"))), "OK publish 0");
    ASSERT_GE(find(*b, "CB on_publish_notify 0 7 " + hexOf(std::string("slide-8"))), 0);
    auto files = tap_->files();
    ASSERT_EQ(files.size(), 1u);
    // The class goes on while it is replayed: the file's duration follows its entries.
    RecordedClassReader file;
    ASSERT_TRUE(file.open(files[0]));
    const uint32_t duration = file.durationMs();
    file.close();
    ASSERT_GT(duration, 300u);

    auto c = start({"audiofiles - - -"});
    EXPECT_EQ(ask(*c, "replay 3003 " + files[0]), "OK replay 0");
    ASSERT_GE(findPrefix(*c, "CB on_rep_read_notify " + std::to_string(duration) + ' '), 0);
    EXPECT_EQ(ask(*c, "rpause"), "OK rpause 0");
    EXPECT_EQ(ask(*c, "rstate"), "OK rstate 0 4");
    size_t from = c->lineCount();
    EXPECT_EQ(ask(*c, "rseek " + std::to_string(duration - 1)), "OK rseek 0");
    const std::vector<std::string> order = {
        "CB on_rep_seek_notify 0",
        "CB on_connect_notify 0 3 0 4 2",
        "CB on_mic_queue_notify 0 -",
        "CB on_add_user 1001 4 6 alice 0 -",
        "CB on_add_user 2002 4 6 bob 0 -",
        "CB on_kv_sync_notify 1 56 data " + std::to_string(value.size()) + ' ' + hexOf(value),
        "CB on_kv_sync_notify 2 0 null 0 -",
        "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published),
        "CB on_graph_sync_data 1 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke),
        "CB on_graph_sync_data 2 0 0 -",
    };
    int at = int(from) - 1;
    for (const auto& line : order) {
        at = find(*c, line, size_t(at + 1));
        ASSERT_GE(at, 0) << line;
    }
    EXPECT_EQ(ask(*c, "rspeed 1.5"), "OK rspeed 0");
    EXPECT_EQ(ask(*c, "speed"), "OK speed 0 1.5");
    ASSERT_GE(find(*c, "CB on_rep_finished_notify", from), 0);
    EXPECT_EQ(ask(*c, "rstate"), "OK rstate 0 5");
    ask(*c, "leave");
    EXPECT_EQ(ask(*c, "speed"), "OK speed 0 1") << "live playout speed after the replay";
    EXPECT_EQ(ask(*c, "rstate"), "OK rstate -1");
}

// One whole class: A (the teacher) and B enter, A chats, sets and deletes keys, draws, publishes, opens its
// microphone with a tone on its file backend and its synthetic camera, then sends the ticks the speed is
// checked by. C replays the recording through the facade.
class ReplayClassNetTest : public ZoneFrameVideoNetTest {
protected:
    void SetUp() override {
        ZoneFrameVideoNetTest::SetUp();
        ASSERT_TRUE(zoneframe_test::writeSpeechTone(tone()));
    }
    std::string tone() const { return sound_.path() + "/tone.wav"; }
    std::string speaker() const { return dir_c_.path() + "/c.pcm"; }

    static std::string chatLine(const std::string& text) {
        return "CB on_chat_message 1001 0 2 " + std::to_string(text.size()) + " 7 " + hexOf(text);
    }
    // Each of `order` (exact lines, or prefixes when they end in '*') after the one before, from `from`.
    static void expectInOrder(DriverProcess& d, const std::vector<std::string>& order, size_t from) {
        int at = int(from) - 1;
        for (const auto& w : order) {
            const bool prefix = !w.empty() && w.back() == '*';
            at = prefix ? findPrefix(d, w.substr(0, w.size() - 1), size_t(at + 1)) : find(d, w, size_t(at + 1));
            ASSERT_GE(at, 0) << "missing or out of order: " << w;
        }
    }
    // The stepped clock's reading when the callback line came (the AT line before it).
    static int64_t stampOf(DriverProcess& d, const std::string& line, size_t from) {
        const int at = find(d, line, from);
        if (at <= 0) return -1;
        const std::string before = d.lines()[size_t(at - 1)];
        return startsWith(before, "AT ") ? std::stoll(before.substr(3)) : -1;
    }
    // Offsets of the room's chat messages in a recording, in their order.
    static std::vector<uint32_t> chatOffsets(const std::string& path) {
        std::vector<uint32_t> at;
        for (const auto& e : RecordedClassReader::readAll(path)) {
            if (e.kind != RecordedClassWriter::kZone) continue;
            wb_bin_stream_t s;
            wb_bin_stream_init(&s);
            wb_mach_block_write(&s, e.data.data(), uint32_t(e.data.size()));
            wb_bin_stream_rewind(&s, 0);
            zone_header_t h{};
            if (zone_decode_header(&s, &h) == 0 && h.msgId == ZONE_CHAT_MESSAGE) at.push_back(e.offset_ms);
            wb_bin_stream_destroy(&s);
        }
        return at;
    }

    TempDir recordings_, sound_, dir_c_;
};

TEST_F(ReplayClassNetTest, ARecordedClassReplaysThroughTheFacadeWithSeekPauseAndSpeed) {
    const std::string hello = "hello from the recording";
    const std::string gone = "{\"shape\":\"circle\"}", kept = "{\"shape\":\"line\"}";
    const std::string stroke = std::string("\x0b\x01\x00\x03", 4) + "segment-0";
    const std::string published = "slide-7";
    const std::vector<std::string> ticks = {"tick 1", "tick 2", "tick 3", "tick 4"};
    auto kvOp = [](int op, int key, const std::string& v) {
        return "CB on_kv_op_notify " + std::to_string(op) + ' ' + std::to_string(key) +
               (v.empty() ? std::string(" null 0 -") : " data " + std::to_string(v.size()) + ' ' + hexOf(v));
    };
    const std::string graphLine = "CB on_graph_data 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke);
    const std::string publishLine = "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published);

    RecordingTap tap(room_, &vch_, recordings_.path());
    {
        auto a = join(kA, "alice", 0, "-", {"audiofiles " + tone() + " - -"});
        auto b = join(kB, "bob");
        ASSERT_GE(findPrefix(*a, "CB on_add_user 2002 "), 0);
        EXPECT_EQ(ask(*a, "chat 0 2 7 " + hexOf(hello)), "OK chat 0");
        ASSERT_GE(find(*b, chatLine(hello)), 0);
        EXPECT_EQ(ask(*a, "kv 55 " + hexOf(gone)), "OK kv 0");
        ASSERT_GE(find(*b, kvOp(1, 55, gone)), 0);
        EXPECT_EQ(ask(*a, "kvdel 55"), "OK kvdel 0");
        ASSERT_GE(find(*b, kvOp(2, 55, "")), 0);
        EXPECT_EQ(ask(*a, "kv 56 " + hexOf(kept)), "OK kv 0");
        ASSERT_GE(find(*b, kvOp(1, 56, kept)), 0);
        a->send("graph 1 " + hexOf(stroke));
        ASSERT_GE(find(*b, graphLine), 0);
        EXPECT_EQ(ask(*a, "publish 5 " + hexOf(published)), "OK publish 0");
        ASSERT_GE(find(*b, publishLine), 0);
        // A's microphone (its own member bit) with the tone, and its camera on stage, played by B.
        const size_t from_b = b->lineCount();
        EXPECT_EQ(ask(*a, "setctrl 3 1001 1"), "OK setctrl 0");
        ASSERT_GE(find(*b, "CB on_open_remote_mic_notify 1001", from_b), 0);
        EXPECT_EQ(ask(*a, "recorder"), "OK recorder 0");
        cameraStream(*a, *b, dir_b_, *a, kA, dir_a_);
        ASSERT_TRUE(waitUntil([&] { return lines(*b, "RVIDEO 1001 0 640 480 ") >= 20; }));
        for (const auto& t : ticks) {
            EXPECT_EQ(ask(*a, "chat 0 2 7 " + hexOf(t)), "OK chat 0");
            ASSERT_GE(find(*b, chatLine(t)), 0);
            // The gaps the replay plays at half: their lengths are read from the recording below.
            std::this_thread::sleep_for(500ms);
        }
    }
    tap.stop();
    auto files = tap.files();
    ASSERT_EQ(files.size(), 1u);
    const std::vector<uint32_t> chatAt = chatOffsets(files[0]);
    ASSERT_EQ(chatAt.size(), 1 + ticks.size()) << "each chat message recorded once";
    const std::vector<video_test::Picture> sent = keptPictures(dir_a_.path() + "/local_0_", 60);
    ASSERT_GE(sent.size(), 15u);

    // The class from its start at speed 1: C plays A when the replay opens A's microphone and starts A's
    // stream, and hears the tone and sees the camera's pictures. The replay's clock stands while C sets its
    // players up (moved in 10 ms steps up to A's stream, each played before the next), so the recorded
    // tone is still to come however long that takes; it then runs with the monotonic clock until the test
    // holds it again.
    auto c = start({"audiofiles - " + speaker() + " -", "rclock hold"});
    EXPECT_EQ(ask(*c, "videofilters " + dir_c_.path() + " 10"), "OK videofilters 0");
    const size_t from = c->lineCount();
    EXPECT_EQ(ask(*c, "replay 3003 " + files[0]), "OK replay 0");
    auto stepTo = [&](const std::string& prefix) {
        for (int i = 0; i < 3000; ++i) {
            if (count(*c, prefix, from, c->lineCount()) > 0) return true;
            if (ask(*c, "radvance 10").rfind("OK radvance 0 ", 0) != 0) return false;
        }
        return false;
    };
    ASSERT_TRUE(stepTo("CB on_open_remote_mic_notify 1001"));
    EXPECT_EQ(ask(*c, "player 1001"), "OK player 0");
    ASSERT_TRUE(stepTo("CB on_vch_start_play 0 1001"));
    EXPECT_EQ(ask(*c, "videoplayer 1001 0"), "OK videoplayer 0");
    const int64_t ran = zoneframe_test::nowUs();
    EXPECT_EQ(ask(*c, "rclock run").rfind("OK rclock 0 ", 0), 0u);
    EXPECT_TRUE(zoneframe_test::hearsTone(speaker(), 1000, ran))
        << "the tone through the replay's audio player; " << zoneframe_test::playedProfile(speaker(), ran);
    ASSERT_TRUE(waitUntil([&] { return lines(*c, "RVIDEO 1001 0 640 480 ") >= 5; }));
    for (int n = 0; n < 5; ++n) {
        video_test::Picture shown = readPicture(dir_c_.path() + "/remote_1001_0_" + std::to_string(n) + ".yuv", 640, 480);
        ASSERT_FALSE(shown.y.empty()) << n;
        EXPECT_GT(bestMatch(shown, sent), 30.0) << "replayed picture " << n;
    }
    const int finished = find(*c, "CB on_rep_finished_notify", from);
    ASSERT_GE(finished, 0);
    // The members first, then the class in its recorded order, each message once.
    const int first_chat = find(*c, chatLine(hello), from);
    ASSERT_GE(first_chat, 0);
    for (const char* member : {"CB on_add_user 1001 ", "CB on_add_user 2002 "})
        EXPECT_EQ(count(*c, member, from, size_t(first_chat)), 1u) << member;
    std::vector<std::string> order = {chatLine(hello), kvOp(1, 55, gone), kvOp(2, 55, ""), kvOp(1, 56, kept), graphLine,
                                      publishLine, "CB on_open_remote_mic_notify 1001", "CB on_vch_start_play 0 1001*"};
    for (const auto& t : ticks) order.push_back(chatLine(t));
    order.push_back("CB on_rep_finished_notify");
    expectInOrder(*c, order, from);
    const size_t end = size_t(finished);
    EXPECT_EQ(count(*c, "CB on_chat_message ", from, end), 1 + ticks.size());
    EXPECT_EQ(count(*c, "CB on_kv_op_notify ", from, end), 3u);
    EXPECT_EQ(count(*c, "CB on_graph_data ", from, end), 1u);
    EXPECT_EQ(count(*c, "CB on_publish_notify ", from, end), 1u);

    // At speed 2, on the replay's clock standing still and moved by the test in 10 ms steps (each played by
    // the replay before the next), a seek to just before the ticks: the room comes back in its order with
    // A's microphone open and A's stream on.
    EXPECT_EQ(ask(*c, "rclock hold").rfind("OK rclock 0 ", 0), 0u);
    EXPECT_EQ(ask(*c, "rspeed 2"), "OK rspeed 0");
    EXPECT_EQ(ask(*c, "speed"), "OK speed 0 2");
    const size_t seek_from = c->lineCount();
    EXPECT_EQ(ask(*c, "rseek " + std::to_string(chatAt[1] - 1)), "OK rseek 0");
    constexpr int64_t kStepMs = 10;
    // Steps until `line` has come since the seek; every line of a step is out before its answer.
    auto stepUntil = [&](const std::string& line) {
        for (int i = 0; i < 2000; ++i) {
            if (count(*c, line, seek_from, c->lineCount()) > 0) return true;
            if (ask(*c, "radvance " + std::to_string(kStepMs)).rfind("OK radvance 0 ", 0) != 0) return false;
        }
        return false;
    };
    ASSERT_GE(find(*c, "CB on_graph_sync_data 2 0 0 -", seek_from), 0) << "the seek's rebuild";
    ASSERT_TRUE(stepUntil(chatLine(ticks[0])));
    expectInOrder(*c,
                  {"CB on_rep_seek_notify 0", "CB on_connect_notify 0 *", "CB on_mic_queue_notify *",
                   "CB on_add_user 1001 *", "CB on_add_user 2002 *", "CB on_open_remote_mic_notify 1001",
                   "CB on_kv_sync_notify 1 56 data " + std::to_string(kept.size()) + ' ' + hexOf(kept),
                   "CB on_kv_sync_notify 2 0 null 0 -", publishLine, "CB on_vch_start_play 0 1001*",
                   "CB on_graph_sync_data 1 1001 " + std::to_string(stroke.size()) + ' ' + hexOf(stroke),
                   "CB on_graph_sync_data 2 0 0 -", chatLine(ticks[0])},
                  seek_from);
    EXPECT_EQ(count(*c, "CB on_kv_sync_notify 1 55 ", seek_from, c->lineCount()), 0u) << "a deleted key";
    EXPECT_EQ(count(*c, chatLine(hello), seek_from, c->lineCount()), 0u) << "text before the target";
    // The ticks come at half their recorded gaps (to a step); a pause between the second and third holds
    // them while the clock moves on past the moment the third was due.
    ASSERT_TRUE(stepUntil(chatLine(ticks[1])));
    const int64_t s1 = stampOf(*c, chatLine(ticks[0]), seek_from), s2 = stampOf(*c, chatLine(ticks[1]), seek_from);
    const int64_t half12 = int64_t(chatAt[2] - chatAt[1]) / 2, half23 = int64_t(chatAt[3] - chatAt[2]) / 2,
                  half34 = int64_t(chatAt[4] - chatAt[3]) / 2;
    EXPECT_EQ(ask(*c, "rpause"), "OK rpause 0");
    EXPECT_EQ(ask(*c, "rstate"), "OK rstate 0 4");
    const int64_t paused = half23 + 100;
    EXPECT_EQ(ask(*c, "radvance " + std::to_string(paused) + ' ' + std::to_string(kStepMs)).rfind("OK radvance 0 ", 0),
              0u);
    EXPECT_EQ(count(*c, chatLine(ticks[2]), seek_from, c->lineCount()), 0u) << "replayed while paused";
    EXPECT_EQ(ask(*c, "rresume"), "OK rresume 0");
    ASSERT_TRUE(stepUntil(chatLine(ticks[2])));
    ASSERT_TRUE(stepUntil(chatLine(ticks[3])));
    const int64_t s3 = stampOf(*c, chatLine(ticks[2]), seek_from), s4 = stampOf(*c, chatLine(ticks[3]), seek_from);
    ASSERT_TRUE(s1 > 0 && s2 > 0 && s3 > 0 && s4 > 0) << s1 << ' ' << s2 << ' ' << s3 << ' ' << s4;
    EXPECT_NEAR(double(s2 - s1), double(half12), double(kStepMs)) << "recorded gap " << 2 * half12;
    EXPECT_NEAR(double(s4 - s3), double(half34), double(kStepMs)) << "recorded gap " << 2 * half34;
    EXPECT_NEAR(double(s3 - s2), double(paused + half23), double(kStepMs)) << "the pause held the replay's clock";
    // The rest of the class on the running clock.
    EXPECT_EQ(ask(*c, "rclock run").rfind("OK rclock 0 ", 0), 0u);
    ASSERT_GE(find(*c, "CB on_rep_finished_notify", seek_from), 0);
    for (const auto& t : ticks) EXPECT_EQ(count(*c, chatLine(t), seek_from, c->lineCount()), 1u) << t;
    EXPECT_EQ(ask(*c, "rstate"), "OK rstate 0 5");
    ask(*c, "stopvideoplayers");
    ask(*c, "leave");
    EXPECT_EQ(ask(*c, "speed"), "OK speed 0 1") << "live playout speed after the replay";
}

}  // namespace
