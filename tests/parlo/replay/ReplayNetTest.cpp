// A class held by two facade drivers on the loopback servers with the recording tap on, then replayed by
// the replay object: the room's messages come back in their recorded order.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>

#include "ClassRecorder.h"
#include "EventLines.h"
#include "ReplayerFrame.h"
#include "ZoneFrameNetFixture.h"

namespace {

class ReplayNetTest : public ZoneFrameNetTest {
protected:
    TempDir dir_;
    std::unique_ptr<ClassRecorder> recorder_;

    void SetUp() override {
        ZoneFrameNetTest::SetUp();
        recorder_ = std::make_unique<ClassRecorder>(dir_.path());
        room_.setTap([this](uint32_t zid, const uint8_t* d, size_t n) { recorder_->onZone(zid, d, n); });
        vch_.setTap([this](uint32_t rid, const uint8_t* d, size_t n) { recorder_->onVch(rid, d, n); });
    }
    void TearDown() override {
        room_.setTap(nullptr);
        vch_.setTap(nullptr);
    }
};

TEST_F(ReplayNetTest, ARecordedClassReplaysInItsOrder) {
    auto a = join(kA, "alice");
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
    recorder_->close();
    auto files = recorder_->files();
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
    for (int i = 0; i < 3000 && replay.get_state() != Parlo::ReplayerFrame::kFinished; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(replay.get_state(), Parlo::ReplayerFrame::kFinished);
    // Both members come first (in the order the server announced them), then the class as it was held.
    std::vector<std::string> want = {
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
    EXPECT_EQ(count("CB on_kv_op_notify "), 2) << all;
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
    std::this_thread::sleep_for(300ms);
    const std::string value = "{\"shape\":\"line\"}";
    EXPECT_EQ(ask(*a, "kv 56 " + hexOf(value)), "OK kv 0");
    ASSERT_GE(find(*b, "CB on_kv_op_notify 1 56 data " + std::to_string(value.size()) + ' ' + hexOf(value)), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ask(*a, "publish 5 " + hexOf(std::string("slide-8"))), "OK publish 0");
    ASSERT_GE(find(*b, "CB on_publish_notify 0 7 " + hexOf(std::string("slide-8"))), 0);
    auto files = recorder_->files();
    ASSERT_EQ(files.size(), 1u);
    // The class goes on while it is replayed: the file's duration follows its entries.
    std::FILE* file = std::fopen(files[0].c_str(), "rb");
    ASSERT_NE(file, nullptr);
    uint8_t header[13] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
    std::fclose(file);
    const uint32_t duration = uint32_t(header[9]) | uint32_t(header[10]) << 8 | uint32_t(header[11]) << 16 |
                              uint32_t(header[12]) << 24;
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

}  // namespace
