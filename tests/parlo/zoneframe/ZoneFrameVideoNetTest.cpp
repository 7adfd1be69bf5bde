// The facade's video between facade drivers through the loopback room and video-channel servers over
// real UDP: the stage bit publishes B's synthetic camera and A's player hands its pictures to A's remote
// filter as B sent them; a new subscriber's key-frame request gives a key picture; leaving the room stops
// the recorders and the players.
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingTap.h"
#include "ZoneFrameVideoNetFixture.h"

namespace {

TEST_F(ZoneFrameVideoNetTest, StageBitPublishesTheCameraAndAPlayerShowsItAsSent) {
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    ASSERT_EQ(ask(*b, "videodevs"), "OK videodevs 1 Skyvane Test Pattern current=Skyvane Test Pattern");
    cameraStream(*a, *b);
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 640 480 ") >= 15; }));
    EXPECT_GE(lines(*b, "LVIDEO 0 640 480 "), 15u);
    // Each picture A was shown is one B showed itself before sending it (mirrored, as the camera
    // starts): the best match among B's first pictures is above 30 dB.
    std::vector<video_test::Picture> sent = keptPictures(dir_b_.path() + "/local_0_", 60);
    ASSERT_GE(sent.size(), 15u);
    // Pictures arrive in order, so each search starts at the previous match.
    size_t at = 0;
    for (int n = 0; n < 12; ++n) {
        video_test::Picture shown =
            readPicture(dir_a_.path() + "/remote_2002_0_" + std::to_string(n) + ".yuv", 640, 480);
        ASSERT_FALSE(shown.y.empty()) << n;
        double best = 0;
        size_t best_at = at;
        for (size_t k = at; k < sent.size() && k < at + (n == 0 ? sent.size() : 6); ++k) {
            const double q = video_test::psnr(shown.view(), sent[k].view());
            if (q > best) {
                best = q;
                best_at = k;
            }
        }
        EXPECT_GT(best, 30.0) << "picture " << n;
        at = best_at;
    }
    // The stream started with a key picture, on picture 0, as H.264.
    const int first_sent = findPrefix(*b, "SENT 0 ");
    ASSERT_GE(first_sent, 0);
    EXPECT_EQ(b->lines()[size_t(first_sent)].substr(0, 11), "SENT 0 1 0 ");
}

// B's camera recorded by the servers' tap; C replays the class and opens a player for the replayed stream
// when the replay starts it: C's remote filter gets the pictures B sent.
TEST_F(ZoneFrameVideoNetTest, ReplayedVideoDecodesToTheCamerasPictures) {
    TempDir recordings, dir_c;
    RecordingTap tap(room_, &vch_, recordings.path());
    {
        auto a = join(kA, "alice");
        auto b = join(kB, "bob");
        cameraStream(*a, *b);
        ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 640 480 ") >= 30; }));
    }
    tap.stop();
    auto files = tap.files();
    ASSERT_EQ(files.size(), 1u);
    std::vector<video_test::Picture> sent = keptPictures(dir_b_.path() + "/local_0_", 60);
    ASSERT_GE(sent.size(), 15u);

    auto c = start();
    EXPECT_EQ(ask(*c, "videofilters " + dir_c.path() + " 10"), "OK videofilters 0");
    EXPECT_EQ(ask(*c, "replay 3003 " + files[0]), "OK replay 0");
    ASSERT_GE(findPrefix(*c, "CB on_vch_start_play 0 2002"), 0);
    EXPECT_EQ(ask(*c, "videoplayer 2002 0"), "OK videoplayer 0");
    EXPECT_EQ(ask(*c, "videoplayer 2002 0"), "OK videoplayer -1") << "one replay player per stream";
    ASSERT_TRUE(waitUntil([&] { return lines(*c, "RVIDEO 2002 0 640 480 ") >= 5; }));
    for (int n = 0; n < 5; ++n) {
        video_test::Picture shown = readPicture(dir_c.path() + "/remote_2002_0_" + std::to_string(n) + ".yuv", 640, 480);
        ASSERT_FALSE(shown.y.empty()) << n;
        EXPECT_GT(bestMatch(shown, sent), 30.0) << "replayed picture " << n;
    }
    ask(*c, "stopvideoplayers");
    ask(*c, "leave");
}

TEST_F(ZoneFrameVideoNetTest, ANewSubscribersKeyFrameRequestGivesAKeyPicture) {
    auto a = join(kA, "alice");
    // B's video channel serves key-frame requests more than 1 ms apart (instead of 2 s): A's request came
    // before A's first picture, C's comes after A's fifth (a third of a second of pictures later).
    // B logs the requests as its video channel takes them in.
    auto b = join(kB, "bob", 0, "-", {"vchtiming 0 0 0 0 0 0 0 0 0 1", "log 1"});
    cameraStream(*a, *b);
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 ") >= 5; }));
    const size_t from = b->lineCount();
    auto c = join(kC, "carol");
    // The server asks B for a key picture when C takes B's stream; B's camera recorder answers within
    // two pictures. (B's own key picture, six seconds of pictures apart, may come as well while C joins.)
    const int asked = b->waitFor([](const std::string& l) { return startsWith(l, "LOG 1 vch_session_process_fir: "); },
                                 kBudget, from);
    ASSERT_GE(asked, 0) << "no key-frame request reached B";
    std::vector<std::string> next;
    ASSERT_TRUE(waitUntil([&] {
        next.clear();
        const auto all = b->lines();
        for (size_t i = size_t(asked) + 1; i < all.size() && next.size() < 2; ++i) {
            if (startsWith(all[i], "SENT 0 ")) next.push_back(all[i]);
        }
        return next.size() == 2;
    }));
    EXPECT_TRUE(startsWith(next[0], "SENT 0 1 ") || startsWith(next[1], "SENT 0 1 ")) << next[0] << "\n" << next[1];
    EXPECT_EQ(ask(*c, "videofilters " + dir_a_.path() + "/c 0"), "OK videofilters 0");
    EXPECT_EQ(ask(*c, "videoplayer 2002 0"), "OK videoplayer 0");
    EXPECT_TRUE(waitUntil([&] { return lines(*c, "RVIDEO 2002 0 640 480 ") >= 3; }));
}

TEST_F(ZoneFrameVideoNetTest, LeavingTheRoomStopsRecordersAndPlayers) {
    auto a = join(kA, "alice", 0, "-", {"log 1"});
    auto b = join(kB, "bob", 0, "-", {"log 1"});
    cameraStream(*a, *b);
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 0 ") >= 5; }));

    size_t from = b->lineCount();
    b->send("leave");
    const int b_left = findPrefix(*b, "OK leave 0", from);
    ASSERT_GE(b_left, 0);
    EXPECT_GE(findPrefix(*b, "LOG 1 stop_camera_recorder: succeed", from), 0);
    EXPECT_GE(findPrefix(*b, "LOG 1 leave_room: stop_video_recorder run ", from), 0);
    // A driver's lines keep the order they came in: whatever the recorder sent or showed before it
    // stopped is before the leave's answer, and nothing of it after.
    EXPECT_EQ(ask(*b, "status").rfind("OK status ", 0), 0u);
    EXPECT_EQ(count(*b, "LVIDEO 0 ", size_t(b_left), b->lineCount()), 0u) << "shown after the leave";
    // The camera goes on for a preview: a recorder still running would be given its pictures too and send
    // them, so none is sent while three of them are shown.
    const size_t view_from = b->lineCount();
    EXPECT_EQ(ask(*b, "view"), "OK view 0") << "the camera recorder still records";
    ASSERT_TRUE(waitUntil([&] { return count(*b, "LVIDEO 0 ", view_from, b->lineCount()) >= 3; }));
    EXPECT_EQ(ask(*b, "stopview"), "OK stopview 0");
    EXPECT_EQ(count(*b, "SENT 0 ", size_t(b_left), b->lineCount()), 0u) << "sent after the leave";

    from = a->lineCount();
    a->send("leave");
    const int a_left = findPrefix(*a, "OK leave 0", from);
    ASSERT_GE(a_left, 0);
    EXPECT_GE(findPrefix(*a, "LOG 1 leave_room: stop_video_players run ", from), 0);
    // The player is gone: the stream can be played again after the next enter; nothing was shown between
    // the leave and that answer.
    EXPECT_EQ(ask(*a, "videoplayer 2002 0"), "OK videoplayer 0");
    EXPECT_EQ(count(*a, "RVIDEO 2002 0 ", size_t(a_left), a->lineCount()), 0u) << "shown after the leave";
}

}  // namespace
