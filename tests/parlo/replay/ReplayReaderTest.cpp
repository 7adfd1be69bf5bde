// The replay reader and simulator over small written recordings, through the replay C API: opening,
// the end of a recording, entry limits, the idle skip, seeking with the rebuild of the room, the member
// and microphone rules, and the speed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "RecordedClassWriter.h"
#include "ReplayClock.h"
#include "ReplayFixtures.h"

extern "C" {
#include "api_replayer.h"
}

using namespace replaytest;
using namespace std::chrono_literals;

namespace {

// The reader's clock is the test's: it stands until the test moves it, in 10 ms steps each played by the
// reader before the next, so the delivery stamps (the sink stamps events with it too) are exact whatever
// the machine's load.
constexpr uint64_t kStepMs = 10;

class SteppedClock : public ReplayClock {
public:
    // Events are stamped with this clock's ms(), so a test makes the clock before start() and can
    // compare event stamps with clock.ms(). The sink keeps a lambda that points at this object, so
    // nothing may stamp an event once the clock is gone.
    explicit SteppedClock(Sink& sink) {
        install();
        sink.clock = [this] { return ms(); };
    }
    // The reader plays by this clock: it ends first.
    ~SteppedClock() { api_stop_replayer(); }
};

// Each test writes a recording with begin(), entry() and writer.close(duration), then plays it
// with start() and judges the reader by the events the sink gathered. Entries must be written and
// the file closed before start().
class Reader : public ::testing::Test {
protected:
    // The reader's callbacks get this object's address as their context, so it has to outlive the
    // reader. TearDown stops the reader before the fixture's members are destroyed.
    Sink sink;
    std::string path;
    RecordedClassWriter writer;

    // The directory name joins the process id and the test's name, so test processes running side
    // by side do not overwrite each other's recording.
    void SetUp() override {
        auto dir = std::filesystem::temp_directory_path() /
                   ("replay-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "class.rec").string();
    }
    void TearDown() override {
        // The result is ignored because some tests have already stopped the reader, and a second
        // stop returns -1. The stop comes before the directory is removed, so no reader is left
        // working on the file.
        api_stop_replayer();
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
    // A failed assertion in this helper, as in entry() and start(), returns from the helper only;
    // the test body runs on with the failure recorded.
    void begin(int64_t start = 1700000000123) { ASSERT_TRUE(writer.open(path, start, "skyvane-tap/1 room=42")); }
    // The offset is in milliseconds from the start of the recording. Entries land in the file in
    // the order of the calls, and several may share one offset.
    void entry(uint32_t at, const Bytes& d, uint8_t kind = RecordedClassWriter::kZone) {
        ASSERT_TRUE(writer.write(at, kind, d.data(), static_cast<uint32_t>(d.size())));
    }
    // Success here means only that a reader was started. Whether the file could be opened comes
    // later in the REP_NOTICE_READ notice, so a missing file still gives 0.
    void start() {
        rep_callbacks_t cb = sink.callbacks();
        ASSERT_EQ(api_start_replayer(&sink, path.c_str(), &cb), 0);
    }
    // Texts come back in delivery order. The tests also call this while the reader is running, as
    // a condition to poll.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const auto& e : sink.events())
            if (e.kind == 'z' && e.code == ZONE_EVT_TEXT) out.push_back(e.data);
        return out;
    }
    // Returns the first match, or null when there is none. The event is copied into a static so
    // the pointer outlives the loop, but the next successful call overwrites it: use one result
    // before asking for another.
    const Event* find(char kind, int code) {
        static Event found;
        for (const auto& e : sink.events())
            if (e.kind == kind && e.code == code) return &(found = e);
        return nullptr;
    }
};

TEST_F(Reader, HeaderOnlyOpensReportsTheDurationAndFinishesAtOnce) {
    begin();
    writer.close(5000);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END));
    const Event* read = find('n', REP_NOTICE_READ);
    ASSERT_NE(read, nullptr);
    // On a good open the notice carries the duration given to close() in a and the start time
    // given to begin() in b. On a failed open a holds a negative code instead.
    EXPECT_EQ(read->a, 5000);
    EXPECT_EQ(read->b, 1700000000123);
    EXPECT_NE(find('z', ZONE_EVT_CONNECT), nullptr) << "playback starts with the connect result";
    // The reader still counts as running after the end notice: a new one is refused until
    // api_stop_replayer() is called.
    EXPECT_EQ(api_start_replayer(&sink, path.c_str(), nullptr), -1) << "one reader per process";
}

TEST_F(Reader, OpenFailures) {
    struct Case {
        const char* name;
        // The values are built with an explicit length because they contain zero bytes, at which a
        // string made from a plain literal would end.
        std::string bytes;  // the whole file; empty: no file at all
        int expected;
    } cases[] = {
        {"missing", "", -1},
        {"empty block", std::string("\x01\0\0\0\0\0\0\0\0\x10\0\0\0\0\0\0\0\0\0", 19), -2},
        {"short header", std::string("\x01\0\0\0", 4), -2},
        {"block past the end", std::string("\x01\0\0\0\0\0\0\0\0\x10\0\0\0\0\0\0\0\x09\0ab", 21), -2},
    };
    for (const Case& c : cases) {
        // The sink is shared by all cases, so without this the wait below would be met by the
        // previous case's notice.
        sink.clear();
        std::filesystem::remove(path);
        if (!c.bytes.empty()) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
            std::fclose(f);
        }
        start();
        ASSERT_TRUE(sink.waitNotice(REP_NOTICE_READ)) << c.name;
        EXPECT_EQ(find('n', REP_NOTICE_READ)->a, c.expected) << c.name;
        // After a failed open the reader still exists, so a seek is accepted with 0 rather than
        // refused with -1 as it is when there is no reader.
        EXPECT_EQ(api_seek_replayer(0), 0);
        // Stopping joins the reader's thread: whatever it would have told after the open has been told.
        EXPECT_EQ(api_stop_replayer(), 0);
        EXPECT_EQ(find('n', REP_NOTICE_END), nullptr) << c.name << ": a failed open stays idle";
    }
}

// The duration is an inclusive limit: with 100 given to close(), the entry at 100 is delivered and
// the one at 101 is not, though both are in the file.
TEST_F(Reader, EntryAtTheDurationPlaysOneLaterEnds) {
    begin();
    entry(0, text(1, "first"));
    entry(100, text(1, "at the duration"));
    entry(101, text(1, "after"));
    writer.close(100);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END));
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "at the duration"}));
}

TEST_F(Reader, PayloadLengthLimits) {
    Bytes big = text(1, "big");
    // 1471 bytes is the longest payload that plays; one byte more, below, is refused by the writer
    // and stops the reader.
    big.resize(1471, 0);  // trailing bytes after the body are read and ignored
    Bytes tooBig = text(1, "too big");
    tooBig.resize(1472, 0);
    begin();
    entry(0, big);
    // The writer refuses 1472 bytes; the damaged entry goes in raw.
    uint8_t h[7] = {10, 0, 0, 0, 6, 0xC0, 0x05};
    ASSERT_TRUE(writer.writeRaw(h, sizeof(h)));
    ASSERT_TRUE(writer.writeRaw(tooBig.data(), tooBig.size()));
    // This entry is well formed and lies within the duration, yet it must not appear: the reader
    // does not step over the damaged entry to carry on behind it.
    entry(20, text(1, "never"));
    writer.close(1000);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END));
    EXPECT_EQ(texts(), (std::vector<std::string>{"big"}));
}

TEST_F(Reader, SilentGapIsSkippedToTenMillisecondsBeforeTheNextEntry) {
    begin();
    entry(0, text(1, "before"));
    entry(60000, text(1, "after the gap"));
    writer.close(60000);
    // On the stepped clock the minute would take 6000 steps; jumped over, it takes a few.
    SteppedClock clock(sink);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_READ));
    ASSERT_TRUE(clock.advanceUntil([&] { return !texts().empty(); }, kStepMs));
    ASSERT_TRUE(clock.advanceUntil([&] { return find('n', REP_NOTICE_END) != nullptr; }, kStepMs, 100))
        << "the minute of silence is jumped over";
    auto ev = sink.events();
    // Zero means not yet found: the first text's stamp goes to first, and with first set the next
    // one goes to second.
    uint64_t first = 0, second = 0;
    for (const auto& e : ev)
        if (e.kind == 'z' && e.code == ZONE_EVT_TEXT) (first ? second : first) = e.atMs;
    // The 60000 ms between the entries shrink to 20 ms on the clock: one 10 ms step lands the
    // replay at 59990, the next reaches 60000.
    EXPECT_EQ(second - first, kStepMs + 10u) << "one step jumps to 10 ms before the entry, 10 ms more reach it";
}

TEST_F(Reader, SeekToZeroAndToTheDuration) {
    begin();
    entry(0, members(true, {member(5, 0, "five")}));
    entry(0, kv(KV_OP_SET, 9, "zero"));
    entry(50, kv(KV_OP_SET, 10, "later"));
    entry(5000, text(1, "end"));
    writer.close(5000);
    start();
    // Waiting for key 10 proves that playback has passed offset 50, so the seek to 0 really goes
    // backwards and has a later key to leave out.
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_KV_OP && e.b == 10; }));
    sink.clear();
    ASSERT_EQ(api_seek_replayer(0), 0);
    // A pen sync event with a equal to 2 closes the rebuild, after the members, keys, publish and
    // video, so the tests wait for it before they look at the rebuilt room.
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_PEN_SYNC && e.a == 2; }));
    std::vector<int64_t> keys;
    for (const auto& e : sink.events())
        if (e.kind == 'z' && e.code == ZONE_EVT_KV_SYNC && e.a == 1) keys.push_back(e.b);
    EXPECT_EQ(keys, std::vector<int64_t>{9}) << "only entries stamped 0 are collected";
    // Playback and the first seek both gave a connect event; they must be dropped for the check
    // below that the refused seek gives none.
    sink.clear();
    ASSERT_EQ(api_seek_replayer(5000), 0);
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_SEEK));
    // The call itself returned 0, and the refusal comes in the notice as -1. A target equal to the
    // duration is already too far: 5000 in a recording of 5000.
    EXPECT_EQ(find('n', REP_NOTICE_SEEK)->a, -1);
    EXPECT_EQ(find('z', ZONE_EVT_CONNECT), nullptr) << "a refused seek rebuilds nothing";
}

// The entries are written in an order other than the expected one: member 7 before 3 and key 20
// before 4, while the rebuild gives both by rising number. Key 8 is set and then deleted before
// the target, so it must not show up at all.
TEST_F(Reader, SeekRebuildsTheRoomInOrder) {
    begin();
    entry(0, micQueue({7}));
    entry(0, members(true, {member(7, 1, "seven"), member(3, 0, "three")}));
    entry(10, kv(KV_OP_SET, 20, "b"));
    entry(10, kv(KV_OP_SET, 4, "a"));
    entry(10, kv(KV_OP_SET, 8, "gone"));
    entry(20, kv(KV_OP_DEL, 8, ""));
    entry(30, publish("slide 3"));
    entry(40, vchPublish(7, 0), RecordedClassWriter::kVch);
    entry(50, pen(7, {"stroke-1", "stroke-2"}));
    entry(60, text(7, "in the skipped stretch"));
    entry(3000, text(7, "after the target"));
    writer.close(4000);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_READ));
    ASSERT_EQ(api_pause_replayer(), 0);
    // The target lies after the text at 60 and before the one at 3000, so the first must be left
    // out of the rebuild and the second must still play.
    ASSERT_EQ(api_seek_replayer(1000), 0);
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_PEN_SYNC && e.a == 2; }));
    // The reader's thread plays, pauses and seeks in turn, so what playback gave before the pause took
    // effect all comes before the seek's notice. Progress notices during the seek come as often as the
    // seek is slow, and are left out.
    std::vector<std::string> order;
    bool seeking = false;
    for (const auto& e : sink.events()) {
        std::string s;
        if (e.kind == 'n' && e.code == REP_NOTICE_SEEK) seeking = true;
        if (!seeking) continue;
        if (e.kind == 'n') {
            if (e.code != REP_NOTICE_SEEK) continue;
            s = "seek" + std::to_string(e.a);
        } else if (e.kind == 'v') {
            s = "video" + std::to_string(e.b);
        } else if (e.kind == 'z') {
            switch (e.code) {
                case ZONE_EVT_CONNECT: s = "connect"; break;
                case ZONE_EVT_MIC_QUEUE: s = "queue" + std::to_string(e.a); break;
                case ZONE_EVT_MEMBER: s = "member" + std::to_string(e.b); break;
                case ZONE_EVT_REMOTE_MIC_OPEN: s = "mic" + std::to_string(e.b); break;
                // For keys and pen strokes, a equal to 1 carries one item and any other value is
                // taken as the closing mark of the list.
                case ZONE_EVT_KV_SYNC: s = e.a == 1 ? "kv" + std::to_string(e.b) : "kvdone"; break;
                case ZONE_EVT_PUBLISH: s = "publish " + e.data; break;
                case ZONE_EVT_PEN_SYNC: s = e.a == 1 ? "pen " + e.data : "pendone"; break;
                // Unexpected events are put in the list instead of being dropped, so an extra one
                // makes the comparison fail and shows its code.
                default: s = "other" + std::to_string(e.code);
            }
        } else {
            s = "audio";
        }
        order.push_back(s);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"seek0", "connect", "queue1", "member3", "member7", "mic7", "kv4",
                                               "kv20", "kvdone", "publish slide 3", "video7", "pen stroke-1",
                                               "pen stroke-2", "pendone"}));
    // No resume call is made after the pause: the text at 3000 arrives because playback runs on
    // once the seek is done.
    EXPECT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_TEXT; }));
    EXPECT_EQ(texts(), std::vector<std::string>{"after the target"});
}

TEST_F(Reader, PlaybackAfterASeekStartsFromTheTargetNotFromWhenTheSeekBegan) {
    begin();
    entry(0, vchPublish(7, 0), RecordedClassWriter::kVch);  // a stream: no idle skip
    // Enough entries before the target that collecting them takes a while.
    for (uint32_t i = 0; i < 40000; ++i) entry(i / 10, kv(KV_OP_SET, i % 500, "value"));
    entry(4300, text(1, "300 ms after the target"));
    writer.close(5000);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_READ));
    ASSERT_EQ(api_pause_replayer(), 0);
    // Ten entries share each millisecond, so the 40000 of them are stamped 0 to 3999 and all lie
    // before this target. The seek has to go through them all, and they boil down to 500 keys.
    ASSERT_EQ(api_seek_replayer(4000), 0);
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_PEN_SYNC && e.a == 2; }));
    // The latest event at this point marks the end of the rebuild, and the wait for the next text
    // is measured from it.
    uint64_t rebuilt = sink.events().back().atMs;
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_TEXT; }));
    uint64_t played = 0;
    for (const auto& e : sink.events())
        if (e.kind == 'z' && e.code == ZONE_EVT_TEXT) played = e.atMs;
    // The text lies 300 ms after the target, with 20 ms allowed for timing. If the seek's own time
    // counted, the text would come that much sooner. There is no upper bound, as a busy machine
    // may deliver late.
    EXPECT_GE(played - rebuilt, 280u) << "the seek's own time was counted as replay time";
}

TEST_F(Reader, MemberListedTwiceKeepsTheFirstRecordAndStateChangesStill) {
    begin();
    entry(0, members(true, {member(5, 0, "first")}));
    entry(0, members(true, {member(5, 0, "second")}));
    entry(0, usrstat(5, 0x04));
    entry(10, text(1, "mark"));
    entry(2000, text(1, "end"));
    writer.close(2000);
    start();
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_TEXT; }));
    // Playback has already reported member 5, so those events are dropped and the count below
    // covers the rebuild alone.
    sink.clear();
    ASSERT_EQ(api_seek_replayer(100), 0);
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_PEN_SYNC && e.a == 2; }));
    int count = 0;
    for (const auto& e : sink.events())
        if (e.kind == 'z' && e.code == ZONE_EVT_MEMBER) {
            ++count;
            EXPECT_EQ(e.data, "first");
        }
    // Two full lists at offset 0 name member 5, but the rebuild reports the member once, with the
    // record from the first list.
    EXPECT_EQ(count, 1);
}

TEST_F(Reader, AttachBeforeTheMicrophoneOpensHasNoEffect) {
    Bytes frame = {'A', 'U', 'D', '1'};
    begin();
    entry(0, text(1, "start"));
    entry(300, members(true, {member(5, 1, "speaker")}));
    entry(320, audio(5, frame));
    entry(600, text(1, "attach now"));
    entry(900, audio(5, {'A', 'U', 'D', '2'}));
    entry(1000, text(1, "end"));
    writer.close(1000);
    start();
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_TEXT; }));
    // Member 5 first appears at 300 with the microphone open, so this attach comes too early. It
    // still returns 0: the result does not tell whether sound will reach the player.
    ASSERT_EQ(api_attach_player(5, 3), 0);
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'z' && e.code == ZONE_EVT_TEXT && e.data == "attach now"; }));
    // The same call now takes effect, since the microphone has been open since 300. It has to be
    // made before the frame at 900, the only one expected at player 3.
    ASSERT_EQ(api_attach_player(5, 3), 0);
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END));
    std::vector<std::string> got;
    for (const auto& e : sink.events())
        if (e.kind == 'a') {
            got.push_back(e.data);
            EXPECT_EQ(e.a, 3);
        }
    EXPECT_EQ(got, std::vector<std::string>{"AUD2"}) << "the first frame came before the player was attached";
}

TEST_F(Reader, AtSpeedTwoTheDeliveryStampsAreHalfTheOffsets) {
    begin();
    entry(0, vchPublish(7, 0), RecordedClassWriter::kVch);  // a stream: no idle skip
    entry(0, text(1, "zero"));
    entry(400, text(1, "at 400"));
    entry(1000, text(1, "at 1000"));
    writer.close(1000);
    SteppedClock clock(sink);
    start();
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_READ));
    // The clock stands until the reader has taken the speed: nothing has played yet.
    ASSERT_EQ(api_speed_replayer(2.0f), 0);
    ASSERT_TRUE(clock.settle());
    EXPECT_TRUE(texts().empty());
    // Taken once the reader has settled and while the clock stands, so the stamps below can be
    // compared exactly.
    const uint64_t t0 = clock.ms();
    ASSERT_TRUE(clock.advanceUntil([&] { return find('n', REP_NOTICE_END) != nullptr; }, kStepMs, 1000));
    std::vector<uint64_t> at;
    for (const auto& e : sink.events())
        if (e.kind == 'z' && e.code == ZONE_EVT_TEXT) at.push_back(e.atMs);
    // A hard assertion, because the lines below index the three stamps.
    ASSERT_EQ(at.size(), 3u);
    // Each step of the clock plays two steps of the recording: the entry at 0 with the first step, the
    // others at half their offsets.
    EXPECT_EQ(at[0], t0 + kStepMs);
    // At speed 2 each 10 ms step plays 20 ms of the recording, so offset 400 takes 20 steps, or
    // 200 ms; likewise 1000 takes 500 ms.
    EXPECT_EQ(at[1], t0 + 200u);
    EXPECT_EQ(at[2], t0 + 500u);
    EXPECT_NE(find('v', REP_VCH_STARTED), nullptr);
}

TEST_F(Reader, ReplayedVideoComesOutOfTheStreamsRing) {
    begin();
    entry(0, vchPublish(7, 1), RecordedClassWriter::kVch);
    // Twelve frames, 40 ms apart from 40 to 480, each with five bytes holding the frame's own
    // number, so the first byte read back tells which frame came out.
    for (uint32_t f = 1; f <= 12; ++f)
        entry(f * 40, vchSeg(7, 1, 100 + f, f, 1000 + f * 40, f == 1, Bytes(5, static_cast<uint8_t>(f))), RecordedClassWriter::kVch);
    entry(3000, vchRelease(7, 1), RecordedClassWriter::kVch);
    writer.close(3000);
    start();
    std::vector<uint8_t> buf(262144);
    uint32_t len = 0;
    // Preset to a value other than the expected 0, so the check below shows that the call filled
    // it in.
    uint8_t codec = 9;
    bool got = false;
    // No event is used to tell that a frame is ready, so the test polls every 5 ms until a call
    // succeeds, for at most 30 seconds.
    for (auto until = std::chrono::steady_clock::now() + 30s; !got && std::chrono::steady_clock::now() < until;) {
        got = api_replayer_get(7, 1, buf.data(), static_cast<uint32_t>(buf.size()), &len, &codec) == 0;
        if (!got) std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(len, 5u);
    // The first frame handed out is frame 1, the start of the stream, not the newest one.
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(codec, 0);
    ASSERT_TRUE(sink.waitFor([](const Event& e) { return e.kind == 'v' && e.code == REP_VCH_RELEASED; }));
    // Once the stream's release has been played, its frames can no longer be fetched.
    EXPECT_EQ(api_replayer_get(7, 1, buf.data(), 10, &len, &codec), -1);
}

// Uses no fixture, so no reader is started here. It relies on earlier tests in the same process
// having stopped theirs, which the fixture's TearDown does.
TEST(ReaderApi, CallsWithoutAReaderAreRefused) {
    EXPECT_EQ(api_stop_replayer(), -1);
    EXPECT_EQ(api_seek_replayer(0), -1);
    EXPECT_EQ(api_pause_replayer(), -1);
    EXPECT_EQ(api_resume_replayer(), -1);
    EXPECT_EQ(api_speed_replayer(1.5f), -1);
    EXPECT_EQ(api_attach_player(1, 1), -1);
    EXPECT_EQ(api_unattach_player(1), -1);
    uint8_t b[4];
    uint32_t l = 0;
    EXPECT_EQ(api_replayer_get(1, 0, b, 4, &l, nullptr), -1);
}

}  // namespace
