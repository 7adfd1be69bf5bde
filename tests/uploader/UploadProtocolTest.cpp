// One attempt against the loopback upload service: credential, try-upload, pieces and their
// replies, the host-name fall-back, the metadata query; and the content-range reader.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include "Base64.h"
#include "MD5.h"
#include "TestWait.h"
#include "UploadTestSupport.h"
#include "uploader.h"

using SkyvaneServers::ServedRequest;
using SkyvaneServers::UploadService;
using namespace UploadTest;

namespace {

class UploadProtocolTest : public UploadTestBase {};

// The header names a piece carries, without those libcurl adds itself.
QStringList ourHeaderNames(const ServedRequest& r) {
    static const QStringList kCurls = {"Host", "Accept", "Content-Length", "Expect", "User-Agent"};
    QStringList out;
    for (const auto& h : r.headers) {
        const QString name = QString::fromLatin1(h.first);
        if (!kCurls.contains(name, Qt::CaseInsensitive)) out << name;
    }
    return out;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(UploadProtocolTest, HundredBytesGoInOnePiece) {
    ASSERT_TRUE(start());
    const QByteArray content = pattern(100);
    const std::string path = makeFile("a.txt", content);
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    EXPECT_TRUE(h.empty()) << "the map is consumed";
    ASSERT_TRUE(progress.waitFor(path, 100));

    // Credential, try-upload, one piece, in that order.
    const auto all = server().requests();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].path, "/filesys/ask_auth");
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].header("User-Agent"), "curl/7.47.0");
    EXPECT_EQ(all[0].header("X-Key").size(), 44);
    EXPECT_EQ(all[0].header("X-Token").size(), 44);
    EXPECT_EQ(all[1].path, "/filesys/try_upload");
    EXPECT_EQ(all[1].method, "GET");
    EXPECT_TRUE(all[1].body.isEmpty());
    const ServedRequest& piece = all[2];
    EXPECT_EQ(piece.method, "POST");
    EXPECT_EQ(piece.path, "/upload");
    EXPECT_EQ(piece.body, content);
    EXPECT_EQ(piece.header("X-Content-Range"), "bytes 0-99/100");

    // The header order: the fixed ones, then the file's headers by name.
    EXPECT_EQ(ourHeaderNames(piece),
              QStringList({"Session-Id", "X-Token", "Content-Disposition", "X-Client-Ts", "X-File-Md5", "X-Sdk-Version",
                           "X-Content-Range", "Content-Type", "Forward-Service-Name", "X-File-Type", "X-Key-Biz",
                           "X-Key-Filekey", "X-Key-Order-Id", "X-Key-Telephone", "X-Key-Uid", "X-Status-Notify",
                           "X-Track-Step"}));
    EXPECT_EQ(piece.header("Session-Id"), all[1].header("Session-Id"));
    EXPECT_EQ(piece.header("Content-Disposition"), "attachment; filename=\"a.txt\"");
    EXPECT_EQ(piece.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(piece.header("X-Sdk-Version"), "1_3_0");
    const std::string md5 = MD5::md5(content.constData(), static_cast<size_t>(content.size()));
    EXPECT_EQ(piece.header("X-File-Md5").toStdString(), MD5::md5(md5 + "a.txt"));
    EXPECT_EQ(piece.header("X-Key-Filekey"), "a.txt");
    EXPECT_EQ(piece.header("X-Key-Order-Id"), "0");
    EXPECT_EQ(piece.header("X-Track-Step"), "698");
    const qint64 ts = piece.header("X-Client-Ts").toLongLong();
    EXPECT_NEAR(static_cast<double>(ts), static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 60000.0);

    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, content);
    EXPECT_TRUE(waitFor([&] { return rows().empty(); }));
    EXPECT_EQ(progress.percentsOf(path), std::vector<int>({100}));
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(UploadProtocolTest, MillionBytesFollowTheAcknowledgedRanges) {
    ASSERT_TRUE(start());
    const QByteArray content = pattern(1000000, 7);
    const std::string path = makeFile("big.bin", content);
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(pieceRanges(),
              QStringList({"bytes 0-1023/1000000", "bytes 1024-263167/1000000", "bytes 263168-525311/1000000",
                           "bytes 525312-787455/1000000", "bytes 787456-999999/1000000"}));
    // 201 ratios, then the worker's 100 for the 200 of the last piece.
    EXPECT_EQ(progress.percentsOf(path), std::vector<int>({0, 26, 52, 78, 100}));
    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, content);
    // One session: the token went to the store at the first acknowledgement and left with the row.
    EXPECT_EQ(service().credentialsIssued(), 1);
    EXPECT_EQ(store.writes(), 1);
    EXPECT_EQ(store.size(), 0u);
    // Reports: four 201 and one 0, with the file's tracking name.
    EXPECT_TRUE(waitForReport([](const std::string& r) { return contains(r, "\"code\":0,"); }));
    int acknowledged = 0;
    for (const std::string& r : reports()) {
        if (contains(r, "\"code\":201,")) ++acknowledged;
        EXPECT_TRUE(contains(r, "\"file_name\":\"velto_1001_0_big.bin\"")) << r;
    }
    EXPECT_EQ(acknowledged, 4);
}

TEST_F(UploadProtocolTest, StoredSessionKeepsSchemeAndHost) {
    // The session is stored at the first acknowledgement with the URL the piece went to: HTTPS and
    // its host, never plain HTTP to the address.
    ASSERT_TRUE(start());
    // The second piece is held by the service while the stored session is read.
    Release second;
    service().holdNext(UploadService::Endpoint::Piece, second.future(), 1);
    const std::string path = makeFile("s.bin", pattern(600000));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(server().waitForRequests(4, SkyvaneTest::kWaitMs));
    ASSERT_TRUE(waitFor([&] { return !rows().empty() && !rows()[0]["session_id"].empty(); }));
    const auto row = rows()[0];
    EXPECT_EQ(QString::fromStdString(row.at("url")), server().url("/upload"));
    EXPECT_EQ(row.at("token"), "");
    EXPECT_EQ(row.at("session_id"), requestsTo("/upload")[0].header("Session-Id").toStdString());
    EXPECT_EQ(store.tokenOf(path), requestsTo("/upload")[0].header("X-Token").toStdString());
    second.open();
    ASSERT_TRUE(progress.waitFor(path, 100));
}

TEST_F(UploadProtocolTest, TryUploadZeroCompletesWithoutAPiece) {
    ASSERT_TRUE(start());
    service().setTryUploadStatus(0);
    const std::string path = makeFile("known.txt", pattern(5000));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_TRUE(requestsTo("/upload").isEmpty());
    EXPECT_EQ(requestsTo("/filesys/try_upload").size(), 1);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(progress.percentsOf(path), std::vector<int>({100}));
}

TEST_F(UploadProtocolTest, RefusedFileIsReportedAndRetriedWithANewSession) {
    ASSERT_TRUE(start());
    UploadService::Fault refuse;
    refuse.statusCode = -5;
    service().failNext(UploadService::Endpoint::TryUpload, refuse);
    const std::string path = makeFile("r.txt", pattern(100));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, -1));
    EXPECT_TRUE(waitForReport([](const std::string& r) {
        return contains(r, "\"code\":210,") && contains(r, "try upload failed, status: -5");
    }));
    // The session was forgotten: the next attempt asks for a new one and gets through.
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(service().credentialsIssued(), 2);
    const auto tries = requestsTo("/filesys/try_upload");
    ASSERT_EQ(tries.size(), 2);
    EXPECT_NE(tries[0].header("Session-Id"), tries[1].header("Session-Id"));
}

TEST_F(UploadProtocolTest, AcknowledgementsWithACommaOrAnotherTotal) {
    ASSERT_TRUE(start());
    UploadService::Fault comma;
    comma.rawBody = "0-1023/1000000,x";
    UploadService::Fault otherTotal;
    otherTotal.rawBody = "0-1023/999";
    service().failNext(UploadService::Endpoint::Piece, comma);
    service().failNext(UploadService::Endpoint::Piece, otherTotal);
    const std::string path = makeFile("t.bin", pattern(1000000, 3));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    const QStringList ranges = pieceRanges();
    ASSERT_GE(ranges.size(), 3);
    // The comma's text is ignored: 0-1023 moves on to 1024 with ratio 0 ...
    EXPECT_EQ(ranges[0], "bytes 0-1023/1000000");
    EXPECT_EQ(ranges[1], "bytes 1024-263167/1000000");
    // ... the other total ends the attempt; the next continues in the same session from the last
    // acknowledged piece.
    EXPECT_EQ(ranges[2], "bytes 1024-263167/1000000");
    EXPECT_EQ(progress.percentsOf(path).front(), 0);
    EXPECT_EQ(service().credentialsIssued(), 1);
    EXPECT_TRUE(waitForReport([](const std::string& r) {
        return contains(r, "\"code\":210,") && contains(r, "get content range failed") && contains(r, "ret_size=999");
    }));
}

TEST_F(UploadProtocolTest, EmptyReplyResetsTheRowAndTheStore) {
    ASSERT_TRUE(start());
    UploadService::Fault closed;
    closed.drop = true;
    closed.keepPiece = false;
    service().failNext(UploadService::Endpoint::Piece, UploadService::Fault(), 3);
    service().failNext(UploadService::Endpoint::Piece, closed);
    // The third piece is held by the service while the stored session is read.
    Release third;
    service().holdNext(UploadService::Endpoint::Piece, third.future(), 2);
    const std::string path = makeFile("e.bin", pattern(1000000, 5));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    // While the third piece is under way the session is stored (row and store).
    ASSERT_TRUE(server().waitForRequests(5, SkyvaneTest::kWaitMs));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_FALSE(rows().at(0).at("session_id").empty());
    EXPECT_EQ(store.size(), 1u);
    third.open();
    ASSERT_TRUE(waitForReport([](const std::string& r) { return contains(r, "\"code\":209,"); }));
    ASSERT_TRUE(progress.waitFor(path, 100));
    // The empty reply (code 52) emptied the row and the store: a second credential, from byte 0.
    EXPECT_EQ(service().credentialsIssued(), 2);
    bool sawEmptyReply = false;
    for (const std::string& r : reports()) {
        if (contains(r, "\"code\":209,") && contains(r, "\"code\":52,")) sawEmptyReply = true;
    }
    EXPECT_TRUE(sawEmptyReply);
    const QStringList ranges = pieceRanges();
    ASSERT_GE(ranges.size(), 6);
    EXPECT_EQ(ranges[4], "bytes 0-262143/1000000") << "a new session from the start, pieces already full size";
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(UploadProtocolTest, UnexpectedStatusResets) {
    ASSERT_TRUE(start());
    UploadService::Fault error;
    error.httpStatus = 500;
    service().failNext(UploadService::Endpoint::Piece, UploadService::Fault());
    service().failNext(UploadService::Endpoint::Piece, error);
    const std::string path = makeFile("u.bin", pattern(600000, 9));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(service().credentialsIssued(), 2);
    EXPECT_TRUE(waitForReport([](const std::string& r) {
        return contains(r, "\"code\":210,") &&
               contains(r, "http return status code: 500, body: {\\\"error\\\":\\\"scripted\\\"}");
    }));
    for (const std::string& r : reports()) EXPECT_FALSE(contains(r, "the whole header")) << r;
}

TEST_F(UploadProtocolTest, UnresolvableHostsGoThroughTheFallback) {
    // Credential and try-upload hosts do not resolve: both reach the service through the fall-back
    // host over HTTPS.
    QJsonObject config = defaultConfig();
    QJsonObject rd = config["rd"].toObject();
    rd["caproxy_url"] = QStringLiteral("https://nohost.invalid/filesys/ask_auth");
    rd["fileservice_url"] = QStringLiteral("https://nohost.invalid/filesys");
    config["rd"] = rd;
    ASSERT_TRUE(start(config));
    const std::string path = makeFile("f.txt", pattern(300));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server().port());
    ASSERT_EQ(requestsTo("/filesys/ask_auth").size(), 1);
    EXPECT_EQ(requestsTo("/filesys/ask_auth")[0].header("Host"), host);
    ASSERT_EQ(requestsTo("/filesys/try_upload").size(), 1);
    EXPECT_EQ(requestsTo("/filesys/try_upload")[0].header("Host"), host);
    EXPECT_TRUE(infoLog().contains("currTryCount: 1 ."));
    EXPECT_TRUE(infoLog().contains("https://" + host + "/filesys/ask_auth"));
}

TEST_F(UploadProtocolTest, APieceIsTriedFourTimesWhenNoHostResolves) {
    QJsonObject config = defaultConfig();
    QJsonObject rd = config["rd"].toObject();
    rd["uploader_url"] = QStringLiteral("https://nohost.invalid/upload");
    config["rd"] = rd;
    g_uploader.set_pass_length(std::chrono::milliseconds(100));  // no second attempt before the stop
    ASSERT_TRUE(start(config));
    const std::string path = makeFile("n.txt", pattern(300));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(waitForReport([](const std::string& r) { return contains(r, "\"code\":209,"); }));
    destroy_upload_sdk();
    EXPECT_EQ(infoLog().count("currTryCount:"), 3) << "the record's URL, then the upload URL three times";
    EXPECT_TRUE(infoLog().contains("currTryCount: 3 ."));
    bool unresolved = false;
    for (const std::string& r : reports()) {
        if (contains(r, "\"code\":209,") && contains(r, "\"code\":6,")) unresolved = true;
    }
    EXPECT_TRUE(unresolved);
    EXPECT_TRUE(requestsTo("/upload").isEmpty());
}

TEST_F(UploadProtocolTest, StoredURLThatNoLongerResolvesFallsBackToTheUploadURL) {
    // A session stored by an earlier run whose host is gone: the piece goes to the upload URL.
    ASSERT_TRUE(start());
    UploadService::Fault unkept;
    unkept.keepPiece = false;
    service().failNext(UploadService::Endpoint::Piece, UploadService::Fault());
    service().failNext(UploadService::Endpoint::Piece, unkept);
    // The second piece is held by the service until the stop has begun: the worker sends no other.
    Release second;
    service().holdNext(UploadService::Endpoint::Piece, second.future(), 1);
    const std::string path = makeFile("g.bin", pattern(400000, 2));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(server().waitForRequests(4, SkyvaneTest::kWaitMs));
    {
        auto stopped = std::async(std::launch::async, [] { destroy_upload_sdk(); });
        EXPECT_TRUE(waitFor([] { return !g_uploader.running(); }));
        second.open();
    }
    // Move the stored session to a host that does not resolve.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE upload_resume SET url='https://nohost.invalid:1/upload';", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    server().clearRequests();
    register_credential_store(&store);
    ASSERT_TRUE(start());
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_TRUE(requestsTo("/filesys/ask_auth").isEmpty()) << "the stored session resumes";
    EXPECT_EQ(pieceRanges().front(), "bytes 0-1023/400000");
    EXPECT_TRUE(infoLog().contains("currTryCount: 1 ."));
}

TEST_F(UploadProtocolTest, WrongTableGetsNoCredential) {
    QJsonObject config = defaultConfig();
    AuthTable::Bytes other = UploadEnvironment::instance()->table();
    other[0] ^= 0x5a;
    const QString table = QString::fromStdString(configDir() + "/other_table");
    ASSERT_TRUE(UploadService::writeTableFile(table, other));
    config["auth_table_file"] = table;
    ASSERT_TRUE(start(config));
    const std::string path = makeFile("w.txt", pattern(100));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(waitForReport([](const std::string& r) { return contains(r, "\"code\":302,"); }));
    EXPECT_TRUE(requestsTo("/filesys/try_upload").isEmpty());
    EXPECT_EQ(service().credentialsIssued(), 0);
    EXPECT_TRUE(errorLog().contains("get credit data failed with http status: 403"));
}

TEST_F(UploadProtocolTest, FileNamesInHeaders) {
    ASSERT_TRUE(start());
    // A quote in the name is escaped in Content-Disposition; backslashes separate like slashes.
    const std::string quotedPath = makeFile(QStringLiteral("say \"hi\".txt"), pattern(50));
    auto h = headers();
    ASSERT_EQ(upload_file(quotedPath.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(quotedPath, 100));
    EXPECT_EQ(requestsTo("/upload").last().header("Content-Disposition"),
              "attachment; filename=\"say \\\"hi\\\".txt\"");
    EXPECT_EQ(requestsTo("/upload").last().header("X-Key-Filekey"), "say \"hi\".txt");

    const std::string backslashed = makeFile(QStringLiteral("dir\\sub\\c.txt"), pattern(60));
    h = headers();
    ASSERT_EQ(upload_file(backslashed.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(backslashed, 100));
    EXPECT_EQ(requestsTo("/upload").last().header("X-Key-Filekey"), "c.txt");

    // Control characters in the derived name would break the header lines.
    const std::string tabbed = makeFile(QStringLiteral("tab\there.txt"), pattern(10));
    h = headers();
    EXPECT_EQ(upload_file(tabbed.c_str(), h), -2);
    const std::string newline = makeFile(QStringLiteral("line\nbreak.txt"), pattern(10));
    h = headers();
    EXPECT_EQ(upload_file(newline.c_str(), h), -2);
}

TEST_F(UploadProtocolTest, FetchFile) {
    ASSERT_TRUE(start());
    const std::string path = makeFile("m.txt", pattern(200));
    auto h = headers("meta-key");
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));

    std::vector<filemeta> metas{{"kept", "first"}};
    FileKey key{"velto", "", "order-7", "meta-key"};
    ASSERT_EQ(fetch_file(key, metas), 0);
    ASSERT_EQ(metas.size(), 2u) << "appended, not replaced";
    EXPECT_EQ(metas[0].fileurl, "kept");
    EXPECT_EQ(QString::fromStdString(metas[1].fileurl), server().url("/files/meta-key"));
    EXPECT_NE(metas[1].detail.find("\"size\":200"), std::string::npos);
    const ServedRequest fetch = requestsTo("/filesys/fetch_meta").last();
    EXPECT_EQ(fetch.header("Content-Type"), "application/json");
    const QJsonObject body = fetch.json();
    EXPECT_EQ(body.keys(), QStringList({"business", "credit", "file_key", "order_id", "user_id"}));
    EXPECT_EQ(body["user_id"].toString(), "0");
    EXPECT_EQ(body["order_id"].toString(), "order-7");
    EXPECT_TRUE(fetch.body.startsWith(
        R"({"business":"velto","user_id":"0","order_id":"order-7","file_key":"meta-key","credit":{)"))
        << fetch.body.constData();
    // The body reaches the log without the credential.
    EXPECT_TRUE(infoLog().contains(
        R"(http request body: {"business":"velto","user_id":"0","order_id":"order-7","file_key":"meta-key"}.)"));
    EXPECT_FALSE(infoLog().contains("credit"));

    struct Case {
        const char* name;
        FileKey key;
        std::function<void()> script;
        int expected;
    };
    UploadService::Fault notJson;
    notJson.rawBody = "<html>busy</html>";
    UploadService::Fault refused;
    refused.statusCode = 3;
    UploadService::Fault partial;
    partial.rawBody = R"({"status_code":0,"filemetas":[{"fileurl":"a","detail":"b"},{"fileurl":1}]})";
    UploadService::Fault noCredential;
    noCredential.httpStatus = 500;
    const Case cases[] = {
        {"no business", FileKey{"", "1", "2", "k"}, [] {}, -1},
        {"no user and no order", FileKey{"velto", "", "", "k"}, [] {}, -1},
        {"no credential", key, [&] { service().failNext(UploadService::Endpoint::Credential, noCredential); }, -2},
        {"not json", key, [&] { service().failNext(UploadService::Endpoint::FetchMeta, notJson); }, -4},
        {"refused", key, [&] { service().failNext(UploadService::Endpoint::FetchMeta, refused); }, -4},
        {"bad element", key, [&] { service().failNext(UploadService::Endpoint::FetchMeta, partial); }, -4},
    };
    for (const Case& c : cases) {
        c.script();
        std::vector<filemeta> out;
        EXPECT_EQ(fetch_file(c.key, out), c.expected) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    destroy_upload_sdk();
    std::vector<filemeta> out;
    EXPECT_EQ(fetch_file(key, out), -2) << "not started";
}

TEST_F(UploadProtocolTest, RepliesThatAreNotTheExpectedJson) {
    // A reply of the wrong shape fails its request like a refusal, with a line, and the next attempt
    // starts over.
    struct Case {
        const char* name;
        UploadService::Endpoint endpoint;
        QByteArray body;
        const char* report;
    };
    const Case cases[] = {
        {"credential not json", UploadService::Endpoint::Credential, "<html>", "\"code\":302,"},
        {"credential without msg", UploadService::Endpoint::Credential, R"({"status_code":0})", "\"code\":302,"},
        {"credential msg not an object", UploadService::Endpoint::Credential, R"({"status_code":0,"msg":"[1]"})",
         "\"code\":302,"},
        {"credential token with a line break", UploadService::Endpoint::Credential,
         R"({"status_code":0,"msg":"{\"session_id\":\"s\",\"token\":\"a\\r\\nX-Evil: 1\"}"})", "\"code\":302,"},
        {"try-upload an array", UploadService::Endpoint::TryUpload, "[]", "\"code\":210,"},
        {"try-upload status as text", UploadService::Endpoint::TryUpload, R"({"status_code":"1","msg":"ok"})",
         "\"code\":210,"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        server().clearRequests();
        UploadService::Fault fault;
        fault.rawBody = c.body;
        service().failNext(c.endpoint, fault);
        const std::string path = makeFile(QString::fromLatin1(c.name) + ".txt", pattern(64));
        auto h = headers();
        ASSERT_EQ(upload_file(path.c_str(), h), 0) << c.name;
        ASSERT_TRUE(progress.waitFor(path, 100)) << c.name;
        EXPECT_TRUE(waitForReport([&](const std::string& r) { return contains(r, c.report); })) << c.name;
        for (const auto& r : server().requests()) EXPECT_EQ(r.headerCount("X-Evil"), 0) << c.name;
    }
}

TEST_F(UploadProtocolTest, SessionUrls) {
    const std::pair<std::pair<const char*, long>, const char*> cases[] = {
        {{"https://127.0.0.1:8443/upload", 8443}, "https://127.0.0.1:8443/upload"},
        {{"https://file.skyvane.example:23620/upload", 23620}, "https://file.skyvane.example:23620/upload"},
        {{"https://file.skyvane.example/other/path?x=1", 443}, "https://file.skyvane.example:443/upload"},
        {{"https://[::1]:8443/upload", 8443}, "https://[::1]:8443/upload"},
        {{"https://[fe80::1]/upload", 0}, "https://[fe80::1]/upload"},
        {{"http://10.0.0.1/upload", 80}, "http://10.0.0.1:80/upload"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uploader::session_url(c.first.first, c.first.second), c.second) << c.first.first;
    }
}

TEST_F(UploadProtocolTest, ContentRanges) {
    struct Case {
        const char* text;
        int result;
        uint32_t start, end, total;
    };
    const Case cases[] = {
        {"", -1, 0, 0, 0},
        {"123", -1, 0, 0, 0},
        {"5-", -2, 5, 0, 0},
        {"5-7", -2, 5, 0, 0},
        {"1-2/", -3, 1, 2, 0},
        {"1-2/0", -4, 1, 2, 0},
        {"0-1023/1000000", 0, 0, 1023, 1000000},
        {"0-99/100", 0, 0, 99, 100},
        {"a-b/c", -4, 0, 0, 0},
        {"-/5", 0, 0, 0, 5},
        {"7-9/12xyz", 0, 7, 9, 12},
        {"0-99999999999/5", 0, 0, 0xffffffffu, 5},
    };
    for (const Case& c : cases) {
        uint32_t start = 0, end = 0, total = 0;
        EXPECT_EQ(uploader::get_content_range(c.text, start, end, total), c.result) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
        if (c.result == 0 || c.result <= -3) {
            EXPECT_EQ(end, c.end) << c.text;
        }
        if (c.result == 0) {
            EXPECT_EQ(total, c.total) << c.text;
        }
    }
}
