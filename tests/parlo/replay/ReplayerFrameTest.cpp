// The replay object over a written recording: the reader's callbacks become the room's IWBZoneEvent calls
// in the recorded order, the rebuilt room after a seek comes in its fixed order, and the control calls
// answer by state.
#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EventLines.h"
#include "RecordedClassWriter.h"
#include "ReplayFixtures.h"
#include "ReplayerFrame.h"

using namespace replaytest;
using namespace std::chrono_literals;

namespace {

std::string zstdFrame(const std::string& text) {
    std::string out(ZSTD_compressBound(text.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
    return out;
}

class ReplayObject : public ::testing::Test {
protected:
    std::mutex mutex;
    std::vector<std::string> lines;
    zoneframe_test::EventLines sink{[this](std::string l) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(l));
    }};
    std::string path;
    RecordedClassWriter writer;
    std::unique_ptr<Parlo::ReplayerFrame> replay;

    void SetUp() override {
        auto dir = std::filesystem::temp_directory_path() /
                   ("replayobj-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "class.rec").string();
        ASSERT_TRUE(writer.open(path, 1700000000123, "skyvane-tap/1 room=42"));
    }
    void TearDown() override {
        replay.reset();
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
    void entry(uint32_t at, const Bytes& d, uint8_t kind = RecordedClassWriter::kZone) {
        ASSERT_TRUE(writer.write(at, kind, d.data(), static_cast<uint32_t>(d.size())));
    }
    void start() {
        replay = std::make_unique<Parlo::ReplayerFrame>(&sink);
        Parlo::ConnectRoomInfo info;
        info.uid = 77;
        info.nick_name = "watcher";
        info.replay_path = path;
        ASSERT_EQ(replay->start(info), 0);
    }
    std::vector<std::string> got() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    bool waitLine(const std::string& prefix, std::chrono::milliseconds timeout = 30s) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            for (const auto& l : got())
                if (l.rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& l : got()) {
            if (l.rfind("CB on_rep_playing", 0) == 0 || l.rfind("CB on_rep_seeking", 0) == 0) continue;
            out.push_back(l);
        }
        return out;
    }
};

TEST_F(ReplayObject, EventsComeInTheRecordedOrder) {
    std::string chat = zstdFrame("hello class");
    std::string value = zstdFrame("{\"shape\":1}");
    entry(0, members(true, {member(5, 0, "teacher")}));
    entry(10, text(5, std::string(chat), ZONE_CHAT_MESSAGE));
    entry(20, kv(KV_OP_SET, 9, value));
    entry(30, kv(KV_OP_DEL, 9, ""));
    entry(40, pen(5, {"ab"}));
    entry(50, members(false, {member(5, 0, "teacher")}));
    writer.close(100);
    start();
    ASSERT_TRUE(waitLine("CB on_rep_finished_notify"));
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kFinished);
    std::vector<std::string> want = {
        "CB on_rep_read_notify 100 1700000000",
        "CB on_connect_notify 0 3 0 4 2",
        "CB on_mic_queue_notify 0 -",
        "CB on_add_user 5 0 1 teacher 0 -",
        "CB on_chat_message 5 0 0 11 0 " + zoneframe_test::hex(reinterpret_cast<const unsigned char*>("hello class"), 11),
        "CB on_kv_op_notify 1 9 data 11 " + zoneframe_test::hex(reinterpret_cast<const unsigned char*>("{\"shape\":1}"), 11),
        "CB on_kv_op_notify 2 9 null 0 -",
        "CB on_graph_data 5 2 6162",
        "CB on_del_user 5 0 1 teacher 0 -",
        "CB on_rep_finished_notify",
    };
    EXPECT_EQ(names(), want);
}

TEST_F(ReplayObject, SeekRebuildsTheRoomInItsOrder) {
    entry(0, micQueue({7}));
    entry(0, members(true, {member(7, 1, "seven"), member(3, 0, "three")}));
    entry(10, kv(KV_OP_SET, 4, zstdFrame("a")));
    entry(30, publish("slide"));
    entry(40, vchPublish(7, 0), RecordedClassWriter::kVch);
    entry(50, pen(7, {"s1"}));
    entry(3000, text(7, "late"));
    writer.close(4000);
    start();
    ASSERT_TRUE(waitLine("CB on_rep_read_notify"));
    EXPECT_EQ(replay->seek(1000), 0);
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kSeeking);
    EXPECT_EQ(replay->seek(1000), -1) << "no seek while seeking";
    ASSERT_TRUE(waitLine("CB on_graph_sync_data 2"));
    std::vector<std::string> want = {
        "CB on_rep_seek_notify 0",
        "CB on_connect_notify 0 3 0 4 2",
        "CB on_mic_queue_notify 1 7",
        "CB on_add_user 3 0 1 three 0 -",
        "CB on_add_user 7 1 1 seven 0 -",
        "CB on_open_remote_mic_notify 7",
        "CB on_kv_sync_notify 1 4 data 1 61",
        "CB on_kv_sync_notify 2 0 null 0 -",
        "CB on_publish_notify 0 5 " + zoneframe_test::hex(reinterpret_cast<const unsigned char*>("slide"), 5),
        "CB on_vch_start_play 0 7",
        "CB on_graph_sync_data 1 7 2 7331",
        "CB on_graph_sync_data 2 0 0 -",
    };
    // The reader's thread plays and then seeks, so what playback gave before the seek all comes before
    // the seek's notice.
    std::vector<std::string> seen = names();
    seen.erase(seen.begin(), std::find(seen.begin(), seen.end(), "CB on_rep_seek_notify 0"));
    EXPECT_EQ(seen, want);
    std::map<uint32_t, Parlo::UserInfo> users;
    EXPECT_EQ(replay->get_remote_user_info(users), 0);
    EXPECT_EQ(users.size(), 2u);
    Parlo::UserInfo local;
    EXPECT_EQ(replay->get_local_user_info(local), 0);
    EXPECT_EQ(local.uid, 77u);
    EXPECT_EQ(local.nick_name, "watcher");
    EXPECT_EQ(local.identity, 3u);
}

TEST_F(ReplayObject, StateBitChangesComeInBitOrder) {
    entry(0, members(true, {member(5, 0x05, "five")}));
    entry(10, usrstat(5, 0x03));
    entry(20, text(1, "end"));
    writer.close(20);
    start();
    ASSERT_TRUE(waitLine("CB on_rep_finished_notify"));
    auto all = names();
    auto stage = std::find(all.begin(), all.end(), "CB on_user_stage_state_change 5 1");
    auto chat = std::find(all.begin(), all.end(), "CB on_user_chat_state_change 5 0");
    ASSERT_NE(stage, all.end());
    ASSERT_NE(chat, all.end());
    EXPECT_LT(stage, chat);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.find("state_change") != std::string::npos; }), 2);
}

TEST_F(ReplayObject, ControlCallsAnswerByState) {
    entry(0, text(1, "start"));
    entry(5000, text(1, "end"));
    writer.close(5000);
    start();
    EXPECT_EQ(replay->start(Parlo::ConnectRoomInfo{}), -1) << "started once";
    ASSERT_TRUE(waitLine("CB on_rep_read_notify"));
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kPlaying);
    EXPECT_EQ(replay->resume(), 0) << "resume while playing does nothing";
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kPlaying);
    EXPECT_EQ(replay->pause(), 0);
    EXPECT_EQ(replay->pause(), 0);
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kPaused);
    EXPECT_EQ(replay->get_room_mode(), 4u);
    EXPECT_EQ(replay->get_room_state(), 2u);
    EXPECT_EQ(replay->resume(), 0);
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kPlaying);
    EXPECT_NE(replay->set_speed(2.0f), 0) << "without a voice engine the speed is refused";
    EXPECT_EQ(replay->open_audio(5), -1);
    EXPECT_EQ(replay->close_audio(5), 0);
    EXPECT_EQ(replay->get_out_audio_level(5), 0);
    struct Receiver : Parlo::IRemoteVideoFilter {
        void on_remote_video(unsigned int, unsigned char, const Parlo::VideoFrame&) override {}
    } receiver;
    EXPECT_TRUE(replay->add_filter(&receiver));
    EXPECT_FALSE(replay->add_filter(&receiver));
    EXPECT_TRUE(replay->remote_filter(&receiver));
    EXPECT_FALSE(replay->remote_filter(&receiver));
    EXPECT_EQ(replay->open_video(7, 0), 0);
    EXPECT_EQ(replay->open_video(7, 0), -1);
    EXPECT_EQ(replay->close_video(7, 0), 0);
    replay->stop();
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kIdle);
    EXPECT_EQ(replay->seek(0), -1);
}

TEST_F(ReplayObject, FileThatCannotBeOpenedStaysReading) {
    writer.close(0);
    std::filesystem::remove(path);
    start();
    ASSERT_TRUE(waitLine("CB on_rep_read_notify -1 0"));
    EXPECT_EQ(replay->get_state(), Parlo::ReplayerFrame::kReading);
    EXPECT_EQ(replay->seek(0), -1);
}

}  // namespace
