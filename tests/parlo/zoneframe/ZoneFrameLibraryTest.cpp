// The session facade as the main program sees it: libParlo.so with nothing but its public headers.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "parlo/IZoneFrame.h"

namespace {
// Lines come from the caller's thread and from the library's session threads.
std::mutex g_mutex;
std::vector<std::string> g_lines;
void keep(Parlo::SdkLogLevel level, const char* text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.push_back(std::to_string(int(level)) + ' ' + text);
}
}  // namespace

TEST(ZoneFrameLibraryTest, TheExportedFactoriesMakeOneFacade) {
    EXPECT_EQ(Parlo::zone_frame, nullptr);
    EXPECT_EQ(Parlo::GetNumberOfProcessors(), 4);
    Parlo::IZoneFrame* f = Parlo::create_zone_frame();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(Parlo::zone_frame, nullptr);
    EXPECT_EQ(Parlo::create_zone_frame(), f);
    ASSERT_EQ(f->init(nullptr, keep, nullptr, Parlo::kZoneFrameEnvTest, nullptr, "https://track.skyvane.example"), 0);
    EXPECT_EQ(f->init(nullptr, keep, nullptr, Parlo::kZoneFrameEnvTest, nullptr, ""), -1);
    EXPECT_EQ(f->get_status(), 0);
    EXPECT_EQ(f->get_room_mode(), 1u);
    EXPECT_EQ(f->get_room_state(), 2u);
    std::map<unsigned int, std::string> groups;
    EXPECT_EQ(f->get_group_list(groups), 1);
    Parlo::ConnectRoomInfo info;
    info.conn_param = "not base64 of json";
    EXPECT_EQ(f->enter_room(info), -1);
    f->pre_open_video_device();
    f->destroy();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ASSERT_FALSE(g_lines.empty());
        EXPECT_EQ(g_lines.front(), "1 init: start");
        EXPECT_EQ(g_lines.back(), "1 destroy: succeed");
    }
    // Deleting the facade deletes its video objects, whose camera may still log its beauty module's close.
    Parlo::destroy_zone_frame();
    EXPECT_EQ(Parlo::zone_frame, nullptr);
}
