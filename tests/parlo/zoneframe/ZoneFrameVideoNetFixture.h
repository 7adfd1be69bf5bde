#pragma once
// Facade drivers with video: pictures the drivers kept, read back, and a camera stream from B to A.
#include <gtest/gtest.h>
#include <libyuv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "VideoTestFrames.h"
#include "ZoneFrameNetFixture.h"

namespace {

// A picture a driver kept (tight I420 of the given size); empty when missing or short.
inline video_test::Picture readPicture(const std::string& path, uint32_t w, uint32_t h) {
    std::ifstream in(path, std::ios::binary);
    video_test::Picture p(w, h);
    in.read(reinterpret_cast<char*>(p.y.data()), std::streamsize(p.y.size()));
    in.read(reinterpret_cast<char*>(p.u.data()), std::streamsize(p.u.size()));
    in.read(reinterpret_cast<char*>(p.v.data()), std::streamsize(p.v.size()));
    if (!in) return {};
    return p;
}

class ZoneFrameVideoNetTest : public ZoneFrameNetTest {
protected:
    void SetUp() override {
        ZoneFrameNetTest::SetUp();
        // A puts B on stage: only a teacher sets another member's bits.
        tokens_[kA] = room_.issueToken(kRoom, kA, 9);
    }

    // B on stage (set by A), its camera publishing; A playing it. Both keep their first pictures.
    void cameraStream(DriverProcess& a, DriverProcess& b) {
        EXPECT_EQ(ask(a, "videofilters " + dir_a_.path() + " 20"), "OK videofilters 0");
        EXPECT_EQ(ask(b, "videofilters " + dir_b_.path() + " 60"), "OK videofilters 0");
        EXPECT_EQ(ask(b, "beauty 0"), "OK beauty 0 0");  // the beauty filters need a display
        EXPECT_EQ(ask(a, "videoplayer 2002 0"), "OK videoplayer 0");
        size_t from_b = b.lineCount();
        EXPECT_EQ(ask(a, "setctrl 3 2002 2"), "OK setctrl 0");
        EXPECT_GE(find(b, "CB on_user_stage_state_change 2002 1", from_b), 0);
        EXPECT_GE(find(b, "CB on_vch_start_record 0 0", from_b), 0);
        EXPECT_GE(findPrefix(a, "CB on_vch_start_play 0 2002"), 0);
        EXPECT_EQ(ask(b, "camera 1920 1080"), "OK camera 0");
    }
    static size_t lines(DriverProcess& d, const std::string& prefix) { return count(d, prefix); }

    TempDir dir_a_, dir_b_;
};

// Red, green, blue at a point of a kept picture.
inline void rgbAt(const video_test::Picture& p, int x, int y, int rgb[3]) {
    uint8_t argb[4];
    libyuv::I420ToARGB(p.y.data() + y * p.stride_y + x, p.stride_y, p.u.data() + (y / 2) * p.stride_c + x / 2,
                       p.stride_c, p.v.data() + (y / 2) * p.stride_c + x / 2, p.stride_c, argb, 4, 1, 1);
    rgb[0] = argb[2];
    rgb[1] = argb[1];
    rgb[2] = argb[0];
}

}  // namespace
