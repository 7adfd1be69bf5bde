#include "Base/CPing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "../ParloWait.h"

namespace {

using parlo_test::waitUntil;

TEST(CPingChecksum, VerifiesToZeroOverItsOwnField) {
    uint8_t buf[Base::CPing::kRequestBytes];
    Base::CPing::BuildRequest(buf, 0x1234, 7, 0x0102030405060708ull);
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(buf[1], 0);
    uint16_t id, seq;
    uint64_t sent;
    std::memcpy(&id, buf + 4, 2);
    std::memcpy(&seq, buf + 6, 2);
    std::memcpy(&sent, buf + 8, 8);
    EXPECT_EQ(id, 0x1234);
    EXPECT_EQ(seq, 7);
    EXPECT_EQ(sent, 0x0102030405060708ull);
    for (size_t i = 16; i < sizeof(buf); ++i) EXPECT_EQ(buf[i], 0) << i;
    EXPECT_EQ(Base::CPing::CalCheckSum(reinterpret_cast<const unsigned short*>(buf), int(sizeof(buf))), 0);
}

TEST(CPingChecksum, Rfc1071Example) {
    // RFC 1071's words 0001 f203 f4f5 f6f7 sum to ddf2; the checksum is its complement, 220d on the wire.
    const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    uint16_t sum = Base::CPing::CalCheckSum(reinterpret_cast<const unsigned short*>(data), int(sizeof(data)));
    uint8_t wire[2];
    std::memcpy(wire, &sum, 2);
    EXPECT_EQ(wire[0], 0x22);
    EXPECT_EQ(wire[1], 0x0d);
    // An odd last byte is counted as the low byte of a word of its own.
    const uint8_t odd[] = {0x00, 0x01, 0x05};
    uint16_t odd_sum = Base::CPing::CalCheckSum(reinterpret_cast<const unsigned short*>(odd), 3);
    uint16_t words = 0x0100 + 0x0005;  // host order words of a little-endian machine
    EXPECT_EQ(odd_sum, uint16_t(~words));
}

TEST(CPingReply, OnlyTheAnswerToTheRequestCounts) {
    const uint16_t id = 0xBEEF, seq = 3;
    const uint64_t sent_ms = 1000000;
    auto answer = [&](uint8_t type, uint16_t a_id, uint16_t a_seq) {
        uint8_t b[Base::CPing::kRequestBytes];
        Base::CPing::BuildRequest(b, a_id, a_seq, sent_ms);
        b[0] = type;
        return std::vector<uint8_t>(b, b + sizeof(b));
    };
    struct {
        std::vector<uint8_t> datagram;
        size_t length;
        int result;
    } cases[] = {
        {answer(0, id, seq), 48, Base::CPing::kAnswered},
        {answer(0, id + 1, seq), 48, Base::CPing::kNotTheAnswer},   // another identifier
        {answer(0, id, seq + 1), 48, Base::CPing::kNotTheAnswer},   // another request
        {answer(8, id, seq), 48, Base::CPing::kNotTheAnswer},       // an echo request, not a reply
        {answer(3, id, seq), 48, Base::CPing::kNotTheAnswer},       // unreachable
        {answer(0, id, seq), 15, Base::CPing::kNotTheAnswer},       // too short to hold the send time
    };
    for (const auto& c : cases) {
        Base::CPing::PingReply r;
        EXPECT_EQ(Base::CPing::ParseReply(c.datagram.data(), c.length, id, seq, sent_ms + 25, 64, &r), c.result);
        if (c.result == Base::CPing::kAnswered) {
            EXPECT_EQ(r.seq, seq);
            EXPECT_EQ(r.rtt, 25);
            EXPECT_EQ(r.bytes, 32);
            EXPECT_EQ(r.ttl, 64);
        }
    }
}

TEST(CPingLifecycle, WithoutAHostNothingIsMeasured) {
    Base::CPing ping;
    EXPECT_TRUE(ping.Start());
    EXPECT_TRUE(ping.Start());  // running already: nothing happens
    // The worker's first measurement, at once, finds no host.
    EXPECT_TRUE(waitUntil([&] { return ping.Measurements() >= 1; }));
    EXPECT_EQ(ping.GetCurrRtt(), 0);
    ping.Stop();
    EXPECT_FALSE(ping.IsRunning());
    ping.Stop();
    EXPECT_TRUE(ping.Start());
    ping.Stop();
}

TEST(CPingLifecycle, BadAddressTextFails) {
    Base::CPing ping;
    Base::CPing::PingReply r;
    EXPECT_EQ(ping.Ping(static_cast<const char*>(nullptr), &r, 100), Base::CPing::kFailed);
    EXPECT_EQ(ping.Ping("not an address", &r, 100), Base::CPing::kFailed);
}

}  // namespace
