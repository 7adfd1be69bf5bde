#include "Base/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Case {
    std::string plain;
    std::string encoded;
};
// Its size, as gtest prints the parameter (and CTest names the case).
void PrintTo(const Case& c, std::ostream* os) { *os << "bytes" << c.plain.size(); }

class Base64Vectors : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Vectors, EncodesAndDecodes) {
    EXPECT_EQ(Base::Base64::encode(GetParam().plain), GetParam().encoded);
    EXPECT_EQ(Base::Base64::decode(GetParam().encoded), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
                         ::testing::Values(Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                                           Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="},
                                           Case{"foobar", "Zm9vYmFy"},
                                           // 60 bytes: longer than the runtime's 72-character lines
                                           Case{std::string(60, 'x'), Repeat("eHh4", 20)}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "bytes" + std::to_string(info.param.plain.size());
                         });

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(char(i));
    for (size_t len = 0; len <= all.size(); len += 37) {
        std::string part = all.substr(0, len);
        std::string enc = Base::Base64::encodeFromArray(part.data(), part.size());
        EXPECT_EQ(enc.find('\n'), std::string::npos);
        EXPECT_EQ(Base::Base64::decode(enc), part) << "length " << len;
    }
}

TEST(Base64, DecodeToleratesStrayBytesAndStopsAtPadding) {
    struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"  Zm9v", "foo"},          // skipped before the first character of a group
        {"Zm\n9v", "foo"},          // inside a group too: a stray byte never enters the output
        {"Zg==Zm9v", "f"},          // the first padding ends decoding
        {"Zm8=Zm9v", "fo"},
        {"Zm9", "fo"},              // an incomplete last group gives what it completes
        {"Z", ""},
        {"=Zm9v", "foo"},           // padding before a group is a stray byte
        {"Z=m9v", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Base::Base64::decode(c.text), c.plain) << c.text;
}

TEST(Base64, TablesAgree) {
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(Base::Base64::DecodeTable[static_cast<unsigned char>(Base::Base64::Base64Table[i])], i);
    EXPECT_EQ(Base::Base64::DecodeTable[static_cast<unsigned char>('=')], 0xFF);
    EXPECT_EQ(Base::Base64::DecodeTable[0x80], 0xFF);
}

}  // namespace
