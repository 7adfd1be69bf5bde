// Session facades, each in a process of its own (the facade driver), against the loopback room server
// and the loopback video-channel server over real UDP.
#include <gtest/gtest.h>

#include "ZoneFrameNetFixture.h"

TEST_F(ZoneFrameNetTest, TwoMembersEnterSeeEachOtherAndAnswerQueries) {
    auto a = join(kA, "alice", 1, "红队");
    auto b = join(kB, "bob", 2, "蓝队");
    EXPECT_GE(find(*a, "CB on_add_user 2002 4 6 bob 2 蓝队"), 0);
    EXPECT_GE(find(*b, "CB on_add_user 1001 4 6 alice 1 红队"), 0);
    EXPECT_EQ(room_.members(kRoom).size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return vch_.members(kRoom).size() == 2; }));

    EXPECT_EQ(ask(*a, "status"), "OK status 2");
    EXPECT_EQ(ask(*a, "local"), "OK local 0 1001 4 6 alice 1 红队");
    EXPECT_EQ(ask(*a, "remote 2002"), "OK remote 0 2002 4 6 bob 2 蓝队");
    // Uid 3003 has not entered, so the lookup fails with -1 instead of giving an empty member.
    EXPECT_EQ(ask(*a, "remote 3003"), "OK remote -1");
    EXPECT_EQ(ask(*a, "remotes"), "OK remotes 0 1 2002");
    EXPECT_EQ(ask(*a, "list"), "OK list 0 2002");
    // Only Bob's group 2 is expected: the list does not name Alice's own group 1.
    EXPECT_EQ(ask(*a, "groups"), "OK groups 1 2:蓝队");
    // Room id, course id, room mode and state, stage seats.
    const std::string room = ask(*a, "room");
    EXPECT_TRUE(startsWith(room, "OK room 0 4711 course-1 ")) << room;
    // The trailing 6 is the stage_count that connParam put into the connect parameters.
    EXPECT_EQ(room.substr(room.size() - 2), " 6") << room;

    // A second enter is refused and says why.
    size_t from = a->lineCount();
    // The start index was taken before the command, so both the answer and the log line are found
    // whichever comes first. The refusal must leave the running session alone, hence status 2
    // again below.
    a->send(enterCommand(kA, "alice", 1, "红队", connParam()));
    EXPECT_GE(find(*a, "OK enter -1", from), 0);
    EXPECT_GE(find(*a, "LOG 3 enter_room: state error, state=2", from), 0);
    EXPECT_EQ(ask(*a, "status"), "OK status 2");
}

// Payloads travel to and from the drivers as hex, so that spaces, zero bytes and UTF-8 survive the
// line protocol. The lengths in the expected lines are counts of bytes, not of characters.
TEST_F(ZoneFrameNetTest, MessagesFromAReachBByteForByte) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_GE(find(*a, "CB on_add_user 2002 4 6 bob 0 -"), 0);

    const std::string control = R"({"cmd":"page","board":3,"page":2})";
    EXPECT_EQ(ask(*a, "ctrl 2002 1 " + hexOf(control)), "OK ctrl 0");
    EXPECT_GE(find(*b, "CB on_ctrl_message 1001 2002 1 " + std::to_string(control.size()) + ' ' + hexOf(control)), 0);

    const std::string chat = "同学们好！今天讲分数的加法：½ + ¼ = ¾。";
    EXPECT_EQ(ask(*a, "chat 0 2 7 " + hexOf(chat)), "OK chat 0");
    EXPECT_GE(find(*b, "CB on_chat_message 1001 0 2 " + std::to_string(chat.size()) + " 7 " + hexOf(chat)), 0);

    const std::string object = zoneframe_test::boardObjectJson(900, 7);
    EXPECT_EQ(ask(*a, "kv 55 " + hexOf(object)), "OK kv 0");
    EXPECT_GE(find(*b, "CB on_kv_op_notify 1 55 data 900 " + hexOf(object)), 0);
    EXPECT_EQ(ask(*a, "kvdel 55"), "OK kvdel 0");
    EXPECT_GE(find(*b, "CB on_kv_op_notify 2 55 null 0 -"), 0);

    // Graph data keeps its order.
    std::vector<std::string> strokes;
    // The explicit length 4 is needed because the third byte is zero; without it the string would
    // end after two bytes.
    for (int i = 0; i < 6; ++i) strokes.push_back(std::string("\x0b\x01\x00\x03", 4) + "segment-" + std::to_string(i));
    // The six strokes are sent without waiting for answers, so they follow each other closely
    // enough for a reordering to show.
    for (const auto& s : strokes) a->send("graph 1 " + hexOf(s));
    int at = -1;
    for (const auto& s : strokes) {
        at = find(*b, "CB on_graph_data 1001 " + std::to_string(s.size()) + ' ' + hexOf(s), size_t(at + 1));
        ASSERT_GE(at, 0);
    }

    // A blob with its progress on both sides.
    uint32_t sum = 0;
    // The blob command names only a size, so this loop must produce the same bytes as the driver.
    // They begin 3, 10, 17, which gives the running sums 3, 103 (3 * 31 + 10) and 3210 (103 * 31 +
    // 17). The unsigned sum wraps at 32 bits.
    for (unsigned i = 0; i < 1801; ++i) sum = sum * 31 + static_cast<unsigned char>(i * 7 + 3);
    EXPECT_EQ(ask(*a, "blob 2002 9 1801"), "OK blob 0");
    int received = find(*b, "CB on_blob_data 1001 2002 9 1801 " + std::to_string(sum));
    // Progress has to be reported before the finished blob. A missing line gives -1, which would
    // satisfy the comparison, but findPrefix has recorded a failure of its own by then.
    EXPECT_LT(findPrefix(*b, "CB on_blob_data_progress 1 1001 9 33 "), received);
    EXPECT_GE(find(*a, "CB on_blob_data_progress 0 2002 9 100 1801"), 0);

    const std::string published = "published-state";
    EXPECT_EQ(ask(*a, "publish 5 " + hexOf(published)), "OK publish 0");
    EXPECT_GE(find(*b, "CB on_publish_notify 0 " + std::to_string(published.size()) + ' ' + hexOf(published)), 0);

    EXPECT_EQ(ask(*a, "atomic 2 10"), "OK atomic 0");
    EXPECT_GE(findPrefix(*a, "CB on_atomic_id_notify 2 "), 0);

    EXPECT_EQ(ask(*a, "upmic"), "OK upmic 0");
    EXPECT_GE(find(*a, "CB on_mic_queue_notify 1 1001"), 0);
    EXPECT_GE(find(*b, "CB on_mic_queue_notify 1 1001"), 0);
    // A member already in the queue cannot queue again; the refusal leaves the one entry for
    // downmic to remove.
    EXPECT_EQ(ask(*a, "upmic"), "OK upmic -1");
    EXPECT_EQ(ask(*a, "downmic"), "OK downmic 0");
    EXPECT_GE(find(*b, "CB on_mic_queue_notify 0 -"), 0);
}

TEST_F(ZoneFrameNetTest, LateJoinerGetsTheStoreDecompressedAndTheGraphSyncBeforeLiveData) {
    auto a = join(kA, "alice");
    std::vector<std::string> values;
    for (uint32_t key = 1; key <= 3; ++key) {
        // The first argument is the length of the JSON text, so the three values have 500, 800 and
        // 1100 bytes.
        values.push_back(zoneframe_test::boardObjectJson(200 + 300 * key, key));
        EXPECT_EQ(ask(*a, "kv " + std::to_string(key) + ' ' + hexOf(values.back())), "OK kv 0");
    }
    const std::string history = std::string("\x0b\x01\x00\x03", 4) + "before C";
    for (int i = 0; i < 3; ++i) a->send("graph 1 " + hexOf(history));
    // All three strokes are in the room's history.
    ASSERT_TRUE(waitUntil([&] { return room_.kvCount(kRoom) == 3 && room_.penHistoryCount(kRoom, history) == 3; }));

    // C starts only after the room server holds all values and strokes; otherwise some could reach
    // it as live notices instead of sync data.
    auto c = start();
    c->send(enterCommand(kC, "carol", 0, "-", connParam()));
    int last = -1;
    for (uint32_t key = 1; key <= 3; ++key) {
        const std::string& v = values[key - 1];
        int at = find(*c, "CB on_kv_sync_notify 1 " + std::to_string(key) + " data " + std::to_string(v.size()) + ' ' + hexOf(v));
        ASSERT_GE(at, 0);
        // The keys may arrive in any order. Only the latest position is kept, because the end
        // marker has to follow all three.
        last = std::max(last, at);
    }
    int done = find(*c, "CB on_kv_sync_notify 2 0 null 0 -");
    EXPECT_GT(done, last);
    int synced = findPrefix(*c, "CB on_graph_sync_data 1 1001 ");
    int graph_done = find(*c, "CB on_graph_sync_data 2 0 0 -");
    EXPECT_LT(synced, graph_done);
    // The three strokes are identical, so only their number shows that none was lost or merged.
    // Counting is sound here because the end marker has already been seen.
    EXPECT_EQ(count(*c, "CB on_graph_sync_data 1 1001 " + std::to_string(history.size()) + ' ' + hexOf(history)), 3u);

    const std::string live = std::string("\x0b\x01\x00\x03", 4) + "after C";
    a->send("graph 1 " + hexOf(live));
    int live_at = find(*c, "CB on_graph_data 1001 " + std::to_string(live.size()) + ' ' + hexOf(live));
    EXPECT_GT(live_at, graph_done);
}

TEST_F(ZoneFrameNetTest, StageBitPublishesAndTheVideoServerRecordsTheScope) {
    // Only a teacher sets another member's bits.
    tokens_[kA] = room_.issueToken(kRoom, kA, 9);
    // The token must be in tokens_ before this call: join looks it up by uid and falls back to
    // kToken, with which A would enter as a student.
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_GE(find(*a, "CB on_add_user 2002 4 6 bob 0 -"), 0);
    size_t from = b->lineCount();
    // The new bit is added to B's state: 4 | 2 = 6, the value in the state notice below.
    EXPECT_EQ(ask(*a, "setctrl 3 2002 2"), "OK setctrl 0");
    int stage = find(*b, "CB on_user_stage_state_change 2002 1", from);
    int state = find(*b, "CB on_user_state_notify 2002 6", from);
    // The notice for the single bit comes before the one for the whole state.
    EXPECT_LT(stage, state);
    EXPECT_GE(find(*a, "CB on_user_stage_state_change 2002 1"), 0);
    // B publishes its camera: the server answers B and announces the stream to A.
    EXPECT_GE(find(*b, "CB on_vch_start_record 0 0", from), 0);
    EXPECT_GE(find(*a, "CB on_vch_start_play 0 2002"), 0);
    // Gathers the scopes recorded for B in the server's order. It asks the server anew on each
    // call, so it can serve as a polling condition.
    auto scopes = [&] {
        std::vector<uint32_t> out;
        for (const auto& s : vch_.scopes(kRoom))
            if (s.uid == kB) out.push_back(s.scope);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !scopes().empty(); }));
    EXPECT_EQ(scopes(), std::vector<uint32_t>{1});

    // The stage bit stays set: 6 | 32 = 38. The video server records a second scope after the
    // first instead of replacing it.
    EXPECT_EQ(ask(*a, "setctrl 3 2002 32"), "OK setctrl 0");
    EXPECT_GE(find(*b, "CB on_user_head_state_change 2002 1", from), 0);
    EXPECT_GE(find(*b, "CB on_user_state_notify 2002 38", from), 0);
    ASSERT_TRUE(waitUntil([&] { return scopes().size() == 2; }));
    EXPECT_EQ(scopes(), (std::vector<uint32_t>{1, 3}));
}

TEST_F(ZoneFrameNetTest, ASilentRoomServerGivesDisconnect) {
    // Pings every 20 ms: the 91st unanswered one (after about 1.8 s) ends the connection.
    auto a = join(kA, "alice", 0, "-", {"zonetiming 5000000 20000 2000000 0 0"});
    room_.setSilent(true);
    EXPECT_GE(find(*a, "CB on_reconnect_notify 0"), 0);
    EXPECT_GE(find(*a, "CB on_disconnect_notify"), 0);
    // A lost connection leaves the facade in state 3, not 0. The local member is gone, but leave
    // is still required and brings the state back to 0.
    EXPECT_EQ(ask(*a, "status"), "OK status 3");
    EXPECT_EQ(ask(*a, "local"), "OK local -1");
    room_.setSilent(false);
    EXPECT_TRUE(startsWith(ask(*a, "leave"), "OK leave 0 "));
    EXPECT_EQ(ask(*a, "status"), "OK status 0");
}

TEST_F(ZoneFrameNetTest, LeavingEndsWithDisconnectAtBothServersAndCanEnterAgain) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_GE(find(*b, "CB on_add_user 1001 4 6 alice 0 -"), 0);
    // Both counters are read before the leave, so the checks measure only what it adds.
    const uint64_t room_before = room_.stats().disconnects.load();
    const uint64_t vch_before = vch_.heard(VCH_DISCONNECT);
    size_t from = a->lineCount();
    EXPECT_TRUE(startsWith(ask(*a, "leave"), "OK leave 0 "));
    EXPECT_EQ(ask(*a, "status"), "OK status 0");
    // Read without polling: by the time leave answers, the room server must have counted exactly
    // one disconnect. The video channel's check accepts more than one.
    EXPECT_EQ(room_.stats().disconnects.load(), room_before + 1);
    EXPECT_GE(vch_.heard(VCH_DISCONNECT), vch_before + 1);
    EXPECT_GE(find(*a, "CB on_vch_disconnect_notify", from), 0);
    EXPECT_GE(find(*b, "CB on_del_user 1001 4 6 alice 0 -"), 0);
    // The room client's disconnect during the leave is nobody's news.
    EXPECT_EQ(count(*a, "CB on_disconnect_notify"), 0u);
    EXPECT_EQ(ask(*a, "local"), "OK local -1");
    EXPECT_EQ(ask(*a, "list"), "OK list -1 -");

    // Moving the start index keeps the first session's identical lines from satisfying the
    // searches for the second.
    from = a->lineCount();
    a->send(enterCommand(kA, "alice", 0, "-", connParam()));
    EXPECT_GE(findPrefix(*a, "CB on_connect_notify 0 ", from), 0);
    EXPECT_GE(find(*a, "CB on_vch_connect_notify 0", from), 0);
    EXPECT_GE(find(*a, "CB on_add_user 2002 4 6 bob 0 -", from), 0);
}

TEST_F(ZoneFrameNetTest, KickOutAndClassOver) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_TRUE(room_.sendKickout(kRoom, kA));
    EXPECT_GE(find(*a, "CB on_kickout_notify 0"), 0);
    // A kick-out ends in state 3, the same as a lost connection.
    EXPECT_EQ(ask(*a, "status"), "OK status 3");
    ASSERT_TRUE(room_.sendClassOver(kRoom, kB));
    EXPECT_GE(find(*b, "CB on_class_over_notify"), 0);
    // Left after the kick-out: no wait for a server that has ended the connection.
    EXPECT_TRUE(startsWith(ask(*a, "leave"), "OK leave 0 "));
    EXPECT_EQ(ask(*a, "status"), "OK status 0");
}

TEST_F(ZoneFrameNetTest, BadConnectParametersAreRefusedAndNoTokenReachesTheLog) {
    // These setup lines follow the "log 3" that start sends, so level 0 is the one in force.
    auto a = start({"log 0"});
    const std::string base64_token = Base::Base64::encode(kToken);
    // One parameter for each stage of parsing: text that is not Base64, valid JSON that is an
    // array instead of an object, and an object cut off after a key. The last one carries the
    // token, so the error message itself could leak it.
    for (const std::string& param :
         {std::string("!!not*base64!!"), Base::Base64::encode("[1,2,3]"),
          Base::Base64::encode(R"({"token":")" + base64_token + R"(","audio_server_ip")")}) {
        size_t from = a->lineCount();
        a->send(enterCommand(kA, "alice", 0, "-", param));
        EXPECT_GE(find(*a, "OK enter -1", from), 0);
        EXPECT_GE(findPrefix(*a, "LOG 3 enter_room: param error, param=<", from), 0);
        // Still state 0, so the next round is refused for its parameter and not for its state.
        EXPECT_EQ(ask(*a, "status"), "OK status 0");
    }
    // A good enter and a whole session at debug level: the token appears nowhere.
    size_t from = a->lineCount();
    a->send(enterCommand(kA, "alice", 0, "-", connParam()));
    EXPECT_GE(findPrefix(*a, "CB on_connect_notify 0 ", from), 0);
    EXPECT_GE(find(*a, "CB on_vch_connect_notify 0", from), 0);
    EXPECT_TRUE(startsWith(ask(*a, "leave"), "OK leave 0 "));
    size_t logged = 0;
    // Goes through all lines since the driver started, including those of the refused enters.
    for (const std::string& line : a->lines()) {
        if (!startsWith(line, "LOG ")) continue;
        ++logged;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        EXPECT_EQ(line.find(base64_token), std::string::npos) << line;
    }
    // Guards against an empty pass: with logging off, the loop above would have nothing to check.
    EXPECT_GT(logged, 50u);
}

TEST_F(ZoneFrameNetTest, WithoutCallbacksTheFacadeStillEntersAndLeaves) {
    // start compares only the first four letters of the command, so "init null" is also answered
    // by "OK init 0".
    auto a = start({}, "init null");
    a->send(enterCommand(kA, "alice", 0, "-", connParam()));
    // With no callback lines to wait for, the state is polled; each round sends a new status
    // command.
    EXPECT_TRUE(waitUntil([&] { return ask(*a, "status") == "OK status 2"; }));
    auto b = join(kB, "bob");
    EXPECT_GE(find(*b, "CB on_add_user 1001 4 6 alice 0 -"), 0);
    EXPECT_EQ(ask(*b, "chat 0 0 0 " + hexOf("hello")), "OK chat 0");
    EXPECT_TRUE(startsWith(ask(*a, "leave"), "OK leave 0 "));
    EXPECT_EQ(count(*a, "CB "), 0u);
}

TEST_F(ZoneFrameNetTest, StateReportsReachTheCallbackAndEveryFifthClosesAnAverage) {
    auto a = join(kA, "alice", 0, "-", {"zonetiming 0 0 0 100000 0", "log 1"});
    int at = -1;
    for (int i = 0; i < 5; ++i) {
        // Starting after the previous hit makes these five separate reports rather than one found
        // five times.
        at = findPrefix(*a, "CB on_state_info {\"out\":", size_t(at + 1));
        ASSERT_GE(at, 0);
    }
    // Searched from the first line, since the average may be logged before or after the fifth
    // callback line.
    EXPECT_GE(findPrefix(*a, "LOG 1 on_state_info: all_state={\"loss\":"), 0);
}

TEST_F(ZoneFrameNetTest, ThePenLogFolderHoldsTheSignalLog) {
    // Declared before the driver and therefore destroyed after it, so the folder object outlives
    // the process writing there.
    TempDir dir;
    auto a = join(kA, "alice", 0, "-", {"pendir " + dir.path()});
    a->send("graph 1 " + hexOf(std::string("\x0b\x01\x00\x03", 4) + "logged"));
    const std::filesystem::path logs = std::filesystem::path(dir.path()) / "trans_log";
    // With the error code, a folder that does not exist yet gives an empty iteration instead of an
    // exception, and polling goes on. The size check waits for content, as a file can exist before
    // anything is written to it.
    auto logged = [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(logs, ec))
            if (e.path().filename().string().rfind("trans_log_v1_", 0) == 0 && e.file_size() > 0) return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(logged)) << logs;
}
