#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wb_checksum.h"
#include "wb_stream.h"

namespace {

class ParloStream : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(wb_bin_stream_init(&s_), 0); }
    void TearDown() override { wb_bin_stream_destroy(&s_); }
    std::vector<uint8_t> bytes() const { return {s_.buf, s_.buf + s_.used}; }
    wb_bin_stream_t s_;
};

TEST_F(ParloStream, ScalarsAreBigEndian) {
    wb_mach_uint8_write(&s_, 0xAB);
    wb_mach_uint16_write(&s_, 0x0102);
    wb_mach_uint32_write(&s_, 0x01020304);
    wb_mach_uint64_write(&s_, 0x0102030405060708ull);
    wb_mach_int32_write(&s_, -2);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0xAB, 1, 2, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFE}));
    uint8_t a;
    uint16_t b;
    uint32_t c;
    uint64_t d;
    int32_t e;
    wb_mach_uint8_read(&s_, &a);
    wb_mach_uint16_read(&s_, &b);
    wb_mach_uint32_read(&s_, &c);
    wb_mach_uint64_read(&s_, &d);
    wb_mach_int32_read(&s_, &e);
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, 0x0102);
    EXPECT_EQ(c, 0x01020304u);
    EXPECT_EQ(d, 0x0102030405060708ull);
    EXPECT_EQ(e, -2);
    EXPECT_EQ(wb_bin_stream_available_read(&s_), 0u);
}

TEST_F(ParloStream, ShortScalarReadYieldsZeroAndConsumesNothing) {
    wb_mach_uint8_write(&s_, 7);
    uint16_t v = 99;
    wb_mach_uint16_read(&s_, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s_.rsize, 0u);
    uint8_t one;
    wb_mach_uint8_read(&s_, &one);
    EXPECT_EQ(one, 7);
}

TEST_F(ParloStream, LengthPrefixedStrings) {
    wb_mach_data_write(&s_, "abc", 3);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 3, 0x61, 0x62, 0x63}));
    char dst[2];
    EXPECT_EQ(wb_mach_data_read(&s_, dst, sizeof(dst)), 2);
    EXPECT_EQ(std::string(dst, 2), "ab");
    uint8_t rest;
    wb_mach_uint8_read(&s_, &rest);
    EXPECT_EQ(rest, 0x63);  // left unread by the short destination

    wb_bin_stream_rewind(&s_, 1);
    wb_mach_uint16_write(&s_, 10);  // claims 10 bytes, holds 2
    wb_mach_uint16_write(&s_, 0x4142);
    char big[20];
    EXPECT_EQ(wb_mach_data_read(&s_, big, sizeof(big)), WB_MACH_SHORT);
    EXPECT_EQ(s_.rsize, 2u);  // the length stays consumed
    EXPECT_EQ(wb_mach_block_read(&s_, big, 3), WB_MACH_SHORT);
    EXPECT_EQ(wb_mach_block_read(&s_, big, 2), 2);
}

TEST_F(ParloStream, GrowthAndShrinkRules) {
    std::vector<uint8_t> data(1300, 1);
    wb_mach_block_write(&s_, data.data(), data.size());
    EXPECT_EQ(s_.capacity, 2400u);
    wb_bin_stream_reset(&s_, 0);
    EXPECT_EQ(s_.capacity, 2400u);
    data.assign(4000, 2);
    wb_mach_block_write(&s_, data.data(), data.size());
    EXPECT_EQ(s_.capacity, 4800u);
    wb_bin_stream_reset(&s_, 1);
    EXPECT_EQ(s_.capacity, 1200u);
    EXPECT_EQ(wb_bin_stream_check(&s_), 0);
    wb_bin_stream_reset(&s_, 0);
    EXPECT_EQ(wb_bin_stream_check(&s_), -1);
    wb_mach_block_write(&s_, data.data(), data.size());
    wb_bin_stream_reduce(&s_);
    EXPECT_EQ(s_.capacity, 1200u);
    EXPECT_EQ(s_.used, 0u);
}

TEST_F(ParloStream, MoveCompactsOnlyPastAQuarter) {
    std::vector<uint8_t> data(500);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    wb_mach_block_write(&s_, data.data(), data.size());
    uint8_t sink[400];
    wb_mach_block_read(&s_, sink, 300);
    wb_bin_stream_move(&s_);
    EXPECT_EQ(s_.rsize, 300u);
    EXPECT_EQ(s_.used, 500u);
    wb_mach_block_read(&s_, sink, 1);
    wb_bin_stream_move(&s_);
    EXPECT_EQ(s_.rsize, 0u);
    EXPECT_EQ(s_.used, 199u);
    EXPECT_EQ(s_.buf[0], static_cast<uint8_t>(301));
    wb_mach_block_read(&s_, sink, 199);
    wb_bin_stream_move(&s_);
    EXPECT_EQ(s_.used, 0u);
    EXPECT_EQ(s_.wptr, s_.buf);
}

TEST(ParloRawMemory, PutAndGetBigEndian) {
    uint8_t b[8];
    wb_mach_put_4(b, 0xDEADBEEF);
    EXPECT_EQ(b[0], 0xDE);
    EXPECT_EQ(wb_mach_get_4(b), 0xDEADBEEFu);
    wb_mach_put_2(b, 0x1234);
    EXPECT_EQ(wb_mach_get_2(b), 0x1234);
    wb_mach_put_8(b, 0x0102030405060708ull);
    EXPECT_EQ(b[7], 8);
    EXPECT_EQ(wb_mach_get_8(b), 0x0102030405060708ull);
}

TEST(ParloChecksums, Crc32CheckValueAndChaining) {
    const char* digits = "123456789";
    EXPECT_EQ(crc32(0, digits, 9), 0xCBF43926u);
    EXPECT_EQ(crc32(crc32(0, digits, 4), digits + 4, 5), 0xCBF43926u);
    EXPECT_EQ(crc32(0, "", 0), 0u);
}

TEST(ParloChecksums, MurmurHash2ReferenceValues) {
    EXPECT_EQ(mur_hash("", 0), 0xCA881466u);
    EXPECT_EQ(mur_hash("hello", 5), 0x33B4F2ACu);
    EXPECT_EQ(mur_hash("abcd", 4), 0x543F2EDDu);
}

TEST(ParloBase64, LinesOfSeventyTwo) {
    std::vector<uint8_t> data(54, 0);
    size_t n = 0;
    char* text = base64_encode(data.data(), data.size(), &n);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(n, 73u);
    EXPECT_EQ(text[72], '\n');
    free(text);
    text = base64_encode("", 0, &n);
    EXPECT_EQ(n, 0u);
    EXPECT_STREQ(text, "");
    free(text);
    text = base64_encode("abcd", 4, &n);
    EXPECT_STREQ(text, "YWJjZA==\n");
    free(text);
}

TEST(ParloBase64, DecodeSkipsForeignCharactersAndPadding) {
    size_t n = 0;
    uint8_t* out = base64_decode("YWJj", 4, &n);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "abc");
    free(out);
    EXPECT_EQ(base64_decode("YWJ", 3, &n), nullptr);
    out = base64_decode("YW\nJj\nZA==\n", 11, &n);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "abcd");
    free(out);
    out = base64_decode("YWI=", 4, &n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "ab");
    free(out);
    out = base64_decode("", 0, &n);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(n, 0u);
    free(out);
    // Round trip of every byte value.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    char* text = base64_encode(all.data(), all.size(), &n);
    out = base64_decode(text, n, &n);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), all);
    free(text);
    free(out);
}

TEST(ParloHex, BothDirections) {
    const uint8_t data[] = {0x00, 0xAB, 0x7F};
    char text[7];
    EXPECT_STREQ(wb_bin2asc(data, 3, text, sizeof(text)), "00ab7f");
    char small[6] = "zzzzz";
    wb_bin2asc(data, 3, small, sizeof(small));
    EXPECT_STREQ(small, "zzzzz");  // does not fit: nothing written
    uint8_t back[3] = {};
    int n = -1;
    wb_asc2bin("00AB7f", 6, back, sizeof(back), &n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::memcmp(back, data, 3), 0);
    wb_asc2bin("abc", 3, back, sizeof(back), &n);
    EXPECT_EQ(n, 0);
    wb_asc2bin("00112233", 8, back, sizeof(back), &n);
    EXPECT_EQ(n, 0);
}

}  // namespace
