// The session facade's audio between facades in processes of their own (the facade driver) over file
// backends, through the loopback room server over real UDP: A's microphone reads a WAV file, B's speaker
// writes timestamped PCM that the test reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "Base/Base64.h"
#include "DriverProcess.h"
#include "RecordingTap.h"
#include "RoomServer.h"
#include "SpeakerRecord.h"
#include "VchServer.h"
#include "VoiceTestSupport.h"

using room_test::DriverProcess;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 4712;
constexpr uint32_t kA = 1001, kB = 2002;
constexpr auto kBudget = parlo_test::kWait;

class ZoneFrameAudioNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(room_.start());
        ASSERT_TRUE(vch_.start());
        ASSERT_TRUE(zoneframe_test::writeSpeechTone(dir_.file("tone.wav")));
    }

    std::string connParam() const {
        const std::string json = R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(room_.port()) +
                                 R"(,"video_server_ip":"127.0.0.1","video_server_port":)" + std::to_string(vch_.port()) +
                                 R"(,"token":")" + Base::Base64::encode("audio-token") + R"(","stage_count":6})";
        return Base::Base64::encode(json);
    }

    // A facade over the file backend: `mic` is the microphone's WAV ("-": silence), `speaker` the name of
    // its playout record in the test's folder ("-": none).
    std::unique_ptr<DriverProcess> start(const std::string& mic, const std::string& speaker,
                                         const std::string& capture = "-") {
        auto d = std::make_unique<DriverProcess>(PARLO_ZONEFRAME_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        d->send("log 3");
        d->send("audiofiles " + (mic == "-" ? mic : dir_.file(mic)) + ' ' + (speaker == "-" ? speaker : dir_.file(speaker)) +
                ' ' + (capture == "-" ? capture : dir_.file(capture)));
        d->send("init");
        EXPECT_GE(find(*d, "OK init 0"), 0);
        return d;
    }

    void enter(DriverProcess& d, uint32_t uid) {
        size_t from = d.lineCount();
        d.send("enter " + std::to_string(uid) + ' ' + std::to_string(kRoom) + " course-a u" + std::to_string(uid) +
               " 0 - " + connParam());
        EXPECT_GE(find(d, "OK enter 0", from), 0);
        EXPECT_GE(d.waitPrefix("CB on_connect_notify 0 ", kBudget, from), 0) << uid << " not in the room";
        EXPECT_GE(find(d, "CB on_graph_sync_data 2 0 0 -", from), 0);
    }

    // A's microphone opened (its member bit, as the teacher gives it), B hears of it.
    void openMic(DriverProcess& a, DriverProcess* b) {
        size_t from = b ? b->lineCount() : 0, a_from = a.lineCount();
        EXPECT_EQ(ask(a, "setctrl 3 " + std::to_string(kA) + " 1"), "OK setctrl 0");
        EXPECT_GE(find(a, "CB on_open_local_mic_notify", a_from), 0);
        if (b) {
            EXPECT_GE(find(*b, "CB on_open_remote_mic_notify " + std::to_string(kA), from), 0);
        }
    }

    // A speaks (microphone open, send channel), B plays A.
    void talk(DriverProcess& a, DriverProcess& b) {
        openMic(a, &b);
        EXPECT_EQ(ask(a, "recorder"), "OK recorder 0");
        EXPECT_EQ(ask(b, "player " + std::to_string(kA)), "OK player 0");
    }

    // A (microphone: the tone) speaking and B (speaker: "b.pcm") playing A in the room; `before_a` and
    // `before_b` are commands given before they enter.
    struct Talking {
        std::unique_ptr<DriverProcess> a, b;
    };
    Talking talking(const std::string& before_a = std::string(), const std::string& before_b = std::string()) {
        Talking t{start("tone.wav", "-"), start("-", "b.pcm")};
        if (!before_a.empty()) {
            EXPECT_EQ(ask(*t.a, before_a), "OK " + before_a.substr(0, before_a.find(' ')) + " 0");
        }
        if (!before_b.empty()) t.b->send(before_b);
        enter(*t.a, kA);
        enter(*t.b, kB);
        talk(*t.a, *t.b);
        return t;
    }

    static int find(DriverProcess& d, const std::string& line, size_t from = 0) {
        int at = d.waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
        if (at < 0) report(d, "no line \"" + line + "\"");
        return at;
    }
    static int findPrefix(DriverProcess& d, const std::string& prefix, size_t from = 0) {
        int at = d.waitPrefix(prefix, kBudget, from);
        if (at < 0) report(d, "no line beginning \"" + prefix + "\"");
        return at;
    }
    static void report(DriverProcess& d, const std::string& what) {
        auto lines = d.lines();
        std::string tail;
        for (size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
        ADD_FAILURE() << what << "; last lines:\n" << tail;
    }
    static std::string ask(DriverProcess& d, const std::string& command) {
        size_t from = d.lineCount();
        std::string cmd = command.substr(0, command.find(' '));
        d.send(command);
        int at = d.waitPrefix("OK " + cmd + ' ', kBudget, from);
        if (at < 0) {
            report(d, "no answer to \"" + command + "\"");
            return std::string();
        }
        return d.lines()[static_cast<size_t>(at)];
    }

    // What the speaker record `name` of the test's folder played (SpeakerRecord.h).
    std::vector<int16_t> played(const std::string& name, int64_t from_us = 0) {
        return zoneframe_test::playedLeft(dir_.file(name), from_us);
    }
    bool hearsTone(const std::string& name, int ms = 1000) { return zoneframe_test::hearsTone(dir_.file(name), ms); }
    // `d` is the driver whose speaker writes the record.
    bool silent(DriverProcess& d, const std::string& name, int ms = 600) {
        return zoneframe_test::silent(dir_.file(name), [&] { return ask(d, "speakeropen") == "OK speakeropen 0 0"; },
                                      ms);
    }
    // The blocks a driver's file backend failed so far in `flow` (capture or playout).
    static uint64_t failedBlocks(DriverProcess& d, const std::string& flow) {
        const auto f = fields(ask(d, "audiofailed " + flow));
        return f.empty() ? 0 : std::stoull(f[0]);
    }
    // The audio bytes a driver's facade was handed to send (whether it sent them or not) in the period of
    // the next state report after line `from` (zonetiming sets the period; "log 1" shows the reports);
    // `at` is where that report is.
    static int64_t sentInNextReport(DriverProcess& d, size_t from, int* at) {
        const std::string key = "\"audio_sent_bytes\":";
        *at = d.waitFor([](const std::string& l) { return l.find("on_state_info: all_state={") != std::string::npos; },
                        kBudget, from);
        if (*at < 0) return -1;
        const std::string line = d.lines()[size_t(*at)];
        const size_t p = line.find(key);
        return p == std::string::npos ? -1 : std::atoll(line.c_str() + p + key.size());
    }
    // Fields of an "OK <cmd> <rc> ..." answer after the rc.
    static std::vector<std::string> fields(const std::string& answer) {
        std::istringstream in(answer);
        std::vector<std::string> out;
        std::string w;
        int n = 0;
        while (in >> w)
            if (++n > 3) out.push_back(w);
        return out;
    }

    static int64_t nowUs() { return zoneframe_test::nowUs(); }

    voice_test::TempDir dir_;
    room_test::RoomServer room_;
    vch_test::VchServer vch_;
};

TEST_F(ZoneFrameAudioNetTest, AsToneIsHeardAtBOnceARecordsAndBPlays) {
    auto a = start("tone.wav", "-");
    auto b = start("-", "b.pcm");
    enter(*a, kA);
    enter(*b, kB);
    EXPECT_EQ(ask(*b, "player " + std::to_string(kA)), "OK player 0");
    EXPECT_TRUE(silent(*b, "b.pcm")) << "nothing before A records";
    EXPECT_EQ(room_.stats().audio_frames.load(), 0u);
    EXPECT_EQ(ask(*b, "stopplayer " + std::to_string(kA)), "OK stopplayer 0");
    talk(*a, *b);
    EXPECT_TRUE(hearsTone("b.pcm", 1500));
    EXPECT_GT(room_.stats().audio_frames.load(), 40u);
    EXPECT_EQ(ask(*b, "player " + std::to_string(kA)), "OK player -1") << "a second player for one uid";
    EXPECT_EQ(ask(*a, "recorder"), "OK recorder -1") << "a second send channel";
    auto levels = fields(ask(*b, "levels"));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GT(std::stoi(levels[1]), 0) << "B's output level";
    auto a_levels = fields(ask(*a, "levels"));
    ASSERT_EQ(a_levels.size(), 2u);
    EXPECT_GT(std::stoi(a_levels[0]), 0) << "A's input level";
    EXPECT_GT(std::stoi(ask(*b, "level " + std::to_string(kA)).substr(9)), 0);
    EXPECT_EQ(ask(*b, "level 4242"), "OK level 0");
    // Stopping the player ends B's audio.
    EXPECT_EQ(ask(*b, "stopplayer " + std::to_string(kA)), "OK stopplayer 0");
    EXPECT_TRUE(silent(*b, "b.pcm"));
    EXPECT_EQ(ask(*b, "jitter " + std::to_string(kA)).substr(0, 12), "OK jitter -1");
}

// A class recorded by the servers' tap while A speaks; C replays it and opens a player for A when the
// replay tells A's microphone is open: the tone reaches C's speaker through the replay's audio player.
TEST_F(ZoneFrameAudioNetTest, TheRecordedToneReachesTheReplaysAudioPlayer) {
    ASSERT_TRUE(std::filesystem::create_directories(dir_.file("recordings")));
    RecordingTap tap(room_, nullptr, dir_.file("recordings"));
    {
        Talking t = talking();
        EXPECT_TRUE(hearsTone("b.pcm", 1500));
        // 1.5 s more of the tone in the recording: the room takes in 75 more of A's 20 ms frames.
        const uint64_t frames = room_.stats().audio_frames.load();
        EXPECT_TRUE(voice_test::waitUntil([&] { return room_.stats().audio_frames.load() >= frames + 75; }));
    }
    tap.stop();
    auto files = tap.files();
    ASSERT_EQ(files.size(), 1u);
    auto c = start("-", "c.pcm");
    EXPECT_EQ(ask(*c, "replay 3003 " + files[0]), "OK replay 0");
    ASSERT_GE(find(*c, "CB on_open_remote_mic_notify " + std::to_string(kA)), 0);
    EXPECT_EQ(ask(*c, "player " + std::to_string(kA)), "OK player 0");
    EXPECT_EQ(ask(*c, "player " + std::to_string(kA)), "OK player -1") << "one replay player per uid";
    EXPECT_TRUE(hearsTone("c.pcm", 1000));
    EXPECT_EQ(ask(*c, "stopplayer " + std::to_string(kA)), "OK stopplayer 0");
    ask(*c, "leave");
}

TEST_F(ZoneFrameAudioNetTest, InputOffAtAOrOutputOffAtBIsSilenceWhileTheChannelsStayOpen) {
    // A reports its state every 100 ms.
    auto [a, b] = talking("zonetiming 0 0 0 100000 0");
    ASSERT_TRUE(hearsTone("b.pcm"));
    ask(*a, "inenable 0");
    EXPECT_TRUE(silent(*b, "b.pcm", 800));
    uint64_t frames = room_.stats().audio_frames.load();
    // Nothing of A reaches the room while A's engine goes on making packets. The report after the next
    // one counts only packets made after this point (a report's lines come after the answer to a command
    // given now); A's datagrams reach the room in the order A sends them, so a control message A sends
    // after those packets reaches B after any of them would have reached the room.
    a->send("log 1");
    const size_t a_from = a->lineCount();
    a->send("status");
    int at = a->waitPrefix("OK status ", kBudget, a_from);
    ASSERT_GE(at, 0);
    ASSERT_GE(sentInNextReport(*a, size_t(at) + 1, &at), 0);
    EXPECT_GT(sentInNextReport(*a, size_t(at) + 1, &at), 0) << "A's engine makes packets with its input off";
    a->send("log 3");
    const size_t b_from = b->lineCount();
    EXPECT_EQ(ask(*a, "ctrl 2002 1 6166746572"), "OK ctrl 0");  // "after"
    EXPECT_GE(b->waitPrefix("CB on_ctrl_message 1001 2002 1 5 ", kBudget, b_from), 0);
    EXPECT_EQ(room_.stats().audio_frames.load(), frames) << "nothing of A reaches the room";
    EXPECT_EQ(fields(ask(*a, "levels"))[0], "0");
    EXPECT_EQ(ask(*a, "recorder"), "OK recorder -1") << "the send channel is still open";
    ask(*a, "inenable 1");
    EXPECT_TRUE(hearsTone("b.pcm"));

    ask(*b, "outenable 0");
    EXPECT_TRUE(silent(*b, "b.pcm", 800));
    EXPECT_EQ(fields(ask(*b, "levels"))[1], "0");
    EXPECT_EQ(ask(*b, "level " + std::to_string(kA)), "OK level 0");
    EXPECT_EQ(ask(*b, "player " + std::to_string(kA)), "OK player -1") << "the player is still open";
    frames = room_.stats().audio_frames.load();
    EXPECT_TRUE(voice_test::waitUntil([&] { return room_.stats().audio_frames.load() > frames; }, kBudget))
        << "A still sends";
    ask(*b, "outenable 1");
    EXPECT_TRUE(hearsTone("b.pcm"));
}

TEST_F(ZoneFrameAudioNetTest, SpeechComesThroughTenPercentLossAndTheJitterInformationReportsIt) {
    auto [a, b] = talking();
    ASSERT_TRUE(hearsTone("b.pcm"));
    ask(*b, "jitter " + std::to_string(kA));  // a new measuring period
    room_test::RoomServer::Impairment imp;
    imp.drop_pct = 10;
    imp.seed = 7;
    room_.setImpairment(imp);
    EXPECT_TRUE(hearsTone("b.pcm", 3000));
    auto stats = fields(ask(*b, "jitter " + std::to_string(kA)));
    ASSERT_EQ(stats.size(), 16u);
    int loss = std::stoi(stats[3]), expand = std::stoi(stats[5]);
    EXPECT_GT(loss, 0) << "loss rate (of 16384)";
    EXPECT_GT(expand, 0) << "concealment";
    EXPECT_GE(std::stoi(stats[1]), 20) << "preferred buffer";
    EXPECT_GT(std::stoull(stats[15]), 0u) << "added samples";
}

TEST_F(ZoneFrameAudioNetTest, TheMicrophoneTestPlaysLocallyAndSendsNothingToTheRoomEvenInTheRoom) {
    auto a = start("tone.wav", "a.pcm");
    enter(*a, kA);
    openMic(*a, nullptr);
    EXPECT_EQ(ask(*a, "detectmic 1"), "OK detectmic 0");
    EXPECT_TRUE(hearsTone("a.pcm", 1500)) << "A hears its microphone";
    EXPECT_EQ(room_.stats().audio_frames.load(), 0u);
    EXPECT_EQ(ask(*a, "stopdetectmic"), "OK stopdetectmic 0");
    EXPECT_TRUE(silent(*a, "a.pcm"));
    // Without loopback the test only measures the input.
    EXPECT_EQ(ask(*a, "detectmic 0"), "OK detectmic 0");
    EXPECT_TRUE(voice_test::waitUntil(
        [&] {
            const auto levels = fields(ask(*a, "levels"));
            return !levels.empty() && std::stoi(levels[0]) > 10;
        },
        kBudget));
    EXPECT_TRUE(silent(*a, "a.pcm"));
    EXPECT_EQ(ask(*a, "stopdetectmic"), "OK stopdetectmic 0");
    EXPECT_EQ(room_.stats().audio_frames.load(), 0u);
}

TEST_F(ZoneFrameAudioNetTest, TheSpeakerTestLoopsTheSoundFile) {
    auto a = start("-", "a.pcm");
    EXPECT_EQ(ask(*a, "detectspeaker null"), "OK detectspeaker -1");
    EXPECT_NE(ask(*a, "detectspeaker " + dir_.file("missing.wav")), "OK detectspeaker 0");
    EXPECT_EQ(ask(*a, "detectspeaker " + std::string(PARLO_TEST_SOUND)), "OK detectspeaker 0");
    int64_t t0 = nowUs();
    // 3.3 s of what the speaker played: the device's own time, late on a loaded machine.
    ASSERT_TRUE(voice_test::waitUntil([&] { return played("a.pcm", t0).size() >= size_t(48000 * 3.3); }, kBudget));
    // The level of the moment: it comes and goes with the notes, so it is watched until it shows.
    EXPECT_TRUE(voice_test::waitUntil(
        [&] {
            const auto levels = fields(ask(*a, "levels"));
            return levels.size() > 1 && std::stoi(levels[1]) > 10;
        },
        kBudget));
    EXPECT_EQ(ask(*a, "stopdetectspeaker"), "OK stopdetectspeaker 0");
    // The sound is 1.5 s of three notes; each of the first three 1.2 s windows holds its start again.
    auto heard = played("a.pcm", t0);
    ASSERT_GE(heard.size(), size_t(48000 * 3.3));
    std::vector<double> starts;
    for (int loop = 0; loop < 2; ++loop) {
        // The first note (C5, 523 Hz) is loudest right after each start.
        const int16_t* from = heard.data() + size_t(loop) * 72000;
        EXPECT_GT(voice_test::rms(from, 72000), 1000) << loop;
    }
    auto a_wav = voice_test::magnitude(heard.data(), 72000, 523.25, 48000);
    auto b_wav = voice_test::magnitude(heard.data() + 72000, 72000, 523.25, 48000);
    EXPECT_NEAR(a_wav, b_wav, 0.35 * std::max(a_wav, b_wav)) << "both 1.5 s windows hold the whole sound";
    EXPECT_TRUE(silent(*a, "a.pcm"));
}

TEST_F(ZoneFrameAudioNetTest, DevicesAreChosenByTheirNamesBeginning) {
    auto a = start("-", "-");
    auto devs = fields(ask(*a, "audiodevs"));
    ASSERT_GE(devs.size(), 2u);
    EXPECT_EQ(ask(*a, "audiodevs").substr(0, 19), "OK audiodevs 0 2 2 ");
    EXPECT_NE(ask(*a, "audiodevs").find("default (File microphone)|File microphone;default (File speaker)|File speaker"),
              std::string::npos);
    size_t from = a->lineCount();
    EXPECT_EQ(ask(*a, "setin 7 default"), "OK setin 0");
    EXPECT_GE(find(*a, "CB on_current_audio_device_changed default (File microphone) 1 0", from), 0);
    EXPECT_EQ(ask(*a, "curdevs"), "OK curdevs 0 default (File microphone)|");
    EXPECT_EQ(ask(*a, "setin 5 xyzzy"), "OK setin -1");
    EXPECT_EQ(ask(*a, "setin 0 default"), "OK setin -1");
    EXPECT_EQ(ask(*a, "curdevs"), "OK curdevs 0 default (File microphone)|");
    from = a->lineCount();
    EXPECT_EQ(ask(*a, "setout 4 FILE speaker"), "OK setout 0");
    EXPECT_GE(find(*a, "CB on_current_audio_device_changed File speaker 0 1", from), 0);
    EXPECT_EQ(ask(*a, "curdevs"), "OK curdevs 0 default (File microphone)|File speaker");
    EXPECT_EQ(ask(*a, "micvol 90"), "OK micvol 0");
    EXPECT_EQ(ask(*a, "micvol"), "OK micvol 90");
    EXPECT_EQ(ask(*a, "spkvol 300"), "OK spkvol -1");
}

TEST_F(ZoneFrameAudioNetTest, AFailingMicrophoneReportsOncePerFailureAndTheSendChannelStays) {
    auto [a, b] = talking();
    ASSERT_TRUE(hearsTone("b.pcm"));
    auto count = [&](const std::string& line) {
        auto lines = a->lines();
        return std::count(lines.begin(), lines.end(), line);
    };
    for (int failure = 1; failure <= 2; ++failure) {
        ask(*a, "audiofail capture 1");
        // The predicate runs under the driver's line lock: it counts the lines it is shown.
        int seen = 0;
        EXPECT_GE(a->waitFor([&](const std::string& l) { return l == "CB on_recording_error" && ++seen == failure; },
                             kBudget),
                  0);
        // Thirty blocks more fail on the device's thread: a report of any of them would be out before the
        // answer that counts them.
        const uint64_t failed = failedBlocks(*a, "capture");
        EXPECT_TRUE(voice_test::waitUntil([&] { return failedBlocks(*a, "capture") >= failed + 30; }));
        EXPECT_EQ(count("CB on_recording_error"), failure) << "one report per failure";
        ask(*a, "audiofail capture 0");
        EXPECT_TRUE(hearsTone("b.pcm")) << "the send channel goes on after failure " << failure;
    }
    size_t from = b->lineCount();
    ask(*b, "audiofail playout 1");
    EXPECT_GE(find(*b, "CB on_playing_error", from), 0);
    const uint64_t failed = failedBlocks(*b, "playout");
    EXPECT_TRUE(voice_test::waitUntil([&] { return failedBlocks(*b, "playout") >= failed + 30; }));
    auto blines = b->lines();
    EXPECT_EQ(std::count(blines.begin() + long(from), blines.end(), "CB on_playing_error"), 1);
    ask(*b, "audiofail playout 0");
    EXPECT_TRUE(hearsTone("b.pcm"));
}

TEST_F(ZoneFrameAudioNetTest, CombinedPacketsTravelBothWays) {
    auto [a, b] = talking("combine 1");
    EXPECT_TRUE(hearsTone("b.pcm", 1500)) << "B splits what A combined";
    uint64_t frames = room_.stats().audio_frames.load(), combined = room_.stats().combined_audio_frames.load();
    EXPECT_GT(combined, 20u);
    // Two engine packets to a room frame: nearly every frame is a combined one.
    EXPECT_GE(combined + 2, frames);
}

TEST_F(ZoneFrameAudioNetTest, LeavingTheRoomPlaysTheNextClassAtNormalSpeed) {
    auto b = start("-", "b.pcm");
    enter(*b, kB);
    EXPECT_EQ(ask(*b, "playoutspeed 1.5"), "OK playoutspeed 0");
    EXPECT_EQ(ask(*b, "speed"), "OK speed 0 1.5");
    EXPECT_EQ(ask(*b, "leave").substr(0, 10), "OK leave 0");
    EXPECT_EQ(ask(*b, "speed"), "OK speed 0 1");
}

TEST_F(ZoneFrameAudioNetTest, ANewDefaultSpeakerTakesThePlayersAlongAndNoSpeakerStopsThem) {
    auto [a, b] = talking();
    ASSERT_TRUE(hearsTone("b.pcm"));
    size_t from = b->lineCount();
    EXPECT_EQ(ask(*b, "defdev 0 File speaker"), "OK defdev 0");
    EXPECT_GE(find(*b, "CB on_current_audio_device_changed File speaker 0 1", from), 0);
    EXPECT_GE(find(*b, "CB on_default_device_changed File speaker 0 0", from), 0);
    EXPECT_EQ(ask(*b, "curdevs"), "OK curdevs 0 |File speaker");
    EXPECT_TRUE(hearsTone("b.pcm")) << "the players play on the new speaker";
    // The same name again changes nothing and is still passed on.
    from = b->lineCount();
    EXPECT_EQ(ask(*b, "defdev 0 File speaker"), "OK defdev 0");
    EXPECT_GE(find(*b, "CB on_default_device_changed File speaker 0 0", from), 0);
    EXPECT_TRUE(hearsTone("b.pcm"));
    // No default speaker: the players stop playing but stay.
    from = b->lineCount();
    EXPECT_EQ(ask(*b, "defdev 0 -"), "OK defdev 0");
    EXPECT_GE(find(*b, "CB on_default_device_changed  0 0", from), 0);
    EXPECT_EQ(ask(*b, "curdevs"), "OK curdevs 0 |");
    EXPECT_TRUE(silent(*b, "b.pcm", 800));
    EXPECT_EQ(ask(*b, "player " + std::to_string(kA)), "OK player -1");
    // A new microphone for A while it sends: its send channel goes on.
    from = a->lineCount();
    EXPECT_EQ(ask(*a, "defdev 1 File microphone"), "OK defdev 0");
    EXPECT_GE(find(*a, "CB on_current_audio_device_changed File microphone 1 1", from), 0);
    EXPECT_EQ(ask(*b, "defdev 0 File speaker"), "OK defdev 0");
    EXPECT_TRUE(hearsTone("b.pcm", 1500));
}

TEST_F(ZoneFrameAudioNetTest, AmrWbSetOnAIsHeardAtB) {
    auto [a, b] = talking();
    ask(*a, "codec 114");
    EXPECT_TRUE(hearsTone("b.pcm", 1500));
    // And back to Opus on the running channel.
    ask(*a, "codec 120");
    EXPECT_TRUE(hearsTone("b.pcm", 1000));
}

TEST_F(ZoneFrameAudioNetTest, TheStateReportCarriesTheLevelsAndTheFirstPlayersBufferSize) {
    auto [a, b] = talking("", "zonetiming 0 0 0 100000 0");
    ASSERT_TRUE(hearsTone("b.pcm"));
    size_t from = b->lineCount();
    b->send("log 1");
    int at = b->waitFor([](const std::string& l) { return l.find("on_state_info: all_state={") != std::string::npos; },
                        kBudget, from);
    ASSERT_GE(at, 0);
    std::string line = b->lines()[size_t(at)];
    auto value = [&](const std::string& key) {
        size_t p = line.find("\"" + key + "\":");
        return p == std::string::npos ? -1 : std::atoi(line.c_str() + p + key.size() + 3);
    };
    EXPECT_GT(value("audio_out_level"), 100) << line;
    EXPECT_GE(value("jitter_ms"), 20) << line;
    EXPECT_GT(value("audio_received_bytes"), 0) << line;
}

}  // namespace
