// The zone C API: its checks before anything is queued, and the session's lifetime.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "api_zone.h"

namespace {

std::atomic<int> g_first_log{0}, g_second_log{0};

int firstLog(int, const char*, va_list) {
    g_first_log++;
    return 0;
}
int secondLog(int, const char*, va_list) {
    g_second_log++;
    return 0;
}

TEST(ZoneApiTest, NothingWorksBeforeInit) {
    char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(api_zone_leave(), -1);
    EXPECT_EQ(api_zone_send_text(0, 0, data, 4), -1);
    EXPECT_EQ(api_zone_send_pen(0, data, 4), -1);
    EXPECT_EQ(api_zone_send_blob(1, 1, data, 4), -1);
    EXPECT_EQ(api_zone_send_audio(0, data, 4), -1);
    EXPECT_EQ(api_zone_destroy(), 0);
}

TEST(ZoneApiTest, ElementSizesCoverEveryPayload) {
    for (uint32_t type :
         {ZONE_ELEM_ENTER, ZONE_ELEM_START_RECORD, ZONE_ELEM_START_PLAYER, ZONE_ELEM_STOP_PLAYER, ZONE_ELEM_TEXT,
          ZONE_ELEM_CTRL, ZONE_ELEM_PUBLISH, ZONE_ELEM_KV, ZONE_ELEM_CHAT, ZONE_ELEM_ATOMIC_ID})
        EXPECT_GT(get_element_size(type), 0u) << type;
    for (uint32_t type :
         {ZONE_ELEM_LEAVE, ZONE_ELEM_FREE, ZONE_ELEM_UP_MIC, ZONE_ELEM_STOP_RECORD, ZONE_ELEM_TYPE_COUNT})
        EXPECT_EQ(get_element_size(type), 0u) << type;
}

class ZoneApiSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        zone_init_param_t p;
        api_zone_param_default(&p);
        EXPECT_EQ(p.enable_pack, 1u);
        EXPECT_EQ(p.pack_level, 11u);
        p.log = firstLog;
        ASSERT_EQ(api_zone_init(&p), 0);
    }
    void TearDown() override { EXPECT_EQ(api_zone_destroy(), 0); }
};

TEST_F(ZoneApiSessionTest, SecondInitReplacesOnlyTheLogHook) {
    zone_init_param_t p;
    api_zone_param_default(&p);
    p.log = secondLog;
    EXPECT_EQ(api_zone_init(&p), 1);
    int before = g_second_log;
    std::string big(1000, 'x');
    EXPECT_EQ(api_zone_send_blob(1, 1, big.data(), 0), -1);  // logs its refusal
    EXPECT_GT(g_second_log.load(), before);
}

TEST_F(ZoneApiSessionTest, LimitsAreCheckedBeforeQueuing) {
    std::string text(899, 't');
    EXPECT_EQ(api_zone_send_text(0, 0, text.data(), 899), 0);
    EXPECT_EQ(api_zone_send_text(0, 0, (text + "t").data(), 900), -1);
    EXPECT_EQ(api_zone_send_chat(0, 0, text.data(), 899, 3), 0);
    EXPECT_EQ(api_zone_send_chat(0, 0, (text + "t").data(), 900, 3), -1);
    std::string bytes(1001, 'b');
    EXPECT_EQ(api_zone_publish(bytes.data(), 920), 0);
    EXPECT_EQ(api_zone_publish(bytes.data(), 921), -1);
    EXPECT_EQ(api_zone_kv_set(1, bytes.data(), 1000), 0);
    EXPECT_EQ(api_zone_kv_set(1, bytes.data(), 1001), -1);
    EXPECT_EQ(api_zone_kv_set(1, nullptr, 0), 0);
    EXPECT_EQ(api_zone_atomicid_req(4, 1), 0);
    EXPECT_EQ(api_zone_atomicid_req(5, 1), -1);
    std::string big(121, 'p');
    EXPECT_EQ(api_zone_send_pen(0, big.data(), 120), 0);
    EXPECT_EQ(api_zone_send_pen(0, big.data(), 121), -1);
}

TEST_F(ZoneApiSessionTest, EnterChecksTokenAndCourseLengths) {
    connect_param_t p{};
    p.uid = 1;
    p.zid = 2;
    std::strcpy(p.ip, "127.0.0.1");
    p.port = 9;
    p.token_len = 129;
    EXPECT_EQ(api_zone_enter(&p), -1);
    p.token_len = 128;
    p.course_len = 33;
    EXPECT_EQ(api_zone_enter(&p), -1);
    p.course_len = 32;
    p.nick_len = 40;  // cut to 32
    EXPECT_EQ(api_zone_enter(&p), 0);
    EXPECT_EQ(api_zone_leave(), 0);
    EXPECT_EQ(api_zone_free(), 0);
}

}  // namespace
