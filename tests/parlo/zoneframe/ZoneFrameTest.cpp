// The session facade in the test process: the notifications of the room client and the video channel are
// handed to it straight, in any room status, and what it calls back and logs is compared.
#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "Base/Base64.h"
#include "EventLines.h"
#include "ZoneFrame.h"
#include "ZoneFrameTestAccess.h"
#include "voice/VoiceEngine.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_vch.h"
#include "api_zone.h"
#pragma GCC diagnostic pop

using Parlo::WBZoneFrame;
using Access = Parlo::WBZoneFrameTestAccess;
using zoneframe_test::hex;

namespace {

// These tests run the facade without audio, whatever sound server the machine has: the voice engine gets
// no device and does not start (the audio tests give it a file backend).
const bool g_no_audio = [] {
    // Static initialisation runs this before main, so the factory is in place before any test can
    // call init. The returned pointer is null, which is how the engine learns that there is no
    // device.
    Parlo::Voice::VoiceEngine::SetDeviceFactory([] { return std::unique_ptr<Parlo::Voice::AudioDevice>(); });
    return true;
}();

// One facade at a time: the log function and the callbacks collect into these.
std::mutex g_mutex;
// Each entry is the level number, a space and the text, as in "1 init: succeed". Like g_events and
// the hook it is guarded by g_mutex, because the facade also logs from threads of its own.
std::vector<std::string> g_logs;
std::vector<std::string> g_events;
// Run once, on the logging thread, when a line with the text is logged: a call of the main program placed
// exactly between two steps of the facade (at a line it logs holding none of its mutexes).
std::string g_hook_text;
// Empty while no hook is armed. onLogLine arms it, and the first matching line or clearCollected
// disarms it.
std::function<void()> g_hook;

// Given to init as the log function, so it runs on whichever thread logs, at the very point in the
// facade's code where the line is written.
void collectLog(Parlo::SdkLogLevel level, const char* text) {
    std::function<void()> hook;
    {
        // The inner block ends the lock before the hook is called below.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_logs.push_back(std::to_string(int(level)) + ' ' + text);
        // Swapping with the empty local both takes the hook out and disarms it. Lines that the
        // hook itself causes to be logged come back into this function and find nothing to run, so
        // there is no recursion.
        if (g_hook && std::string(text).find(g_hook_text) != std::string::npos) std::swap(hook, g_hook);
    }
    // Called with g_mutex free: the hook calls the facade, which logs on this same thread and
    // locks g_mutex again. A std::mutex is not recursive, so holding it here would hang the test.
    if (hook) hook();
}

// Call this after clearCollected, which drops an armed hook. A second call replaces the hook of
// the first.
void onLogLine(const std::string& text, std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook_text = text;
    g_hook = std::move(hook);
}

// The callback end of the EventLines sinks: each callback arrives as one line of text beginning
// with "CB", so a test can compare names, arguments and order in one go.
void collectEvent(std::string line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(std::move(line));
}

// Returns a copy, so a test can walk through the lines while other threads go on logging.
std::vector<std::string> logs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_logs;
}

std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_events;
}

// The old hook text may stay, since collectLog looks at it only when a hook is set.
void clearCollected() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logs.clear();
    g_events.clear();
    g_hook = nullptr;
}

// Counts lines that contain the text, not occurrences within a line. The text may be a mere
// beginning, so the trailing parts of a log line that a test does not care about can be left out.
size_t logsWith(const std::string& text) {
    auto all = logs();
    return size_t(std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::string hexOf(const std::string& s) { return hex(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

// Compresses in one call, which also writes the content size into the frame header. Empty text
// still gives a frame of a few bytes, which the "empty content" chat row relies on.
std::string zstdFrame(const std::string& text, int level = 3) {
    // The bound is the worst case for text that does not compress. The string is cut to the real
    // length afterwards, since trailing zero bytes would otherwise become part of the payload.
    std::string out(ZSTD_compressBound(text.size()), '\0');
    size_t n = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), level);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(n);
    return out;
}

// A frame header that names a content size and carries one empty raw block.
std::string claimedFrame(uint64_t content_size) {
    std::string f = {'\x28', '\xB5', '\x2F', '\xFD', '\xE0'};  // magic, single segment, 8-byte content size
    // Least significant byte first, as the frame format wants it: for 1 << 32 the eight bytes are
    // 00 00 00 00 01 00 00 00.
    for (int i = 0; i < 8; ++i) f.push_back(char((content_size >> (8 * i)) & 0xFF));
    // The length is given because the bytes contain zeros: built from the bare literal, the string
    // would end after the first byte.
    f += std::string("\x01\x00\x00", 3);
    return f;
}

// Builds the record as the room client would deliver it, with a payload that is already
// compressed. The fixed receiver 0 and priority 1 show up again in the callback line, as in "30 0
// 1" for sender 30.
zone_evt_chat_t chatRecord(uint32_t from, const std::string& payload, uint32_t group = 0) {
    zone_evt_chat_t r{};
    r.message.from = from;
    r.message.to = 0;
    r.message.priority = 1;
    // A payload larger than the record's array is cut without notice, and a cut frame no longer
    // decompresses. Tests that expect a delivery need payloads that compress to less than the
    // array holds.
    r.message.len = uint16_t(std::min(payload.size(), sizeof(r.message.data)));
    std::memcpy(r.message.data, payload.data(), r.message.len);
    r.group_id = group;
    return r;
}

// State 4 and identity 6 are fixed here, so member 20 named bob in group 3 reads "20 4 6 bob 3 红队"
// in the callbacks: uid, state, identity, nick, group id, group name. A test that needs another
// state changes the record afterwards.
zone_evt_member_t memberRecord(uint8_t entered, uint32_t uid, const std::string& nick, uint32_t group_id = 0,
                               const std::string& group = "") {
    zone_evt_member_t r{};
    r.entered = entered;
    r.identity = 6;
    r.state = 4;
    r.uid = uid;
    // The limit of 32 counts bytes, not characters: "红队" takes six in UTF-8. No terminator is
    // written after the name, so the length must travel with it.
    r.nick_len = uint16_t(std::min<size_t>(nick.size(), 32));
    std::memcpy(r.nick, nick.data(), r.nick_len);
    r.group_id = group_id;
    r.group_len = uint16_t(std::min<size_t>(group.size(), 32));
    std::memcpy(r.group, group.data(), r.group_len);
    return r;
}

// Gives each test a freshly created and initialised facade that is in no room. Tests then set the
// status directly through Access and feed notifications in, with no server taking part.
class ZoneFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removes what the previous test left. The lines of init below are collected again, so a
        // test that compares whole lists clears once more first.
        clearCollected();
        frame_ = static_cast<WBZoneFrame*>(Parlo::create_zone_frame());
        // One sink serves all three callback pointers, so their calls land in one list in the
        // order they were made. If this assertion fails, gtest skips the test body but still runs
        // TearDown.
        ASSERT_EQ(frame_->init(&sink_, collectLog, &sink_, Parlo::kZoneFrameEnvTest, &sink_, "https://track.skyvane.example"), 0);
    }
    void TearDown() override {
        // No room to leave: destroy need not wait for servers that were never there.
        Access::reset(*frame_);
        // Must come before destroy_zone_frame, after which frame_ points at nothing. Both run
        // while sink_, a member of this fixture, is still alive, since the facade holds pointers
        // to it.
        frame_->destroy();
        Parlo::destroy_zone_frame();
    }

    // In the room as uid 10 ("me"), with the video channel connected or not.
    void inRoom(uint32_t state_bits = 4, bool vch = false) {
        // The default state 4 lacks the stage bit 2, so a test starts off the stage unless it asks
        // for more. Nothing is connected: the user, the channel flag and the status are written
        // straight into the facade.
        Parlo::UserInfo me;
        me.uid = 10;
        me.nick_name = "me";
        me.state_bits = state_bits;
        me.identity = 9;
        Access::setLocalUser(*frame_, me);
        Access::setVchConnected(*frame_, vch);
        Access::setStatus(*frame_, WBZoneFrame::kStatusInRoom);
    }

    // Runs the handler on the test's own thread. Tests compare events() right after it without
    // waiting, so they count on the callbacks being made before it returns.
    void notify(int code, uint32_t arg, const void* record) { frame_->on_notify(code, arg, record); }

    void userState(uint32_t uid, uint32_t bits) {
        // The record lives on the stack for the length of the call, so the handler has to take
        // what it needs before returning.
        zone_evt_user_state_t r{uid, bits};
        notify(ZONE_EVT_USER_STATE, 0, &r);
    }

    // Declared in the fixture so that it outlives the facade's use of it, from init in SetUp to
    // destroy in TearDown.
    zoneframe_test::EventLines sink_{collectEvent};
    WBZoneFrame* frame_ = nullptr;
};

}  // namespace

// A plain TEST, because the fixture would already have created and initialised the one facade
// whose creation and order of calls are checked here.
TEST(ZoneFrameLifetimeTest, OneFacadeInitialisedOnceAndDestroyedInOrder) {
    clearCollected();
    EXPECT_EQ(Parlo::GetNumberOfProcessors(), 4);
    Parlo::IZoneFrame* first = Parlo::create_zone_frame();
    EXPECT_EQ(Parlo::create_zone_frame(), first);
    EXPECT_EQ(static_cast<Parlo::IZoneFrame*>(Parlo::zone_frame), first);
    first->destroy();  // before init: nothing
    zoneframe_test::EventLines sink(collectEvent);
    ASSERT_EQ(first->init(&sink, collectLog, &sink, Parlo::kZoneFrameEnvTest, &sink, "https://track.skyvane.example"), 0);
    EXPECT_EQ(logsWith("destroy: start"), 0u);
    // The refused second init must leave the first one working: the destroy further down still
    // logs its success exactly once.
    EXPECT_EQ(first->init(&sink, collectLog, &sink, Parlo::kZoneFrameEnvTest, &sink, ""), -1);
    auto lines = logs();
    // The session thread's own start line comes whenever that thread runs: not part of init's order.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("session_loop_event") != std::string::npos; }),
                lines.end());
    // Gives the index of the first line with the text, or lines.size() when there is none. A
    // missing line thus sorts after all the others, and the chain of comparisons below fails at
    // one of its links.
    auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    ASSERT_LT(at("init: succeed"), long(lines.size()));
    // The voice engine fails to start because it is given no device, yet init carries on and
    // returns 0. Audio is not a condition for using the facade.
    EXPECT_LT(at("init: start"), at("init_webrtc: failed=-1"));
    EXPECT_LT(at("init_webrtc: failed=-1"), at("api_zone_init: succeed"));
    EXPECT_LT(at("api_zone_init: succeed"), long(lines.size()) - 1);
    // Compared as a whole line, because the text "init: succeed" is also contained in
    // "api_zone_init: succeed".
    EXPECT_EQ(lines.back(), "1 init: succeed");
    first->destroy();
    EXPECT_EQ(logsWith("destroy: succeed"), 1u);
    // Leaving without a room only logs the status.
    EXPECT_EQ(logsWith("leave_room: status error, status=0"), 1u);
    Parlo::destroy_zone_frame();
    EXPECT_EQ(Parlo::zone_frame, nullptr);

    // A new facade after the old one is gone can start the clients again.
    Parlo::IZoneFrame* second = Parlo::create_zone_frame();
    // Null callback pointers and an empty address are accepted; the log function alone is enough.
    ASSERT_EQ(second->init(nullptr, collectLog, nullptr, Parlo::kZoneFrameEnvTest, nullptr, ""), 0);
    second->destroy();
    Parlo::destroy_zone_frame();
}

TEST(ZoneFrameLifetimeTest, EnteringBeforeInitFailsAndLeavesTheStatus) {
    clearCollected();
    Parlo::IZoneFrame* f = Parlo::create_zone_frame();
    Parlo::ConnectRoomInfo info;
    info.uid = 1;
    // The parameters are well-formed JSON in Base64, so that the refusal is owed to the missing
    // init rather than to parsing.
    info.conn_param = Base::Base64::encode(R"({"audio_server_ip":"127.0.0.1","audio_server_port":9,"token":"dA=="})");
    EXPECT_EQ(f->enter_room(info), -1);
    EXPECT_EQ(f->get_status(), 0);
    // There is no destroy() before this, as init never ran and nothing was started.
    Parlo::destroy_zone_frame();
}

// Room status: (status before, event, connect result) -> (status after, callback or "").
TEST_F(ZoneFrameTest, StatusTransitionsFollowTheRoomEvents) {
    // One notification per row. Statuses run 0 for no room, 1 entering, 2 in the room, 3 being
    // left. The second row shows a refused entry: from 1, result 5 leads to 3, and the callback
    // still passes the 5 on.
    struct Row {
        uint32_t from;
        int code;
        uint32_t result;
        uint32_t to;
        std::string callback;
    } rows[] = {
        {1, ZONE_EVT_CONNECT, 0, 2, "CB on_connect_notify 0 9 6 1 2"},
        {1, ZONE_EVT_CONNECT, 5, 3, "CB on_connect_notify 5 9 6 1 2"},
        {0, ZONE_EVT_CONNECT, 0, 0, ""},  // no enter under way: stale
        {2, ZONE_EVT_CONNECT, 0, 2, ""},
        {3, ZONE_EVT_CONNECT, 0, 3, ""},
        {1, ZONE_EVT_DISCONNECTED, 0, 3, "CB on_disconnect_notify"},
        {2, ZONE_EVT_DISCONNECTED, 0, 3, "CB on_disconnect_notify"},
        {3, ZONE_EVT_DISCONNECTED, 0, 0, ""},  // being left: silent
        {0, ZONE_EVT_DISCONNECTED, 0, 0, ""},
        {0, ZONE_EVT_KICKOUT, 0, 3, "CB on_kickout_notify 0"},
        {1, ZONE_EVT_KICKOUT, 0, 3, "CB on_kickout_notify 0"},
        {2, ZONE_EVT_KICKOUT, 0, 3, "CB on_kickout_notify 0"},
        {3, ZONE_EVT_KICKOUT, 0, 3, "CB on_kickout_notify 0"},
        {2, ZONE_EVT_CLASSOVER, 0, 2, "CB on_class_over_notify"},
    };
    // Stands for what enter_room would have stored. The facade combines it with the connect result
    // to make the local member, which is checked after the loop.
    Parlo::ConnectRoomInfo entered;
    entered.uid = 77;
    entered.nick_name = "老师";
    entered.group_id = 4;
    entered.group_name = "一组";
    Access::setRoomInfo(*frame_, entered);
    for (const Row& row : rows) {
        SCOPED_TRACE("from " + std::to_string(row.from) + " event " + std::to_string(row.code));
        clearCollected();
        // Set anew for each row, so no row depends on the status the previous one ended with.
        Access::setStatus(*frame_, row.from);
        // After the result come the identity 9, the state bits 6, the room mode 1 and the room
        // state 2. The callback repeats all five in this order.
        zone_evt_connect_t connect{row.result, 9, 6, 1, 2};
        notify(row.code, 0, row.code == ZONE_EVT_CONNECT ? &connect : nullptr);
        EXPECT_EQ(frame_->get_status(), int(row.to));
        auto got = events();
        if (row.callback.empty()) {
            // The streamed part is evaluated only when the expectation fails. That matters,
            // because front() on an empty vector is undefined.
            EXPECT_TRUE(got.empty()) << got.front();
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], row.callback);
        }
    }
    // The connect result made the entered record the local member.
    Access::setStatus(*frame_, 1);
    // The mode 0x305 needs more than one byte, so a mode cut to eight bits would show up as 5.
    zone_evt_connect_t connect{0, 9, 6, 0x305, 2};
    notify(ZONE_EVT_CONNECT, 0, &connect);
    Parlo::UserInfo me;
    ASSERT_EQ(frame_->get_local_user_info(me), 0);
    // The uid, the names and the group come from the stored room info, while state 6 and identity
    // 9 come from the connect record.
    EXPECT_EQ(zoneframe_test::userText(me), "77 6 9 老师 4 一组");
    EXPECT_EQ(frame_->get_room_mode(), 0x305u);
    EXPECT_EQ(frame_->get_room_state(), 2u);
}

TEST(ZoneFrameScopeTest, ScopeFollowsTheStageBits) {
    // Three bits matter and the strongest wins: 32 gives 3, otherwise 128 gives 2, otherwise 2
    // gives 1, and without them the scope is 0. So 2 | 32 | 128 gives 3, and 1 | 4 | 8 | 16 | 64
    // gives 0.
    struct Row {
        uint32_t bits;
        uint32_t scope;
    } rows[] = {{0, 0}, {1 | 4 | 8 | 16 | 64, 0}, {2, 1}, {2 | 4, 1}, {128, 2}, {2 | 128, 2}, {32, 3}, {2 | 32, 3}, {2 | 32 | 128, 3}};
    for (const Row& row : rows) EXPECT_EQ(WBZoneFrame::ScopeFromStateBits(row.bits), row.scope) << row.bits;
}

TEST_F(ZoneFrameTest, LocalStageBitPublishesTheCameraAndSetsTheScope) {
    inRoom(4);
    // The state goes from 4 to 6, so bit 2 is the one change: the camera, picture 0, is published
    // and scope 1 follows from the new bits.
    userState(10, 4 | 2);
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=0"), 1u);
    EXPECT_EQ(logsWith("api_vch_scope: scope: 1."), 1u);
    // The new bits are compared with the stored ones, and each changed bit gets its own callback.
    // Bit 4 was set before and is not reported. The general notice comes last, with the whole
    // value 6.
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_user_stage_state_change 10 1", "CB on_user_state_notify 10 6"}));

    clearCollected();
    // From 6 to 38 bit 32 is new while the stage bit stays, so the scope is sent again but the
    // camera is left as it is.
    userState(10, 4 | 2 | 32);  // big head on the stage: scope 3, no second publish
    EXPECT_EQ(logsWith("api_vch_scope: scope: 3."), 1u);
    EXPECT_EQ(logsWith("start_local_video"), 0u);
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_user_head_state_change 10 1", "CB on_user_state_notify 10 38"}));

    clearCollected();
    userState(10, 4 | 32);  // off the stage: released, no scope
    EXPECT_EQ(logsWith("stop_local_video: pic=0"), 1u);
    EXPECT_EQ(logsWith("api_vch_scope"), 0u);

    clearCollected();
    // From 36 to 69 the bits 1 and 64 come and 32 goes, which makes three callbacks before the
    // general one. Bit 32 would change the scope on the stage, but the user is off it.
    userState(10, 4 | 64 | 1);  // a bit that has nothing to do with the stage sends no scope
    EXPECT_EQ(logsWith("api_vch_scope"), 0u);
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_user_mic_state_change 10 1", "CB on_user_head_state_change 10 0",
                                                  "CB on_user_pen_state_change 10 1", "CB on_user_state_notify 10 69"}));
}

TEST_F(ZoneFrameTest, PerBitCallbacksComeInBitOrderForKnownMembersOnly) {
    inRoom();
    auto join = memberRecord(1, 20, "bob");
    // With no bit set at first, the 0xFF below changes all eight and each of the callbacks has to
    // appear.
    join.state = 0;
    notify(ZONE_EVT_MEMBER, 0, &join);
    // Drops the callback for bob's joining, so that the list below holds nothing but the state
    // change.
    clearCollected();
    userState(20, 0xFF);
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "CB on_user_mic_state_change 20 1", "CB on_user_stage_state_change 20 1",
                            "CB on_user_chat_state_change 20 1", "CB on_user_kick_state_change 20 1",
                            "CB on_user_auth_state_change 20 1", "CB on_user_head_state_change 20 1",
                            "CB on_user_pen_state_change 20 1", "CB on_user_group_state_change 20 1",
                            "CB on_user_state_notify 20 255"}));
    Parlo::UserInfo bob;
    // The new bits are also kept in the member table; the next change is measured against them.
    ASSERT_EQ(frame_->get_remote_user_info(20, bob), 0);
    EXPECT_EQ(bob.state_bits, 255u);
    clearCollected();
    userState(99, 6);  // unknown: only the state notice
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_user_state_notify 99 6"}));
}

TEST_F(ZoneFrameTest, MemberTablesKeepTheJoinOrderAndGroups) {
    std::map<unsigned int, std::string> groups;
    // The result is 1 here and again below, when two groups are listed, so it must not be read as
    // the number of groups.
    EXPECT_EQ(frame_->get_group_list(groups), 1);  // also without a room
    auto bob = memberRecord(1, 20, "bob", 3, "红队");
    Access::setStatus(*frame_, 1);
    notify(ZONE_EVT_MEMBER, 0, &bob);  // not in the room yet: not kept
    EXPECT_TRUE(events().empty());
    inRoom();
    notify(ZONE_EVT_MEMBER, 0, &bob);
    // The join order and the member table treat this differently: the order gains a second 20,
    // while the table, keyed by uid, keeps one entry.
    notify(ZONE_EVT_MEMBER, 0, &bob);  // joins again
    auto carol = memberRecord(1, 30, "carol");
    notify(ZONE_EVT_MEMBER, 0, &carol);
    std::list<unsigned int> order;
    ASSERT_EQ(frame_->get_remote_user_list(order), 0);
    EXPECT_EQ(order, (std::list<unsigned int>{20, 20, 30}));
    std::map<unsigned int, Parlo::UserInfo> users;
    ASSERT_EQ(frame_->get_remote_user_info(users), 0);
    EXPECT_EQ(users.size(), 2u);
    EXPECT_EQ(zoneframe_test::userText(users[20]), "20 4 6 bob 3 红队");

    // Carries no group, yet the callback for the removal names group 3: the facade reports the
    // member it had stored, not the record of the leaving.
    auto left = memberRecord(0, 20, "bob");
    notify(ZONE_EVT_MEMBER, 0, &left);
    // The first leaving removed the table entry and one of the two 20s in the order. With the
    // entry gone this one changes nothing, and the other 20 stays in the list.
    notify(ZONE_EVT_MEMBER, 0, &left);  // no longer known: ignored
    ASSERT_EQ(frame_->get_remote_user_list(order), 0);
    EXPECT_EQ(order, (std::list<unsigned int>{20, 30}));
    Parlo::UserInfo gone;
    EXPECT_EQ(frame_->get_remote_user_info(20, gone), -1);
    auto got = events();
    EXPECT_EQ(std::count(got.begin(), got.end(), "CB on_del_user 20 4 6 bob 3 红队"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "CB on_add_user 20 4 6 bob 3 红队"), 2);
    // Both leavings are logged, the ignored one too, whereas just one of them led to a callback.
    EXPECT_EQ(logsWith("on_user_notify: type=0, uid=20, identity=6"), 2u);

    ASSERT_EQ(frame_->get_group_list(groups), 1);
    // Group 0 with the empty name came with carol, who has no group. Group 3 remains although its
    // last member has left.
    EXPECT_EQ(groups, (std::map<unsigned int, std::string>{{0, ""}, {3, "红队"}}));
    // Out of the room the queries refuse, the groups stay.
    Access::setStatus(*frame_, 0);
    EXPECT_EQ(frame_->get_remote_user_info(users), -1);
    EXPECT_EQ(frame_->get_remote_user_list(order), -1);
    Parlo::UserInfo me;
    EXPECT_EQ(frame_->get_local_user_info(me), -1);
    EXPECT_EQ(frame_->get_group_list(groups), 1);
    EXPECT_EQ(groups.size(), 2u);
}

TEST_F(ZoneFrameTest, EveryFifthStateReportClosesAnAverage) {
    // The sums of the five: loss 15 and rtt 150 give 3 and 30, "in" 12.5 gives 2.5, "out" 2.4
    // gives 0.48. The last report has 0.4 so that this average falls just below one half. The
    // onum, inum and pen figures are totals and are not divided.
    const char* first[] = {
        R"({"out":0.5, "in":2.5, "onum":1, "inum":2,"rtt":10, "loss":1, "conn state":2, "pen recv":1, "pen send":3})",
        R"({"out":0.5, "in":2.5, "onum":1, "inum":2,"rtt":20, "loss":2, "conn state":2, "pen recv":1, "pen send":3})",
        R"({"out":0.5, "in":2.5, "onum":1, "inum":2,"rtt":30, "loss":3, "conn state":2, "pen recv":1, "pen send":3})",
        R"({"out":0.5, "in":2.5, "onum":1, "inum":2,"rtt":40, "loss":4, "conn state":2, "pen recv":1, "pen send":3})",
        R"({"out":0.4, "in":2.5, "onum":1, "inum":2,"rtt":50, "loss":5, "conn state":2, "pen recv":1, "pen send":3})",
    };
    for (int i = 0; i < 5; ++i) {
        // Sent before the fourth report, so its callback is the fourth event, got[3]. The average
        // later takes over 700 and 300 as they are.
        if (i == 3) frame_->on_vch_stats(700, 300);
        // Checked before each report, the last time with four reports in: the summary must wait
        // for the fifth.
        EXPECT_EQ(logsWith("all_state"), 0u);
        frame_->on_state_info(first[i]);
    }
    auto got = events();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], std::string("CB on_state_info ") + first[0]);
    EXPECT_EQ(got[3], "CB on_vch_state 700 300");
    ASSERT_EQ(logsWith("on_state_info: all_state={"), 1u);
    // Integer averages; the audio rates' double averages rounded half away from zero (2.5 -> 3, 0.48 -> 0).
    EXPECT_EQ(logsWith(R"(all_state={"loss":3, "rtt":30, "audio_in_level":0, "audio_out_level":0, "audio_in_rate":3, )"
                       R"("audio_out_rate":0, "current_video_in_rate":700, "current_video_out_rate":300, "onum":5, )"
                       R"("inum":10, "pen_in_num":5, "pen_out_num":15,)"),
              1u);
    // Besides the summary, the text of the report that closes the average is logged unchanged.
    EXPECT_EQ(logsWith(std::string("on_state_info: net_state=") + first[4]), 1u);

    // A new average: what cannot be read counts as a report and adds nothing; the video rates start over.
    const char* second[] = {R"({"rtt":100})", R"({"rtt":100})", "not json", R"({"rtt":"100", "loss":-1})", R"({"rtt":200})"};
    // The rtt values that count are 100, 100 and 200, and 400 divided by all five reports gives
    // 80. The text "100" is not taken as a number. Had the unreadable reports been skipped in the
    // count, the average would not have closed here.
    for (const char* json : second) frame_->on_state_info(json);
    // The logs were not cleared in between, so the first summary is counted too.
    ASSERT_EQ(logsWith("on_state_info: all_state={"), 2u);
    EXPECT_EQ(logsWith(R"(all_state={"loss":0, "rtt":80, "audio_in_level":0, "audio_out_level":0, "audio_in_rate":0, )"
                       R"("audio_out_rate":0, "current_video_in_rate":0, "current_video_out_rate":0, "onum":0, "inum":0, )"
                       R"("pen_in_num":0, "pen_out_num":0,)"),
              1u);
}

TEST_F(ZoneFrameTest, CompressedPayloadsArriveDecompressedOrAreDropped) {
    inRoom();
    const std::string chinese = "同学们好，今天我们讲分数的加法。";
    struct Row {
        std::string name;
        std::string payload;
        std::string callback;  // "" when dropped
        // Two different lines are possible. Every dropped chat logs the failure of on_chat_notify,
        // but a frame that decompresses to nothing is valid for zstd_decompress, which then stays
        // silent.
        bool logged;           // the decompression log line
    } chats[] = {
        {"zstd frame", zstdFrame(chinese, 22), "CB on_chat_message 30 0 1 " + std::to_string(chinese.size()) + " 5 " + hexOf(chinese), false},
        {"not a frame", "hello there", "", true},
        {"claims 4 GiB", claimedFrame(uint64_t(1) << 32), "", true},
        {"claims 64 KiB", zstdFrame(std::string(65536, 'x')), "", true},
        {"truncated", zstdFrame(chinese).substr(0, 12), "", true},
        {"empty content", zstdFrame(""), "", false},
    };
    for (const Row& row : chats) {
        SCOPED_TRACE(row.name);
        clearCollected();
        // Sender 30 never joined as a member, and the message is still delivered. In the expected
        // line the length 5 fields after the name is followed by the group, 5, and then by the
        // bytes in hex.
        auto r = chatRecord(30, row.payload, 5);
        notify(ZONE_EVT_CHAT, 0, &r);
        auto got = events();
        if (row.callback.empty()) {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(logsWith("on_chat_notify: decompress failed"), 1u);
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], row.callback);
        }
        EXPECT_EQ(logsWith("zstd_decompress: failed, len="), row.logged ? 1u : 0u);
    }
    // The largest text the callback's 16-bit length can carry still arrives whole.
    clearCollected();
    // One repeated character compresses to very little, so 65535 bytes fit into the record. The
    // 65536 of the row above exceed the 16-bit length by one and are dropped.
    auto largest = chatRecord(30, zstdFrame(std::string(65535, 'y')));
    notify(ZONE_EVT_CHAT, 0, &largest);
    ASSERT_EQ(events().size(), 1u);
    // The first 33 characters end with the group 0. The 131070 hex digits that follow are left out
    // of the comparison.
    EXPECT_EQ(events()[0].substr(0, 33), "CB on_chat_message 30 0 1 65535 0");
}

TEST_F(ZoneFrameTest, KeyValueOperationsAndSyncEntries) {
    const std::string object = R"({"type":"rect","id":"b1","x":10,"y":20,"text":"板书"})";
    const std::string frame = zstdFrame(object, 22);
    // One byte over the limit of 1 MiB for a value, while mib below is exactly at it. Both shrink
    // enough for the record's 16-bit length.
    const std::string huge = zstdFrame(std::string((1u << 20) + 1, 'z'));
    const std::string mib = zstdFrame(std::string(1u << 20, 'z'));
    // A null value gives length 0 and a null pointer, the form a deletion takes. The record points
    // into the caller's string, which has to live until notify returns.
    auto op = [&](uint8_t kind, uint32_t key, const std::string* value) {
        zone_evt_kv_op_t r{kind, key, uint16_t(value ? value->size() : 0),
                           value ? reinterpret_cast<const uint8_t*>(value->data()) : nullptr};
        notify(ZONE_EVT_KV_OP, 0, &r);
    };
    // Unlike a null value above, an empty string gives length 0 with a pointer that is not null.
    auto entry = [&](uint32_t key, const std::string& value) {
        zone_evt_kv_entry_t r{key, uint16_t(value.size()), reinterpret_cast<const uint8_t*>(value.data())};
        notify(ZONE_EVT_KV_SYNC, ZONE_SYNC_ENTRY, &r);
    };
    op(1, 7, &frame);
    op(2, 7, nullptr);
    // An unknown kind is not dropped: it reaches the callback as kind 0, with the value
    // decompressed as usual.
    op(9, 8, &frame);
    op(1, 9, &huge);
    op(1, 10, &mib);
    entry(11, frame);
    entry(12, "");
    entry(13, "raw, not compressed");
    notify(ZONE_EVT_KV_SYNC, ZONE_SYNC_DONE, nullptr);
    notify(ZONE_EVT_KV_SYNC, 5, nullptr);
    auto got = events();
    // Ten notifications, seven callbacks: the oversized value, the empty entry and the raw entry
    // are dropped. In the sync callbacks 1 marks an entry, 2 the end and 0 a status that is not
    // known.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], "CB on_kv_op_notify 1 7 data " + std::to_string(object.size()) + " " + hexOf(object));
    EXPECT_EQ(got[1], "CB on_kv_op_notify 2 7 null 0 -");
    EXPECT_EQ(got[2], "CB on_kv_op_notify 0 8 data " + std::to_string(object.size()) + " " + hexOf(object));
    // rfind with position 0 looks at the start alone, so this tests for a prefix without building
    // the two million hex digits.
    EXPECT_EQ(got[3].rfind("CB on_kv_op_notify 1 10 data 1048576 7a7a7a", 0), 0u);
    EXPECT_EQ(got[4], "CB on_kv_sync_notify 1 11 data " + std::to_string(object.size()) + " " + hexOf(object));
    EXPECT_EQ(got[5], "CB on_kv_sync_notify 2 0 null 0 -");
    EXPECT_EQ(got[6], "CB on_kv_sync_notify 0 0 null 0 -");
    // The 1 MiB + 1 value and the raw entry are logged; the empty entry is dropped silently.
    EXPECT_EQ(logsWith("zstd_decompress: failed"), 2u);
}

TEST_F(ZoneFrameTest, GraphDataAndSyncStatuses) {
    // The length is explicit because of the zero byte: four leading bytes and the six of "stroke"
    // make 10.
    const std::string pen("\x0b\x01\x00\x03stroke", 10);
    zone_evt_pen_t live{20, uint16_t(pen.size()), reinterpret_cast<const uint8_t*>(pen.data())};
    // Drawing data is handed on byte for byte, without the decompression that chat and values go
    // through. It is delivered here although no room was entered.
    notify(ZONE_EVT_PEN, 0, &live);
    notify(ZONE_EVT_PEN_SYNC, ZONE_SYNC_ENTRY, &live);
    zone_evt_pen_t done{0, 0, nullptr};
    notify(ZONE_EVT_PEN_SYNC, ZONE_SYNC_DONE, &done);
    notify(ZONE_EVT_PEN_SYNC, 7, &done);
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_graph_data 20 10 " + hexOf(pen),
                                                  "CB on_graph_sync_data 1 20 10 " + hexOf(pen),
                                                  "CB on_graph_sync_data 2 0 0 -", "CB on_graph_sync_data 0 0 0 -"}));
}

// Every code the room client knows, without the record it normally carries: consumed, never read.
TEST_F(ZoneFrameTest, EventsWithoutTheirRecordAreConsumed) {
    inRoom();
    for (int code = 100; code <= 126; ++code)
        for (uint32_t arg : {0u, 1u, 2u}) {
            // Repeated for each call, because events such as the disconnect and the kickout move
            // the status to 3 and would change how the next code is treated.
            Access::setStatus(*frame_, WBZoneFrame::kStatusInRoom);
            notify(code, arg, nullptr);
        }
    // The check is on names alone: each line must begin with one of the listed callbacks, so a
    // handler that called back with an unfilled record would be caught.
    for (const std::string& line : events()) {
        // Only the events that carry nothing in a record call back.
        static const char* kWithoutRecord[] = {"CB on_disconnect_notify",     "CB on_reconnect_notify",
                                               "CB on_open_local_mic_notify", "CB on_close_local_mic_notify",
                                               "CB on_open_remote_mic_notify", "CB on_close_remote_mic_notify",
                                               "CB on_kickout_notify",        "CB on_error",
                                               "CB on_lock_notify",           "CB on_kv_sync_notify",
                                               "CB on_graph_sync_data",       "CB on_class_over_notify"};
        EXPECT_TRUE(std::any_of(std::begin(kWithoutRecord), std::end(kWithoutRecord),
                                [&](const char* p) { return line.rfind(p, 0) == 0; }))
            << line;
    }
    EXPECT_GT(logsWith("on_notify: event without its record"), 0u);
}

// With every callback pointer null, every event, with its record, is consumed without a call.
TEST_F(ZoneFrameTest, WithoutASinkEveryEventIsConsumed) {
    // Taken away after init, so the collecting sink exists but must stay empty to the end of the
    // test.
    Access::setEvent(*frame_, nullptr);
    Access::setDevEvent(*frame_, nullptr);
    inRoom(4, true);
    const std::string value = zstdFrame("value");
    zone_evt_connect_t connect{0, 9, 2, 1, 2};
    zone_evt_member_t member = memberRecord(1, 20, "bob");
    zone_evt_mic_queue_t mics{2, {20, 30}};
    zone_evt_message_t text{20, 10, 1, 3, {'a', 'b', 'c'}};
    zone_evt_publish_t pub{3, {'p', 'u', 'b'}};
    // Room for the record and the four bytes it describes; the data pointer leads to the place
    // just behind the record in the same array.
    uint8_t blob_bytes[sizeof(zone_evt_blob_t) + 4] = {};
    auto* blob = reinterpret_cast<zone_evt_blob_t*>(blob_bytes);
    blob->len = 4;
    blob->data = blob_bytes + sizeof(zone_evt_blob_t);
    zone_evt_progress_t progress{1, 20, 5, 100, 900};
    zone_evt_kv_op_t kv{1, 5, uint16_t(value.size()), reinterpret_cast<const uint8_t*>(value.data())};
    zone_evt_kv_entry_t entry{5, uint16_t(value.size()), reinterpret_cast<const uint8_t*>(value.data())};
    zone_evt_pen_t pen{20, 3, reinterpret_cast<const uint8_t*>("pen")};
    zone_evt_user_state_t state{10, 6};
    zone_evt_room_state_t room{1, 1, 2};
    zone_evt_chat_t chat = chatRecord(20, value);
    zone_evt_atomic_t atomic{1, 100, 110};
    // Codes paired with the record type each one expects, or null where it carries none. on_notify
    // receives an untyped pointer, so a wrong pairing here would be read as the wrong type without
    // any compiler error.
    const std::pair<int, const void*> all[] = {
        {100, &connect}, {102, nullptr}, {103, &member}, {104, &mics}, {105, nullptr}, {106, nullptr},
        {107, nullptr},  {108, &text},   {110, nullptr}, {111, nullptr}, {112, nullptr}, {113, &pub},
        {114, blob},     {115, &progress}, {117, &kv},  {118, &entry},  {119, &pen},    {120, &pen},
        {121, &state},   {122, &room},   {123, &chat},  {124, nullptr}, {125, &atomic}, {126, nullptr},
        {109, nullptr},  {116, nullptr},  {101, nullptr}};
    for (const auto& e : all) {
        // A connect result is taken only while entering, status 1; in any other status it would be
        // ignored and its callback path not reached. The others run in the room.
        Access::setStatus(*frame_, e.first == 100 ? 1 : 2);
        notify(e.first, 1, e.second);
    }
    // Goes past the codes that have a callback, so the unknown ones are covered as well.
    for (uint16_t code = 1000; code <= 1008; ++code) frame_->on_vch_notify(code, 0, 0);
    frame_->on_vch_stats(1, 2);
    frame_->on_state_info("{}");
    frame_->CallbackOnError(1, Parlo::Voice::kVoiceRecordingError);
    EXPECT_TRUE(events().empty());
}

TEST_F(ZoneFrameTest, VideoChannelEvents) {
    // The picture and value are not passed on alike: start and stop of playing report both, the
    // stop of recording just the picture, the disconnect neither. The error callback gives 1
    // although the value is 0.
    struct Row {
        uint16_t code;
        uint8_t pic;
        uint32_t value;
        std::string callback;
    } rows[] = {
        {1000, 0, 1, "CB on_vch_connect_notify 1"}, {1001, 0, 0, "CB on_vch_error_notify 1"},
        {1002, 1, 20, "CB on_vch_start_play 1 20"},  {1003, 1, 20, "CB on_vch_stop_play 1 20"},
        {1004, 0, 0, "CB on_vch_disconnect_notify"}, {1005, 0, 7, "CB on_vch_start_record 0 7"},
        {1006, 1, 0, "CB on_vch_stop_record 1"},     {1007, 0, 0, ""},
        {999, 0, 0, ""},
    };
    for (const Row& row : rows) {
        clearCollected();
        frame_->on_vch_notify(row.code, row.pic, row.value);
        EXPECT_EQ(events(), row.callback.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.callback});
        // Each notification is logged, including 1007 and 999, which lead to no callback.
        EXPECT_EQ(logsWith("on_vch_notify: type=" + std::to_string(row.code) + ", val=" + std::to_string(row.value) +
                           ", pic=" + std::to_string(row.pic)),
                  1u);
    }
    // Connected while on the stage in the room: the camera is published and the scope set.
    clearCollected();
    // Bit 128 beside the stage bit makes the scope 2 instead of 1.
    inRoom(2 | 128);
    frame_->on_vch_notify(1000, 0, 0);
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=0"), 1u);
    EXPECT_EQ(logsWith("api_vch_scope: scope: 2."), 1u);
    // Connected while entering: nothing until the room answers, then the room's connect result does it.
    clearCollected();
    Access::setStatus(*frame_, 1);
    frame_->on_vch_notify(1000, 0, 0);
    EXPECT_EQ(logsWith("start_local_video"), 0u);
    // The state bits in the record, 2 | 4, put the user on the stage. The channel is already known
    // to be connected, so this result publishes the camera, with scope 1.
    zone_evt_connect_t connect{0, 6, 2 | 4, 1, 2};
    notify(ZONE_EVT_CONNECT, 0, &connect);
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=0"), 1u);
    EXPECT_EQ(logsWith("api_vch_scope: scope: 1."), 1u);
}

// The teacher ends the share (picture 1) just as the video channel comes back: here exactly after the
// camera's publish and before the share's turn. The release stands, at this connect and at the next one.
TEST_F(ZoneFrameTest, AShareEndedWhileTheChannelComesBackIsNotPublishedAgain) {
    inRoom(Parlo::UserStateStage);
    // Registers the share as picture 1 before the channel connects, so that the connect has two
    // pictures to publish, the camera and the share.
    ASSERT_EQ(frame_->start_local_video(1), 0);
    clearCollected();
    // Armed after the clearing, which would drop it. It runs inside on_vch_notify below, on this
    // same thread, at the moment the camera's publish is logged.
    onLogLine("start_local_video: succeed, pic_id=0", [this] { frame_->stop_local_video(1); });
    frame_->on_vch_notify(1000, 0, 0);
    // Shows that the hook really ran. Without this, the check that follows could pass even though
    // the share was never ended.
    ASSERT_EQ(logsWith("stop_local_video: pic=1"), 1u) << "the share was not ended between the publishes";
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=1"), 0u) << "the ended share was published again";
    clearCollected();
    // The hook is used up, so this is an ordinary connect. The camera is published again, which
    // shows that the missing share is not due to a connect that did nothing.
    frame_->on_vch_notify(1000, 0, 0);
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=0"), 1u);
    EXPECT_EQ(logsWith("start_local_video: succeed, pic_id=1"), 0u) << "the ended share is published again";
}

TEST_F(ZoneFrameTest, ConnectParametersThatCannotBeReadAreRefusedWithoutTheToken) {
    const std::string token = "c2AnkkC4LZSfc56dtE0vIR9=";  // "secret-room-token"
    // 300 bytes once decoded, more than the video channel takes. The JSON itself is good, so this
    // row gets past the parsing and fails at the connect.
    const std::string big_token = Base::Base64::encode(std::string(300, 't'));
    struct Row {
        std::string name;
        // The rows fail at successive points: the Base64, JSON that is not an object, JSON that
        // breaks off, and last the video channel. The log gives a size in place of the text, as
        // "<7 bytes>" for "[1,2,3]".
        std::string conn_param;
        std::string logged;
    } rows[] = {
        {"not base64", "!!!*** not base64 ***", "enter_room: param error, param=<"},
        {"array", Base::Base64::encode("[1,2,3]"), "enter_room: param error, param=<7 bytes>"},
        {"string", Base::Base64::encode("\"" + token + "\""), "enter_room: param error, param=<"},
        {"cut object", Base::Base64::encode(R"({"token":")" + token + R"(","audio_server_ip":)"), "enter_room: param error"},
        {"token over the video channel's limit",
         Base::Base64::encode(R"({"audio_server_ip":"127.0.0.1","audio_server_port":9,"video_server_ip":"127.0.0.1",)"
                              R"("video_server_port":9,"token":")" + big_token + R"("})"),
         "enter_room: api_vch_connect failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearCollected();
        Parlo::ConnectRoomInfo info;
        info.uid = 10;
        info.room_id = 5;
        info.conn_param = row.conn_param;
        EXPECT_EQ(frame_->enter_room(info), -1);
        // A refused entry leaves status 0, which lets the next row try again on the same facade.
        EXPECT_EQ(frame_->get_status(), 0);
        EXPECT_EQ(logsWith(row.logged), 1u);
        for (const std::string& line : logs()) {
            // Three forms are looked for: the token as sent, its decoded text, and a run of 40
            // from the long one, which also catches a line that prints just a part of it.
            EXPECT_EQ(line.find(token), std::string::npos) << line;
            EXPECT_EQ(line.find("secret-room-token"), std::string::npos) << line;
            EXPECT_EQ(line.find(std::string(40, 't')), std::string::npos) << line;
        }
    }
}

TEST_F(ZoneFrameTest, EnteringTwiceIsAStateError) {
    Parlo::ConnectRoomInfo info;
    info.uid = 10;
    info.room_id = 5;
    info.course_id = "c-1";
    info.conn_param = Base::Base64::encode(R"({"audio_server_ip":"127.0.0.1","audio_server_port":9,)"
                                           R"("video_server_ip":"127.0.0.1","video_server_port":9,)"
                                           R"("token":"dG9rZW4=","stage_count":6})");
    // Success means that entering has begun: the status is 1, and the move to 2 waits for the
    // connect result.
    ASSERT_EQ(frame_->enter_room(info), 0);
    EXPECT_EQ(frame_->get_status(), 1);
    // The 6 is read from "stage_count" in the connection parameters, not from a field of the room
    // info.
    EXPECT_EQ(frame_->get_max_stage_count(), 6u);
    EXPECT_EQ(frame_->get_course_id(), "c-1");
    EXPECT_EQ(frame_->get_room_id(), 5u);
    EXPECT_EQ(frame_->enter_room(info), -1);
    EXPECT_EQ(logsWith("enter_room: state error, state=1"), 1u);
    EXPECT_EQ(logsWith("enter_room: uid=10, room_id=5, order_id=c-1, audio_server=127.0.0.1:9"), 1u);
    // Searched without the closing "=", so a token logged without its padding would be found too.
    EXPECT_EQ(logsWith("dG9rZW4"), 0u);
}

TEST_F(ZoneFrameTest, MessagesNeedTheRoom) {
    const unsigned char data[] = "hello";
    // An empty logged text means that no particular line is checked. The key-value calls differ
    // from the rest: outside the room they return 0, and what is refused is a value of length 0.
    struct Row {
        std::string name;
        std::function<int()> call;
        int result;
        std::string logged;
    } rows[] = {
        {"ctrl", [&] { return frame_->send_ctrl_message(0, 1, data, 5); }, -1, "send_ctrl_message: status error, state=0"},
        {"chat", [&] { return frame_->send_chat_message(0, 1, data, 5, 0); }, -1, "send_chat_message: status error, state=0"},
        {"blob", [&] { return frame_->send_blob_data(0, 1, data, 5); }, -1, "send_blob_data: state=0"},
        {"set_ctrl", [&] { return frame_->set_ctrl(3, 20, 2); }, -1, "send_ctrl: status or operate error, state=0, operate=3"},
        {"publish", [&] { return frame_->publish_data(1, data, 5); }, -1, "publish_data: status error, state=0"},
        {"graph", [&] { return frame_->send_graph_data(Parlo::kPenFlagStroke, const_cast<unsigned char*>(data), 5); }, -1,
         "send_graph_data: status error, status=0"},
        {"up_mic", [&] { return frame_->up_mic(); }, -1, "up_mic: state error, state=0"},
        {"down_mic", [&] { return frame_->down_mic(); }, -1, "down_mic: state error, state=0"},
        {"atomic id", [&] { return frame_->request_atomic_id(1, 10); }, -1, ""},
        {"kv_set without a value", [&] { return frame_->kv_set(1, data, 0); }, -1, ""},
        {"kv_set outside the room", [&] { return frame_->kv_set(1, data, 5); }, 0, ""},
        {"kv_delete outside the room", [&] { return frame_->kv_delete(1); }, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearCollected();
        EXPECT_EQ(row.call(), row.result);
        if (!row.logged.empty()) {
            EXPECT_EQ(logsWith(row.logged), 1u);
        }
    }
    inRoom();
    clearCollected();
    // In the room an empty message gets as far as the compression and returns -2, which tells it
    // apart from the -1 of a wrong status.
    EXPECT_EQ(frame_->send_chat_message(0, 1, data, 0, 0), -2);
    EXPECT_EQ(logsWith("send_chat_message: failed, compress failed"), 1u);
    // The microphone starts out down after entering, and both directions refuse a repeat. A caller
    // has to pair up_mic and down_mic.
    EXPECT_EQ(frame_->down_mic(), -1);
    EXPECT_EQ(logsWith("down_mic: mic already down"), 1u);
    EXPECT_EQ(frame_->up_mic(), 0);
    EXPECT_EQ(frame_->up_mic(), -1);
    EXPECT_EQ(logsWith("up_mic: mic already up"), 1u);
    EXPECT_EQ(frame_->down_mic(), 0);
    EXPECT_EQ(frame_->request_atomic_id(5, 1), -1);  // id types run 0 to 4
    EXPECT_EQ(frame_->request_atomic_id(4, 1), 0);

    // What does not compress below the room's limits is refused: chat under 900 bytes, values up to 1000.
    std::string noise;
    uint32_t x = 12345;
    // A fixed start value gives the same bytes in each run. The top byte is taken because the low
    // bits of such a generator repeat after short periods, which would make the noise
    // compressible.
    for (int i = 0; i < 1100; ++i) noise.push_back(char((x = x * 1103515245 + 12345) >> 24));
    // The last n bytes of the noise, so bytes(1000) starts at offset 100. n must not exceed the
    // 1100 that were generated.
    auto bytes = [&](size_t n) { return reinterpret_cast<const unsigned char*>(noise.data()) + (noise.size() - n); };
    // Noise does not shrink, so the compressed size stays close to the input: 1000 is over the
    // chat limit and 600 under it, as 1100 and 900 are for values.
    EXPECT_EQ(frame_->send_chat_message(0, 0, bytes(1000), 1000, 0), -1);
    EXPECT_EQ(frame_->send_chat_message(0, 0, bytes(600), 600, 0), 0);
    EXPECT_EQ(frame_->kv_set(3, bytes(1100), 1100), -1);
    EXPECT_EQ(frame_->kv_set(3, bytes(900), 900), 0);
}

// The video devices, recorders and players are tested with the video pipeline (ZoneFrameVideoTest.cpp).
TEST_F(ZoneFrameTest, AudioAnswersWithoutEngineReplayWithoutObjects) {
    char name[128] = {};
    // Without an engine the counts and levels are 0, and starting something gives -1. Stopping
    // what is not running gives 0, so a caller may stop without asking first.
    EXPECT_EQ(frame_->get_audio_in_dev_count(), 0);
    EXPECT_EQ(frame_->get_audio_out_dev_count(), 0);
    EXPECT_EQ(frame_->get_audio_in_dev_name(0, name), -1);
    EXPECT_EQ(frame_->get_audio_out_dev_name(0, name), -1);
    EXPECT_EQ(frame_->set_audio_in_device("default", 7), -1);
    EXPECT_EQ(frame_->set_audio_ou_device("default", 7), -1);
    EXPECT_EQ(frame_->get_curr_use_mic(), "");
    EXPECT_EQ(frame_->get_in_audio_level(), 0);
    EXPECT_EQ(frame_->get_out_audio_level(), 0);
    EXPECT_EQ(frame_->get_out_audio_level(20), 0);
    EXPECT_EQ(frame_->get_mic_volume(), -1);
    EXPECT_EQ(frame_->set_speaker_volume(50), -1);
    EXPECT_EQ(frame_->start_audio_recorder(), -1);
    EXPECT_EQ(frame_->stop_audio_recorder(), 0);
    EXPECT_EQ(frame_->start_audio_player(20), -1);
    EXPECT_EQ(frame_->stop_audio_player(20), 0);
    Parlo::NetworkStatistics stats;
    EXPECT_EQ(frame_->get_jitter_info(20, stats), -1);
    EXPECT_EQ(frame_->start_detect_mic(true), -1);
    EXPECT_EQ(frame_->stop_detect_mic(), 0);
    // The missing file name is reported with a line of its own, even though there is no engine to
    // play it.
    EXPECT_EQ(frame_->start_detect_speaker(nullptr), -1);
    EXPECT_EQ(logsWith("start_detect_speaker: file name is null"), 1u);
    EXPECT_EQ(frame_->start_detect_speaker("ring.wav"), -1);
    EXPECT_EQ(frame_->stop_detect_speaker(), 0);

    // A replay needs the path of a recorded class; a missing file is reported by the replay itself.
    Parlo::ConnectRoomInfo replay;
    EXPECT_EQ(frame_->enter_room_replay(replay), nullptr);
    EXPECT_EQ(frame_->get_replay_status(), 0);
    replay.replay_path = "/nonexistent/class.rec";
    // The call returns a replayer before the file has been opened. The failure is reported later
    // through the callback, which is why the test has to wait for it.
    Parlo::IReplayer* replayer = frame_->enter_room_replay(replay);
    ASSERT_NE(replayer, nullptr);
    EXPECT_EQ(frame_->enter_room_replay(replay), nullptr) << "one replay at a time";
    auto readNotices = [] {
        auto all = events();
        return std::count(all.begin(), all.end(), "CB on_rep_read_notify -1 0");
    };
    EXPECT_TRUE(parlo_test::waitUntil([&] { return readNotices() > 0; }));
    // The wait above ends at the first notice; this makes sure that a second one has not come
    // along with it.
    EXPECT_EQ(readNotices(), 1);
    EXPECT_EQ(frame_->get_replay_status(), 1) << "a file that cannot be opened leaves the replay reading";
    EXPECT_EQ(replayer->seek(0), -1);
    EXPECT_EQ(frame_->start_audio_player(20), -1) << "audio players go to the replay";
    // Also ends a replay, and the status falls back to 0. The test neither deletes the replayer
    // nor uses it after this point.
    frame_->leave_room();
    EXPECT_EQ(frame_->get_replay_status(), 0);
    EXPECT_EQ(frame_->start_local_video(0), 0);  // the video channel takes the request
    EXPECT_EQ(frame_->set_usergroup_state(2, 1234), 0);
    // The space at the end of the text makes the scope exactly 2 and not the beginning of a longer
    // number.
    EXPECT_EQ(logsWith("api_vch_scope: succeed, timestamp=1234, scope=2 "), 1u);
}

TEST_F(ZoneFrameTest, TraceLinesAndEngineErrors) {
    struct Row {
        Parlo::Voice::TraceLevel level;
        std::string logged;
    } rows[] = {{Parlo::Voice::kTraceWarning, "2 WEBRTC: abc"},
                {Parlo::Voice::kTraceError, "3 WEBRTC: abc"},
                {Parlo::Voice::kTraceCritical, "3 WEBRTC: abc"},
                {Parlo::Voice::kTraceStateInfo, "1 WEBRTC: abc"},
                {Parlo::Voice::TraceLevel(16), "1 WEBRTC: abc"}};
    for (const Row& row : rows) {
        clearCollected();
        // Just three of the six characters may appear: the length decides where the text ends, not
        // a terminator.
        frame_->Print(row.level, "abcdef", 3);
        EXPECT_EQ(logs(), std::vector<std::string>{row.logged});
    }
    clearCollected();
    frame_->CallbackOnError(3, Parlo::Voice::kVoiceRecordingError);
    frame_->CallbackOnError(3, Parlo::Voice::kVoicePlayoutError);
    // An unknown error code is logged like the other two, hence the count of 3 below, but reaches
    // neither callback.
    frame_->CallbackOnError(3, 12345);
    EXPECT_EQ(events(), (std::vector<std::string>{"CB on_recording_error", "CB on_playing_error"}));
    EXPECT_EQ(logsWith("CallbackOnError: voe error, channel=3, errCode="), 3u);
    EXPECT_EQ(logsWith("error occurs when recording voice"), 1u);
    EXPECT_EQ(logsWith(" error occurs when playing voice"), 1u);
}

TEST_F(ZoneFrameTest, FiltersAreCalledOncePerFrameInOrder) {
    struct Local : Parlo::ILocalVideoFilter {
        // Both local filters and the remote one write to the same list, which makes the order
        // across filters visible.
        std::vector<std::string>* seen;
        std::string name;
        void on_local_video(unsigned char pic, const Parlo::VideoFrame& f) override {
            seen->push_back(name + ' ' + std::to_string(pic) + ' ' + std::to_string(f.width));
        }
    };
    struct Remote : Parlo::IRemoteVideoFilter {
        std::vector<std::string>* seen;
        void on_remote_video(unsigned int uid, unsigned char pic, const Parlo::VideoFrame& f) override {
            seen->push_back("remote " + std::to_string(uid) + ' ' + std::to_string(pic) + ' ' + std::to_string(f.height));
        }
    };
    std::vector<std::string> seen;
    Local a, b;
    a.seen = b.seen = &seen;
    a.name = "a";
    b.name = "b";
    Remote r;
    r.seen = &seen;
    EXPECT_EQ(frame_->add_local_video_filter(&a), 0);
    // The same filter cannot be registered twice, so it is not called twice for one frame.
    EXPECT_EQ(frame_->add_local_video_filter(&a), -1);
    EXPECT_EQ(frame_->add_local_video_filter(&b), 0);
    EXPECT_EQ(frame_->add_remote_video_filter(&r), 0);
    EXPECT_EQ(frame_->add_remote_video_filter(&r), -1);
    Parlo::VideoFrame f;
    f.width = 640;
    f.height = 480;
    frame_->on_local_video(0, f);
    frame_->on_remote_video(20, 1, f);
    EXPECT_EQ(frame_->remove_local_video_filter(&a), 0);
    EXPECT_EQ(frame_->remove_local_video_filter(&a), -1);
    frame_->on_local_video(1, f);
    EXPECT_EQ(frame_->remove_remote_video_filter(&r), 0);
    EXPECT_EQ(frame_->remove_remote_video_filter(&r), -1);
    // No remote filter is left, so this frame adds nothing to the list.
    frame_->on_remote_video(20, 1, f);
    // Filters run in the order they were added: a and b for the first local frame, b alone for the
    // last. Local lines end with the width 640, the remote one with the height 480.
    EXPECT_EQ(seen, (std::vector<std::string>{"a 0 640", "b 0 640", "remote 20 1 480", "b 1 640"}));
    // The filters are locals of this test while the facade lives on until TearDown, so the last
    // pointer is taken back before b goes out of scope.
    EXPECT_EQ(frame_->remove_local_video_filter(&b), 0);
}
