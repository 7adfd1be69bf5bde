// The facade's shared screen between facade drivers through the loopback servers: a region of the X
// display (a window of four coloured blocks) shared by B reaches A as picture 1 with the blocks intact,
// and again after B's video channel was lost and came back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BlockWindow.h"
#include "ZoneFrameVideoNetFixture.h"

namespace {

TEST_F(ZoneFrameVideoNetTest, SharedScreenRegionReachesAAsPictureOne) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    BlockWindow window;
    ASSERT_TRUE(window.ok());
    auto a = join(kA, "alice");
    auto b = join(kB, "bob");
    EXPECT_EQ(ask(*a, "videofilters " + dir_a_.path() + " 5"), "OK videofilters 0");
    EXPECT_EQ(ask(*a, "videoplayer 2002 1"), "OK videoplayer 0");
    size_t from = b->lineCount();
    EXPECT_EQ(ask(*b, "localvideo 1"), "OK localvideo 0");
    ASSERT_GE(find(*b, "CB on_vch_start_record 1 0", from), 0);
    EXPECT_EQ(ask(*b, "screen " + std::to_string(BlockWindow::kX) + ' ' + std::to_string(window.bottomUpY()) + ' ' +
                          std::to_string(BlockWindow::kW) + ' ' + std::to_string(BlockWindow::kH)),
              "OK screen 0");
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 1 320 240 ") >= 3; }));
    const video_test::Picture shown = readPicture(dir_a_.path() + "/remote_2002_1_2.yuv", 320, 240);
    ASSERT_FALSE(shown.y.empty());
    for (int i = 0; i < 4; ++i) {
        int rgb[3];
        rgbAt(shown, (i % 2) * BlockWindow::kW / 2 + BlockWindow::kW / 4,
              (i / 2) * BlockWindow::kH / 2 + BlockWindow::kH / 4, rgb);
        const unsigned long colour = BlockWindow::kColours[i];
        const int expected[3] = {int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], expected[c], 24) << "block " << i << " channel " << c;
    }
    // A region the screen cannot give is refused.
    EXPECT_EQ(ask(*b, "stopscreen"), "OK stopscreen 0");
    EXPECT_EQ(ask(*b, "screen 1800 0 320 240"), "OK screen -1");
}

// B shares when the video server loses it: with the channel back the share is published again, and the
// screen recorder, stopped with the loss and started again on the publish notice (as the class window
// does), reaches A as picture 1 again.
TEST_F(ZoneFrameVideoNetTest, ASharedScreenReachesAAgainAfterTheVideoChannelCameBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    BlockWindow window;
    ASSERT_TRUE(window.ok());
    // B's pings go unanswered once the server has forgotten it: the loss shows after 40 of 50 ms.
    auto a = join(kA, "alice");
    auto b = join(kB, "bob", 0, "-", {"vchtiming 0 0 0 50 0 40 0 0 0 0"});
    EXPECT_EQ(ask(*a, "videofilters " + dir_a_.path() + " 5"), "OK videofilters 0");
    EXPECT_EQ(ask(*a, "videoplayer 2002 1"), "OK videoplayer 0");
    const std::string region = "screen " + std::to_string(BlockWindow::kX) + ' ' +
                               std::to_string(window.bottomUpY()) + ' ' + std::to_string(BlockWindow::kW) + ' ' +
                               std::to_string(BlockWindow::kH);
    size_t from = b->lineCount();
    EXPECT_EQ(ask(*b, "localvideo 1"), "OK localvideo 0");
    ASSERT_GE(find(*b, "CB on_vch_start_record 1 0", from), 0);
    EXPECT_EQ(ask(*b, region), "OK screen 0");
    ASSERT_TRUE(waitUntil([&] { return lines(*a, "RVIDEO 2002 1 320 240 ") >= 3; }));

    const size_t from_a = a->lineCount();
    from = b->lineCount();
    ASSERT_TRUE(vch_.dropClient(kRoom, kB));
    const int lost = find(*b, "CB on_vch_error_notify 1", from);
    ASSERT_GE(lost, 0);
    EXPECT_EQ(ask(*b, "stopscreen"), "OK stopscreen 0");
    const int back = find(*b, "CB on_vch_connect_notify 0", size_t(lost));
    ASSERT_GE(back, 0);
    ASSERT_GE(find(*b, "CB on_vch_start_record 1 0", size_t(back)), 0) << "the share is not published again";
    EXPECT_EQ(ask(*b, region), "OK screen 0");
    const int again = findPrefix(*a, "CB on_vch_start_play 1 2002", from_a);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(waitUntil([&] { return count(*a, "RVIDEO 2002 1 320 240 ", size_t(again), SIZE_MAX) >= 3; }))
        << "A sees no shared screen after the reconnect";
    ask(*a, "leave");
    ask(*b, "leave");
}

}  // namespace
