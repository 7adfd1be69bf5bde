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
    void cameraStream(DriverProcess& a, DriverProcess& b) { cameraStream(a, a, dir_a_, b, kB, dir_b_); }
    // `publisher` (uid) on stage, set by the teacher, its camera publishing; `viewer` playing it. The viewer
    // keeps its first 20 pictures in `viewer_dir`, the publisher its first 60 in `publisher_dir`.
    void cameraStream(DriverProcess& teacher, DriverProcess& viewer, const TempDir& viewer_dir, DriverProcess& publisher,
                      uint32_t uid, const TempDir& publisher_dir) {
        const std::string who = std::to_string(uid);
        EXPECT_EQ(ask(viewer, "videofilters " + viewer_dir.path() + " 20"), "OK videofilters 0");
        EXPECT_EQ(ask(publisher, "videofilters " + publisher_dir.path() + " 60"), "OK videofilters 0");
        EXPECT_EQ(ask(publisher, "beauty 0"), "OK beauty 0 0");  // the beauty filters need a display
        EXPECT_EQ(ask(viewer, "videoplayer " + who + " 0"), "OK videoplayer 0");
        size_t from_publisher = publisher.lineCount(), from_viewer = viewer.lineCount();
        EXPECT_EQ(ask(teacher, "setctrl 3 " + who + " 2"), "OK setctrl 0");
        EXPECT_GE(find(publisher, "CB on_user_stage_state_change " + who + " 1", from_publisher), 0);
        EXPECT_GE(find(publisher, "CB on_vch_start_record 0 0", from_publisher), 0);
        EXPECT_GE(findPrefix(viewer, "CB on_vch_start_play 0 " + who, from_viewer), 0);
        EXPECT_EQ(ask(publisher, "camera 1920 1080"), "OK camera 0");
    }
    // The pictures a driver kept under `prefix` (e.g. "<dir>/local_0_"), numbered from 0, up to `count`.
    static std::vector<video_test::Picture> keptPictures(const std::string& prefix, int count) {
        std::vector<video_test::Picture> kept;
        for (int k = 0; k < count; ++k) {
            video_test::Picture p = readPicture(prefix + std::to_string(k) + ".yuv", 640, 480);
            if (!p.y.empty()) kept.push_back(std::move(p));
        }
        return kept;
    }
    // The best likeness (PSNR, dB) of `shown` among `sent`.
    static double bestMatch(const video_test::Picture& shown, const std::vector<video_test::Picture>& sent) {
        double best = 0;
        for (const auto& p : sent) best = std::max(best, video_test::psnr(shown.view(), p.view()));
        return best;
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
