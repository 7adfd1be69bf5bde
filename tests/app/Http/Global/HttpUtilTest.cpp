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

TEST(HttpUtilTest, GzipInflationStopsAtItsLimit) {
    // 64 MiB of zeros pack into some 64 KB: the default limit takes exactly that much, a byte more is refused.
    const QByteArray zeros(HttpUtil::kMaxInflatedBytes, '\0');
    const QByteArray bomb = SkyvaneServers::gzipBytes(zeros + QByteArray(1, '\0'));
    EXPECT_LT(bomb.size(), 1024 * 1024);
    EXPECT_TRUE(HttpUtil::uncompressByteResp(bomb).isEmpty());
    EXPECT_EQ(HttpUtil::uncompressByteResp(SkyvaneServers::gzipBytes(zeros)).size(), HttpUtil::kMaxInflatedBytes);
    // A limit of the caller's own.
    const QByteArray text(5000, 'x');
    const QByteArray packed = SkyvaneServers::gzipBytes(text);
    EXPECT_EQ(HttpUtil::uncompressByteResp(packed, 5000), text);
    EXPECT_TRUE(HttpUtil::uncompressByteResp(packed, 4999).isEmpty());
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
    // The port separator and the rest of the authority are not part of the path.
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://127.0.0.1:8443/files/a b.pdf")),
              QStringLiteral("https://127.0.0.1:8443/files/a%20b.pdf"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://user:pw@cdn.example:8443/课")),
              QStringLiteral("https://user:pw@cdn.example:8443/%E8%AF%BE"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://[::1]:8443/x y")),
              QStringLiteral("https://[::1]:8443/x%20y"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://cdn.example:8443")),
              QStringLiteral("https://cdn.example:8443"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("https://cdn.example:8443?q=a b")),
              QStringLiteral("https://cdn.example:8443?q=a b"));
    EXPECT_EQ(HttpUtil::getEncodedUrl(QStringLiteral("no scheme/a b")), QStringLiteral("no scheme/a b"));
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
