#include <gtest/gtest.h>

#include "Http/Global/HttpUtil.h"
#include "LoopbackHttpTypes.h"

using Lyn::HttpUtil;

TEST(HttpUtilTest, UncompressInflatesGzipAndPassesOtherBodies) {
    QByteArray text;
    for (int i = 0; text.size() < 10000; ++i) text += "line " + QByteArray::number(i) + " of the reply\n";
    text.truncate(10000);
    EXPECT_EQ(HttpUtil::uncompressByteResp(SkyvaneServers::gzipBytes(text)), text);
    const QByteArray json = R"({"code":0,"msg":"ok"})";
    EXPECT_EQ(HttpUtil::uncompressByteResp(json), json);
    EXPECT_TRUE(HttpUtil::uncompressByteResp(QByteArray()).isEmpty());
}

TEST(HttpUtilTest, TruncatedGzipGivesTheBytesDecodedSoFar) {
    QByteArray text(20000, 'a');
    for (int i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + (i % 26));
    const QByteArray packed = SkyvaneServers::gzipBytes(text);
    const QByteArray cut = HttpUtil::uncompressByteResp(packed.left(packed.size() - 10));
    EXPECT_TRUE(text.startsWith(cut));
}

TEST(HttpUtilTest, EncodedUrlEncodesThePathOnly) {
    EXPECT_EQ(HttpUtil::getEncodedUrl(QString()), QString());
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://cdn.example/files/my file 课件.pdf")),
              QStringLiteral("https://cdn.example/files/my%20file%20%E8%AF%BE%E4%BB%B6.pdf"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://cdn.example/a b/c.png?sig=a b&x=1#frag")),
              QStringLiteral("https://cdn.example/a%20b/c.png?sig=a b&x=1#frag"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://cdn.example/a-b_c.~/d")),
              QStringLiteral("https://cdn.example/a-b_c.~/d"));
}

TEST(HttpUtilTest, LoggedBodiesNeverShowCredentials) {
    const QByteArray reply =
        R"({"code":0,"token":"tk-1","data":{"conn_param":{"key":"room-secret"},"list":[{"pwd":"p-1"}]},"nick_name":"Ann"})";
    const QString masked = HttpUtil::maskReplyBody(reply);
    for (const char* secret : {"tk-1", "room-secret", "p-1"}) {
        EXPECT_FALSE(masked.contains(QString::fromLatin1(secret))) << secret << qPrintable(masked);
    }
    EXPECT_TRUE(masked.contains(QStringLiteral("Ann")));
    EXPECT_TRUE(masked.contains(QStringLiteral("\"code\":0")));
    EXPECT_FALSE(HttpUtil::maskReplyBody("token=abc&x=1").contains(QStringLiteral("abc")));
}
