/*
 * Checks that secret values in log text are replaced by "***" while the text around them stays
 * byte for byte, that key names are recognised, and that phone numbers keep their last four
 * digits. The functions are static calls without shared state, so each case is an input and its
 * expected output.
 */
#include <gtest/gtest.h>

#include "Common/Log/SecretMasker.h"

TEST(SecretMaskerTest, MasksSecretValuesAndKeepsTheRest) {
    // Quotes around a JSON value stay, and an escaped quote does not end it. "design" contains
    // "sign" but is no secret key, so matching goes by whole words.
    const std::vector<std::pair<QString, QString>> cases = {
        {R"({"uid":7,"token":"abc.def","name":"x"})", R"({"uid":7,"token":"***","name":"x"})"},
        {R"({"Password" : "p\"w","sign":12345})", R"({"Password" : "***","sign":***})"},
        {R"({"access_token":"t"})", R"({"access_token":"***"})"},
        {"https://h/p?uid=1&token=abc&x=2", "https://h/p?uid=1&token=***&x=2"},
        {"https://h:8443/p?token=abc&uid=1", "https://h:8443/p?token=***&uid=1"},
        {"url=https://h/p?sign=s1 ,id=2", "url=https://h/p?sign=*** ,id=2"},
        {"pwd=secret", "pwd=***"},
        {"token: abc", "token: ***"},
        {"Authorization: Bearer abc.def", "Authorization: ***"},
        {"design=1,signal=2", "design=1,signal=2"},
        {"login:uid=5 ,pwd=hunter2 ,name=a ", "login:uid=5 ,pwd=*** ,name=a "},
        {"", ""},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Ruv::SecretMasker::mask(in), out) << in.toStdString();
    }
}

TEST(SecretMaskerTest, SecretKeyNames) {
    EXPECT_TRUE(Ruv::SecretMasker::isSecretKey("TOKEN"));
    EXPECT_TRUE(Ruv::SecretMasker::isSecretKey("user-pwd"));
    EXPECT_FALSE(Ruv::SecretMasker::isSecretKey("tokens_count"));
    EXPECT_FALSE(Ruv::SecretMasker::isSecretKey("design"));
}

TEST(SecretMaskerTest, PhoneNumbersShowTheirLastFourDigits) {
    EXPECT_EQ(Ruv::SecretMasker::maskPhone(QStringLiteral("13800138000")), QStringLiteral("*******8000"));
    EXPECT_EQ(Ruv::SecretMasker::maskPhone(QStringLiteral("12345")), QStringLiteral("*2345"));
    // With four digits or fewer nothing is masked.
    EXPECT_EQ(Ruv::SecretMasker::maskPhone(QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(Ruv::SecretMasker::maskPhone(QString()), QString());
}
