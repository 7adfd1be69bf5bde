#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReliableSdk/CMessageParser.h"

using namespace ReliableSdk;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

Bytes append(Bytes head, const std::string& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class CMessageParserTest : public ::testing::Test {
protected:
    // Packs with a full-size buffer and returns the frame.
    template <typename Pack>
    Bytes packed(Pack pack) {
        unsigned char out[kMaxFrameBytes];
        uint32_t length = sizeof(out);
        EXPECT_EQ(pack(out, &length), 0);
        return Bytes(out, out + length);
    }
    CMessageParser parser;
};

}  // namespace

// The channel's own byte examples, written out by hand.
TEST_F(CMessageParserTest, ApplicationMessageOfFiveBytes) {
    const std::string payload = "hello";
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_message(1, 100, 1, reinterpret_cast<const unsigned char*>(payload.data()), 5, out, len);
    });
    EXPECT_EQ(frame, append(bytes({0x00, 0x00, 0x00, 0x11, 0x00, 0x64, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x00, 0x01}),
                            payload));
    EXPECT_EQ(frame.size(), 21u);
}

TEST_F(CMessageParserTest, AcknowledgementOfASequenceFrame) {
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_common_ack(3, MSG_COMMON_ACK, 42, 7, out, len);
    });
    EXPECT_EQ(frame, bytes({0x00, 0x00, 0x00, 0x12, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
                            0x00, 0x2A, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x03}));
}

TEST_F(CMessageParserTest, ConnectRequestIsAlways24Bytes) {
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_connect_req(1, MSG_CONNECT_REQ, 0, 0, 1, 0, out, len);
    });
    EXPECT_EQ(frame, bytes({0x00, 0x00, 0x00, 0x14, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(CMessageParserTest, ReconnectRequestWithAnEmptyToken) {
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_reconnect_req(1, MSG_RECONNECT_REQ, 0, 9, nullptr, 0, out, len);
    });
    EXPECT_EQ(frame, bytes({0x00, 0x00, 0x00, 0x12, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00}));
}

TEST_F(CMessageParserTest, HeartbeatWithTokenAndStatus) {
    const std::string token = "tk";
    const std::string status = "{\"status\":3}";
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_heartbeat_req(1, MSG_HEARTBEAT_REQ, 0, 9, reinterpret_cast<const unsigned char*>(token.data()),
                                         2, reinterpret_cast<const unsigned char*>(status.data()), 12, out, len);
    });
    Bytes expected = bytes({0x00, 0x00, 0x00, 0x22, 0x00, 0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x02, 't', 'k', 0x00, 0x0C});
    expected = append(expected, status);
    EXPECT_EQ(frame, expected);
}

TEST_F(CMessageParserTest, ApplicationFramesCarryTheUidSetUidGave) {
    parser.set_uid(0x01020304);
    const Bytes frame = packed([&](unsigned char* out, uint32_t* len) {
        return parser.pack_message(1, 105, 2, nullptr, 0, out, len);
    });
    EXPECT_EQ(frame, bytes({0x00, 0x00, 0x00, 0x0C, 0x00, 0x69, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00,
                            0x00, 0x02}));
}

TEST_F(CMessageParserTest, LoginResponseTrailerAndParsing) {
    // 101 with the payload "{}" and the start sequence 10 after it.
    const Bytes frame = bytes({0x00, 0x00, 0x00, 0x12, 0x00, 0x65, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00,
                               0x00, 0x00, '{', '}', 0x00, 0x00, 0x00, 0x0A});
    MessageHeader header;
    unsigned char body[64];
    uint32_t body_len = 0;
    EXPECT_EQ(parser.parse_message(frame.data(), frame.size(), &header, body, sizeof(body), &body_len), 6);
    EXPECT_EQ(header.length, 18u);
    EXPECT_EQ(header.msgid, MSG_LOGIN_RESP);
    EXPECT_EQ(header.channel, 1);
    EXPECT_EQ(header.uid, 42u);
    EXPECT_EQ(header.seq, 0u);
    ASSERT_EQ(body_len, 6u);
    uint32_t start = 0;
    CMessageParser::parse_optinal_data(body + body_len - 4, 4, &start);
    EXPECT_EQ(start, 10u);
}

TEST_F(CMessageParserTest, ResponsesAndShortBodies) {
    uint32_t value = 99;
    const Bytes refused = bytes({0x00, 0x00, 0x00, 0x01});
    CMessageParser::parse_connect_resp(refused.data(), 4, &value);
    EXPECT_EQ(value, 1u);
    CMessageParser::parse_connect_resp(refused.data(), 3, &value);
    EXPECT_EQ(value, 0u) << "a value missing from a short body reads as 0";
    const Bytes reconnect = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});
    CMessageParser::parse_reconnect_resp(reconnect.data(), 8, &value);
    EXPECT_EQ(value, 256u);
    CMessageParser::parse_reconnect_resp(reconnect.data(), 4, &value);
    EXPECT_EQ(value, 0u);
}

TEST_F(CMessageParserTest, FramesThatCannotBeRead) {
    MessageHeader header;
    unsigned char body[8];
    uint32_t body_len = 0;
    struct Case {
        Bytes frame;
        const char* why;
    };
    const Case cases[] = {
        {bytes({0x00, 0x00, 0x00, 0x14, 0x00, 0x64, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 1, 'a'}), "shorter than claimed"},
        {bytes({0x00, 0x00, 0x00, 0x0B, 0x00, 0x64, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 1}), "length field below 12"},
        {bytes({0x00, 0x00, 0x40, 0x01, 0x00, 0x64, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 1}), "length field above 16384"},
        {bytes({0x00, 0x00, 0x00, 0x15, 0x00, 0x64, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         "body larger than the caller's area"},
        {bytes({0x00, 0x00, 0x00, 0x0C, 0x00, 0x64}), "no whole header"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parser.parse_message(c.frame.data(), c.frame.size(), &header, body, sizeof(body), &body_len),
                  kParseShort)
            << c.why;
    }
    const Bytes empty = bytes({0x00, 0x00, 0x00, 0x0C, 0x00, 0x0E, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(parser.parse_message(empty.data(), empty.size(), &header, body, sizeof(body), &body_len), 0);
    EXPECT_EQ(body_len, 0u);
}

TEST_F(CMessageParserTest, PackersRefuseBuffersTooSmallAndTokensTooLong) {
    unsigned char out[20];
    uint32_t length = sizeof(out);
    const std::string payload(5, 'x');
    EXPECT_EQ(parser.pack_message(1, 100, 1, reinterpret_cast<const unsigned char*>(payload.data()), 5, out, &length),
              -1);
    length = sizeof(out);
    EXPECT_EQ(parser.pack_connect_req(1, 16, 0, 0, 1, 0, out, &length), -1) << "24 bytes do not fit 20";
    unsigned char big[4096];
    const std::string token(kTokenCapacity, 't');
    length = sizeof(big);
    EXPECT_EQ(parser.pack_reconnect_req(1, 11, 0, 1, reinterpret_cast<const unsigned char*>(token.data()),
                                        kTokenCapacity, big, &length),
              -1);
    length = sizeof(big);
    EXPECT_EQ(parser.pack_reconnect_req(1, 11, 0, 1, reinterpret_cast<const unsigned char*>(token.data()),
                                        kMaxTokenBytes, big, &length),
              0);
    EXPECT_EQ(length, 18u + kMaxTokenBytes + 4u);
}
