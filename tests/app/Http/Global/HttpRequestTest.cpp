#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include <curl/curl.h>

#include "Common/network/HttpDeviceInfo.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHeader.h"
#include "Http/Global/HttpProgressReply.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpRequest.h"
#include "PLogin/PLoginManager.h"

using Lyn::HttpHeader;
using Lyn::HttpReply;
using Lyn::HttpRequest;

namespace {

void login(const QByteArray& body) {
    PLoginManager::getInstance()->resetInfo();
    PLoginManager::getInstance()->updateLoginInfo(body);
}

}  // namespace

TEST(HttpHeaderTest, KnownIdsMakeLinesAndOthersNothing) {
    EXPECT_EQ(HttpHeader::getHeader(9, QStringLiteral("close")), QStringLiteral("Connection:close"));
    EXPECT_EQ(HttpHeader::getHeader(0, QStringLiteral("application/json")), QStringLiteral("Content-Type:application/json"));
    EXPECT_EQ(HttpHeader::getHeader(1, QStringLiteral("7")), QStringLiteral("Content-Length:7"));
    for (int id = 2; id <= 8; ++id) EXPECT_TRUE(HttpHeader::getHeader(id, QStringLiteral("x")).isEmpty()) << id;
    EXPECT_EQ(HttpHeader::getRawHeader(QStringLiteral("lyn-uid"), QStringLiteral("5")), QStringLiteral("lyn-uid:5"));
}

TEST(HttpRequestTest, RoutingAndHost) {
    struct Case {
        const char* url;
        const char* routing;
        const char* host;
    };
    const Case cases[] = {
        {"https://a.example:8443/course/list?x=1", "list", "https://a.example:8443/"},
        {"https://a.example/course/list/", "", "https://a.example/"},
        {"https://a.example", "", "https://a.example/"},
        {"https://a.example/%E6%96%87%20x", "文 x", "https://a.example/"},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.setUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(request.routing(), QString::fromUtf8(c.routing)) << c.url;
        EXPECT_EQ(request.host(), QString::fromUtf8(c.host)) << c.url;
    }
}

TEST(HttpRequestTest, StartsWithConnectionCloseAndRefusesLineBreaks) {
    HttpRequest request;
    request.setHeader(QStringLiteral("X-A:1\r\nX-Evil:2"));
    request.setHeader(QStringLiteral("X-B:2"));
    EXPECT_EQ(request.headerLines(), (QStringList{QStringLiteral("Connection:close"), QStringLiteral("X-B:2")}));
}

TEST(HttpRequestTest, EmptyValueBecomesAnEmptyHeaderLibcurlSends) {
    HttpRequest request;
    request.setHeader(QStringLiteral("lyn-token:"));
    EXPECT_EQ(request.headerLines().last(), QStringLiteral("lyn-token;"));
}

TEST(HttpRequestTest, CopiesShareOneHeaderList) {
    HttpRequest request;
    HttpRequest copy = request;
    copy.setHeader(QStringLiteral("X-A:1"));
    EXPECT_EQ(request.header(), copy.header());
    EXPECT_EQ(request.headerLines().size(), 2);
}

// A reply appends the common set to a list of its own: posting one request twice gives each reply the
// same 13 lines (24 after the standard set) and leaves the caller's request as it was.
TEST(HttpRequestTest, EachReplyOwnsItsHeaderList) {
    for (const bool standard : {false, true}) {
        HttpRequest request;
        request.setUrl(QStringLiteral("https://127.0.0.1:1/x"));
        if (standard) request.setJsonRequestHeader();
        const QStringList before = request.headerLines();
        std::unique_ptr<HttpReply> first(
            Lyn::GlobalNetworkManager::GetInstance()->createNetworkTask(request, HttpReply::POST));
        std::unique_ptr<HttpReply> second(
            Lyn::GlobalNetworkManager::GetInstance()->createNetworkTask(request, HttpReply::POST));
        const int expected = standard ? 24 : 13;
        EXPECT_EQ(first->request().headerLines().size(), expected);
        EXPECT_EQ(second->request().headerLines().size(), expected);
        EXPECT_EQ(first->request().headerLines(), second->request().headerLines());
        EXPECT_EQ(request.headerLines(), before);
        EXPECT_NE(first->request().header(), request.header());
        EXPECT_NE(first->request().header(), second->request().header());
        // Gone with its reply, the first list leaves the second reply's and the caller's intact.
        first.reset();
        EXPECT_EQ(second->request().headerLines().size(), expected);
        EXPECT_EQ(request.headerLines(), before);
    }
    HttpRequest empty;
    empty.detachHeader();
    EXPECT_EQ(empty.headerLines(), QStringList{QStringLiteral("Connection:close")});
}

TEST(HttpRequestTest, LogFormMasksCredentialsButShowsThePhone) {
    HttpRequest request;
    request.setUrl(QStringLiteral("https://client.example/user/auth/login"));
    request.setData(R"({"phone":"13800000000","pwd":"s3cret-pw","code":"8642","verify_code":"AB12","token":"tk-999"})");
    const QString log = request.toLogString();
    EXPECT_TRUE(log.contains(QStringLiteral("13800000000"))) << qPrintable(log);
    for (const char* secret : {"s3cret-pw", "8642", "AB12", "tk-999"}) {
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret << " in " << qPrintable(log);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("routing=\"login\""))) << qPrintable(log);
    EXPECT_TRUE(log.startsWith(QStringLiteral("host=\"https://client.example/\""))) << qPrintable(log);

    HttpRequest plain;
    plain.setData("not json");
    EXPECT_TRUE(plain.toLogString().contains(QStringLiteral("content=\"not json\"")));
}

TEST(HttpRequestTest, JsonPostCarriesTwentyFourLinesInOrder) {
    login(R"({"uid":4000000000,"token":"tok-1","org_id":17,"phoneno":"1"})");
    HttpRequest request;
    request.setUrl(QStringLiteral("https://127.0.0.1:1/x"));
    request.setJsonRequestHeader();
    HttpReply* reply = Lyn::GlobalNetworkManager::GetInstance()->createNetworkTask(request, HttpReply::POST);
    const QStringList lines = reply->request().headerLines();
    ASSERT_EQ(lines.size(), 24) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_EQ(lines.first(), QStringLiteral("Connection:close"));
    EXPECT_EQ(lines.last(), QStringLiteral("Connection:close"));
    const QStringList standard = HttpRequest::standardHeaderLines();
    ASSERT_EQ(standard.size(), 11);
    // An empty value (the model on a machine without one) is listed in libcurl's "Name;" form.
    QStringList listed = standard;
    for (QString& line : listed) {
        if (line.endsWith(QLatin1Char(':'))) line.replace(line.size() - 1, 1, QLatin1Char(';'));
    }
    EXPECT_EQ(lines.mid(1, 11), listed);
    EXPECT_EQ(lines.mid(12, 11), listed);
    const QStringList names = {"lyn-version", "lyn-appid", "lyn-uid", "lyn-token", "lyn-brand", "lyn-model",
                               "lyn-type", "lyn-nettype", "lyn-sysver", "lyn-orgid", "Content-Type"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(standard[i].startsWith(names[i] + QLatin1Char(':')) ||
                    standard[i] == names[i] + QLatin1Char(';'))
            << qPrintable(standard[i]);
    }
    EXPECT_EQ(standard[0], QStringLiteral("lyn-version:1.3.0.11"));
    EXPECT_EQ(standard[1], QStringLiteral("lyn-appid:3"));
    EXPECT_EQ(standard[2], QStringLiteral("lyn-uid:4000000000"));
    EXPECT_EQ(standard[3], QStringLiteral("lyn-token:tok-1"));
    EXPECT_EQ(standard[4], QStringLiteral("lyn-brand:Apple"));
    EXPECT_EQ(standard[6], QStringLiteral("lyn-type:2"));
    EXPECT_EQ(standard[7], QStringLiteral("lyn-nettype:5"));
    EXPECT_EQ(standard[9], QStringLiteral("lyn-orgid:17"));
    EXPECT_EQ(standard[10], QStringLiteral("Content-Type:application/json"));
    delete reply;
}

TEST(HttpRequestTest, BeforeLoginTheUserDefaultsAreSent) {
    PLoginManager::getInstance()->resetInfo();
    const QStringList standard = HttpRequest::standardHeaderLines();
    EXPECT_EQ(standard[2], QStringLiteral("lyn-uid:0"));
    EXPECT_EQ(standard[3], QStringLiteral("lyn-token:"));
    EXPECT_EQ(standard[9], QStringLiteral("lyn-orgid:-1"));
}

TEST(HttpReplyTest, HasErrorTable) {
    struct Case {
        int error;
        int status;
        bool hasError;
    };
    const Case cases[] = {{0, 200, false}, {0, 404, true}, {42, 200, false}, {7, 0, true}, {42, 500, true}};
    for (const Case& c : cases) {
        HttpReply reply;
        reply.setError(c.error);
        reply.setHttpError(c.status);
        EXPECT_EQ(reply.hasError(), c.hasError) << c.error << " " << c.status;
        EXPECT_EQ(reply.noError(), !c.hasError);
    }
    HttpReply fresh;
    EXPECT_EQ(fresh.httpError(), 200);
    EXPECT_STREQ(fresh.errorString(), curl_easy_strerror(CURLE_OK));
}

TEST(HttpReplyTest, ProgressReplyKeepsOnlyTheLastChunk) {
    Lyn::HttpProgressReply reply;
    reply.attach("abc", 3);
    reply.attach("de", 2);
    EXPECT_EQ(reply.resp(), QByteArray("de"));
    HttpReply plain;
    plain.attach("abc", 3);
    plain.attach("de", 2);
    EXPECT_EQ(plain.resp(), QByteArray("abcde"));
}

TEST(HttpReplyTest, FallbackHostRewritesTheUrlOnce) {
    HttpReply reply;
    HttpRequest request;
    request.setUrl(QStringLiteral("https://a.example:8443/course/list?x=1"));
    reply.setRequest(request);
    EXPECT_FALSE(reply.transServiceHost());
    reply.setFallbackHosts({QStringLiteral("http://b.example:81/")});
    reply.setError(7);
    reply.attach("x", 1);
    reply.setStopped(true);
    ASSERT_TRUE(reply.transServiceHost());
    EXPECT_EQ(reply.request().url(), QStringLiteral("http://b.example:81/course/list?retry=1"));
    EXPECT_EQ(reply.error(), 0);
    EXPECT_EQ(reply.httpError(), 0);
    EXPECT_TRUE(reply.resp().isEmpty());
    EXPECT_FALSE(reply.isStopped());
    EXPECT_FALSE(reply.transServiceHost());
}

TEST(GlobalNetworkManagerTest, CompressedEncodingIsReadFromGetHeaders) {
    struct Case {
        QByteArray header;
        bool compressed;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n", true},
        {"HTTP/1.1 200 OK\r\ncontent-encoding: GZIP\r\n", true},
        {"HTTP/1.1 200 OK\r\nContent-Encoding:gzip\r\n", false},
        {"HTTP/1.1 200 OK\r\n", false},
        {QByteArray("HTTP/1.1 200 OK\r\n\0Content-Encoding: gzip\r\n", 41), false},
    };
    for (const Case& c : cases) {
        HttpReply reply;
        reply.attachHeader(c.header.constData(), static_cast<size_t>(c.header.size()));
        EXPECT_EQ(Lyn::GlobalNetworkManager::ifCompressedEncoding(&reply), c.compressed) << c.header.constData();
    }
}

TEST(GlobalNetworkManagerTest, NetworkStateChangesOnlyOnTransitions) {
    auto* manager = Lyn::GlobalNetworkManager::GetInstance();
    QSignalSpy spy(manager, &Lyn::GlobalNetworkManager::netWorkStateChanged);
    manager->checkNetworkState(0);
    manager->checkNetworkState(42);
    manager->checkNetworkState(7);
    manager->checkNetworkState(28);
    manager->checkNetworkState(42);
    manager->checkNetworkState(0);
    manager->checkNetworkState(0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
    QSignalSpy fatal(manager, &Lyn::GlobalNetworkManager::httpFatalErrorOccurred);
    manager->checkHttpError(404);
    manager->checkHttpError(401);
    EXPECT_EQ(fatal.count(), 1);
}

TEST(HttpDeviceInfoTest, TheSessionLibrarysTextsWithoutLineBreaks) {
    Lyn::HttpDeviceInfo::setDeviceInfo(QStringLiteral(" Vendor\r\nInc "), QStringLiteral("Model\n9"));
    EXPECT_EQ(Lyn::HttpDeviceInfo::brand(), QStringLiteral("VendorInc"));
    EXPECT_EQ(Lyn::HttpDeviceInfo::model(), QStringLiteral("Model9"));
    // A brand the library cannot tell keeps ours; an empty model stays empty.
    Lyn::HttpDeviceInfo::setDeviceInfo(QString(), QString());
    EXPECT_EQ(Lyn::HttpDeviceInfo::brand(), QStringLiteral("Apple"));
    EXPECT_EQ(Lyn::HttpDeviceInfo::model(), QString());
}
