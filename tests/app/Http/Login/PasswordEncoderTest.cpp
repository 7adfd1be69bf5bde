#include <gtest/gtest.h>

#include "Http/Login/PasswordEncoder.h"

using Lyn::PasswordEncoder;

TEST(PasswordEncoderTest, Table) {
    struct Case {
        QByteArray key;
        QByteArray data;
        QByteArray expected;
    };
    const Case cases[] = {
        {"", "secret", ""},
        {"13800000001", "", ""},
        {"", "", ""},
        {"\x01", "ABC", "@CB"},
        // A key shorter than the data repeats from its first byte.
        {QByteArray("\x01\x02", 2), "AAAAA", QByteArray("@C@C@", 5)},
        // Equal bytes give zero bytes, which stay in the result.
        {"ab", "ab", QByteArray("\0\0", 2)},
        // A key longer than the data uses its first bytes only.
        {"\x0F\xF0\xAA", "\xF0", "\xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordEncoder::encrypt(c.key, c.data), c.expected) << c.key.toHex().constData();
    }
}

TEST(PasswordEncoderTest, TwiceWithTheSameKeyGivesTheDataBack) {
    const QByteArray key("13800000001");
    for (const QByteArray& data : {QByteArray("skyvane123"), QByteArray("a much longer password than the account"),
                                   QByteArray("密码", 6), QByteArray("\0\xff\x80", 3)}) {
        const QByteArray encoded = PasswordEncoder::encrypt(key, data);
        EXPECT_EQ(encoded.size(), data.size());
        EXPECT_NE(encoded, data);
        EXPECT_EQ(PasswordEncoder::encrypt(key, encoded), data);
    }
}
