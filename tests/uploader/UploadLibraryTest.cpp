// The library's start, configuration, hand-over, worker scheduling, database and restarts, against
// the loopback upload service.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#include "MD5.h"
#include "TestWait.h"
#include "UploadLog.h"
#include "UploadTestSupport.h"
#include "uploader.h"

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::UploadService;
using namespace UploadTest;

namespace {

class UploadLibraryTest : public UploadTestBase {
protected:
    // Runs SQL on a database of the test's making (the library is not running).
    void sql(const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::vector<std::string> versionRow() {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        sqlite3_open(dbPath().c_str(), &db);
        // The worker may be writing the database meanwhile.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM upload_version;", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < 3; ++c) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // Whether file_path is the primary key of upload_resume.
    bool pathIsPrimaryKey() {
        sqlite3* db = nullptr;
        sqlite3_open(dbPath().c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        bool pk = false;
        if (sqlite3_prepare_v2(db, "PRAGMA table_info(upload_resume);", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                if (name == "file_path") pk = sqlite3_column_int(stmt, 5) == 1;
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return pk;
    }
    // The credential endpoint answers 500 from now on (attempts fail fast, records stay pending).
    void refuseCredentials() {
        server().on("GET", "/filesys/ask_auth", [](const ServedRequest&) { return ServedReply::raw(500, "down"); });
    }

    // Restarts: a driver process with a credential store in a file, killed after three pieces.
    void prepareRestart() {
        ASSERT_TRUE(writeConfig(defaultConfig()));
        storeFile = dataDir() + "/tokens";
        restartFile = makeFile("restart.bin", pattern(1000000, 11));
    }
    std::unique_ptr<QProcess> driver(int seconds, bool queue) {
        auto process = std::make_unique<QProcess>();
        QStringList args{QString::fromStdString(dataDir()), QString::fromStdString(configDir()),
                         QString::fromStdString(storeFile), QString::number(seconds)};
        if (queue) args << QString::fromStdString(restartFile);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(UPLOAD_TEST_DRIVER), args);
        EXPECT_TRUE(process->waitForStarted(SkyvaneTest::kWaitMs));
        return process;
    }
    // Three pieces acknowledged, the fourth held by the service, and the driver killed.
    void killAfterThreePieces() {
        prepareRestart();
        UploadService::Fault hold;
        hold.delayMs = 30000;
        hold.keepPiece = false;
        service().failNext(UploadService::Endpoint::Piece, UploadService::Fault(), 3);
        service().failNext(UploadService::Endpoint::Piece, hold);
        auto first = driver(60, true);
        ASSERT_TRUE(server().waitForRequests(6, SkyvaneTest::kWaitMs)) << "credential, try-upload, four pieces";
        first->kill();
        ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(*first));
        sessionId = requestsTo("/upload")[0].header("Session-Id");
        ASSERT_EQ(service().heldBytes(sessionId), 525312);
        ASSERT_EQ(rows().size(), 1u);
        ASSERT_EQ(rows()[0].at("session_id"), sessionId.toStdString());
        server().clearRequests();
    }
    QByteArray readStore() const {
        QFile file(QString::fromStdString(storeFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::string storeFile;
    std::string restartFile;
    QByteArray sessionId;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(UploadLibraryTest, ConfigurationFile) {
    struct Case {
        const char* name;
        QByteArray text;  // null: no file
        const char* env;
        bool started;
        QByteArray errorLine;
    };
    QJsonObject good = defaultConfig();
    const QByteArray goodText = QJsonDocument(good).toJson();
    QJsonObject noWriteLog = good;
    noWriteLog.remove("write_log");
    QJsonObject noInUse = good;
    noInUse.remove("in_use");
    QJsonObject noUploadUrl = good;
    QJsonObject rd = good["rd"].toObject();
    rd.remove("uploader_url");
    noUploadUrl["rd"] = rd;
    QJsonObject numberUrl = good;
    rd = good["rd"].toObject();
    rd["caproxy_url"] = 5;
    numberUrl["rd"] = rd;
    QJsonObject schemeBackHost = good;
    schemeBackHost["upload_back_host"] = "https://host/x";
    QJsonObject missingCa = good;
    missingCa["ca_file"] = "no-such-ca.pem";
    const Case cases[] = {
        {"no file", QByteArray(), "rd", false, "open file="},
        {"not json", "{\"in_use\":", "rd", false, "config file is incorrect\n"},
        {"no write_log", QJsonDocument(noWriteLog).toJson(), "rd", false, "config file is incorrect\n"},
        {"no in_use", QJsonDocument(noInUse).toJson(), "rd", false, "config file is incorrect\n"},
        {"unknown environment", goodText, "xx", false, "config file has no env=xx\n"},
        {"environment without an upload URL", QJsonDocument(noUploadUrl).toJson(), "rd", false,
         "config file is incorrect\n"},
        {"a URL that is no text", QJsonDocument(numberUrl).toJson(), "rd", false, "config file is incorrect\n"},
        {"a fall-back host with a scheme", QJsonDocument(schemeBackHost).toJson(), "rd", false,
         "config file is incorrect\n"},
        {"missing ca file", QJsonDocument(missingCa).toJson(), "rd", false, "ca_file="},
        {"null environment uses in_use", goodText, nullptr, true, ""},
        {"named environment", goodText, "rd", true, ""},
    };
    for (const Case& c : cases) {
        // A failed start writes its lines with the log level of an earlier start.
        g_write_log = 1;
        QFile::remove(QString::fromStdString(configDir() + "/upload.json"));
        if (!c.text.isNull()) {
            ASSERT_TRUE(writeConfigText(c.text));
        }
        EXPECT_EQ(init_upload_sdk(dataDir(), configDir(), nullptr, c.env), c.started) << c.name;
        EXPECT_EQ(init_sdk.load(), c.started) << c.name;
        if (!c.errorLine.isEmpty()) {
            EXPECT_TRUE(errorLog().contains(c.errorLine)) << c.name << ": " << errorLog().constData();
        }
        destroy_upload_sdk();
    }
}

TEST_F(UploadLibraryTest, DefaultsAndOptionalKeys) {
    QJsonObject config = defaultConfig();
    config.remove("upload_back_host");
    config.remove("track_url");
    ASSERT_TRUE(start(config));
    EXPECT_EQ(g_uploader.track().destination(), "https://track.skyvane.example");
    destroy_upload_sdk();

    // Without a table the library starts (stored sessions can resume) but opens no new session.
    config = defaultConfig();
    config.remove("auth_table_file");
    ASSERT_TRUE(start(config));
    EXPECT_TRUE(errorLog().contains("config has no auth_table_file"));
    const std::string path = makeFile("x.txt", pattern(10));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(waitForReport([](const std::string& r) { return contains(r, "\"code\":302,"); }));
    EXPECT_EQ(service().credentialsIssued(), 0);
    destroy_upload_sdk();

    // A table that others may read is not a secret any more: the start fails.
    config = defaultConfig();
    const std::string table = configDir() + "/upload_auth_table";
    ASSERT_EQ(chmod(table.c_str(), 0644), 0);
    EXPECT_FALSE(start(config));
    EXPECT_TRUE(errorLog().contains("is readable by others"));
}

TEST_F(UploadLibraryTest, LogLevels) {
    struct Case {
        int level;
        bool info;
        bool error;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        QJsonObject config = defaultConfig();
        config["write_log"] = c.level;
        ASSERT_TRUE(start(config));
        const std::string missing = dataDir() + "/files/none.txt";
        auto h = headers();
        EXPECT_EQ(upload_file(missing.c_str(), h), -3);
        destroy_upload_sdk();
        EXPECT_EQ(infoLog().contains("last version") || infoLog().contains("version table"), c.info) << c.level;
        EXPECT_EQ(errorLog().contains("is invalid, return failure."), c.error) << c.level;
        if (c.info) {
            // "<y>-<mm>-<dd> <hh>:<mm>:<ss>.<ms>:" before every info line; error lines carry no time.
            EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}:)")
                            .match(QString::fromUtf8(infoLog()))
                            .hasMatch());
            EXPECT_TRUE(errorLog().startsWith("open file ") || errorLog().startsWith("file")) << errorLog().constData();
        }
    }
}

TEST_F(UploadLibraryTest, UploadFileRefusals) {
    const std::string small = makeFile("ok.txt", pattern(10));
    std::map<std::string, std::string> h = headers();
    EXPECT_EQ(upload_file(small.c_str(), h), -1) << "not started";

    refuseCredentials();
    ASSERT_TRUE(start());
    const std::string empty = makeFile("empty.txt", QByteArray());
    const std::string huge = makeFile("huge.bin", QByteArray());
    const std::string folder = dataDir();
    ASSERT_EQ(truncate(huge.c_str(), 536870912), 0);
    struct Case {
        const char* name;
        const char* path;
        std::map<std::string, std::string> headers;
        int expected;
    };
    const Case cases[] = {
        {"null path", nullptr, headers(), -2},
        {"line feed in a value", small.c_str(), {{"X-Key-Biz", "velto"}, {"X-Key-Uid", "1\n2"}}, -2},
        {"carriage return in a name", small.c_str(), {{"X-Key-Biz", "velto"}, {"X-Key-Uid", "1"}, {"X-A\r", "b"}}, -2},
        {"no business", small.c_str(), {{"X-Key-Uid", "1"}}, -2},
        {"neither uid nor order", small.c_str(), {{"X-Key-Biz", "velto"}}, -2},
        {"missing file", "/nonexistent/file.txt", headers(), -3},
        {"a folder", folder.c_str(), headers(), -3},
        {"empty file", empty.c_str(), headers(), -3},
        {"512 MiB", huge.c_str(), headers(), -3},
        {"business and order without uid", small.c_str(), {{"X-Key-Biz", "velto"}, {"X-Key-Order-Id", "o9"}}, 0},
    };
    for (const Case& c : cases) {
        auto map = c.headers;
        EXPECT_EQ(upload_file(c.path, map), c.expected) << c.name;
    }
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("ext_headers"),
              R"({"Forward-Service-Name":"default","X-File-Type":"0","X-Key-Biz":"velto","X-Key-Filekey":"ok.txt",)"
              R"("X-Key-Order-Id":"o9","X-Key-Telephone":"0","X-Key-Uid":"0","X-Track-Step":"698"})");
    EXPECT_EQ(stored[0].at("md5"), MD5::md5file(small));
    EXPECT_EQ(stored[0].at("session_id"), "");

    // A row that cannot be stored is a refusal: accepting it would lose the file at the next start.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON upload_resume BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    const std::string unstored = makeFile("unstored.txt", pattern(20));
    h = headers();
    EXPECT_EQ(upload_file(unstored.c_str(), h), -3);
    EXPECT_TRUE(errorLog().contains("could not be stored"));
    sql("DROP TRIGGER refuse;");

    // One byte below 512 MiB is taken (a sparse file; cancelled before anything is sent).
    const std::string largest = makeFile("largest.bin", QByteArray());
    ASSERT_EQ(truncate(largest.c_str(), 536870911), 0);
    h = headers();
    EXPECT_EQ(upload_file(largest.c_str(), h), 0);
    EXPECT_EQ(cancel_upload(largest.c_str()), 0);
    EXPECT_EQ(cancel_upload(nullptr), -2);
    destroy_upload_sdk();
    EXPECT_EQ(cancel_upload(small.c_str()), -1) << "stopped";
}

TEST_F(UploadLibraryTest, SameFileTwiceAndChangedContent) {
    refuseCredentials();
    ASSERT_TRUE(start());
    const std::string path = makeFile("twice.txt", pattern(100));
    auto h = headers();
    EXPECT_EQ(upload_file(path.c_str(), h), 0);
    h = headers();
    EXPECT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(infoLog().contains("same file_md5 file:" + QByteArray::fromStdString(path)));
    const std::string first = rows()[0].at("md5");

    makeFile("twice.txt", pattern(100, 2));
    h = headers();
    EXPECT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_NE(rows()[0].at("md5"), first);
    EXPECT_EQ(rows()[0].at("md5"), MD5::md5file(path));
}

TEST_F(UploadLibraryTest, ReplacingTheFileBeingUploaded) {
    // New content for the file under way: its attempt ends after the current piece and the new
    // record starts over with a new session.
    ASSERT_TRUE(start());
    // The first piece is held by the service until the file has changed and the new upload waits for
    // the worker.
    Release first;
    service().holdNext(UploadService::Endpoint::Piece, first.future());
    const std::string path = makeFile("moving.bin", pattern(900000, 1));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(server().waitForRequests(3, SkyvaneTest::kWaitMs));  // credential, try-upload, first piece
    makeFile("moving.bin", pattern(900000, 2));
    auto again = std::async(std::launch::async, [&] {
        auto map = headers();
        return upload_file(path.c_str(), map);
    });
    EXPECT_TRUE(waitFor([] { return g_uploader.callers_waiting() == 1; }));
    first.open();
    EXPECT_EQ(again.get(), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(service().credentialsIssued(), 2);
    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, pattern(900000, 2));
    const QStringList ranges = pieceRanges();
    EXPECT_EQ(ranges[0], "bytes 0-1023/900000");
    EXPECT_EQ(ranges[1], "bytes 0-1023/900000") << "the new record's first piece";
}

TEST_F(UploadLibraryTest, AFileEditedWhileItUploadsEndsItsRecordAndItsNewContentGoesOnlyWhenHandedOverAgain) {
    // The service holds one piece while the file is edited, then answers it. The headers the record was
    // given with describe the old content, so the record ends (reported as changed, or as failed for a
    // file that is gone) and nothing is ever reported done for a mix of both. Handed over again, as its
    // caller does with headers for the new content, the new content goes whole in a session of its own.
    ASSERT_TRUE(start());
    const auto inPlace = [](const std::string& path, const QByteArray& content) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
        // Every write moves the modification time; here it moves further than the clock's tick, so the
        // edit shows whatever the file system's time resolution.
        ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(2),
                                     QFileDevice::FileModificationTime));
    };
    const auto savedAnew = [](const std::string& path, const QByteArray& content) {
        // As editors save: a new file renamed over the old one.
        const QString fresh = QString::fromStdString(path) + QStringLiteral(".saving");
        QFile file(fresh);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
        file.close();
        ASSERT_EQ(std::rename(fresh.toLocal8Bit().constData(), path.c_str()), 0);
    };
    struct Case {
        const char* name;
        int size;
        int newSize;  // 0: the file is deleted
        int heldPiece;
        std::function<void(const std::string&, const QByteArray&)> edit;
    };
    const Case cases[] = {
        {"rewritten in place between pieces", 900000, 900000, 1, inPlace},
        {"saved anew between pieces", 900000, 900000, 1, savedAnew},
        {"grown between pieces", 900000, 1200000, 1, inPlace},
        {"rewritten while its last piece is answered", 300000, 300000, 2, inPlace},
        {"deleted between pieces", 900000, 0, 1, nullptr},
    };
    int seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        server().clearRequests();
        progress.clear();
        Release held;
        service().holdNext(UploadService::Endpoint::Piece, held.future(), c.heldPiece);
        const QString name = QStringLiteral("edited-%1.bin").arg(seed);
        const QByteArray before = pattern(c.size, ++seed);
        const QByteArray after = pattern(c.newSize, ++seed);
        const std::string path = makeFile(name, before);
        auto h = headers();
        ASSERT_EQ(upload_file(path.c_str(), h), 0);
        ASSERT_TRUE(server().waitForRequests(2 + c.heldPiece + 1, SkyvaneTest::kWaitMs));
        if (c.newSize > 0) {
            c.edit(path, after);
        } else {
            ASSERT_EQ(::unlink(path.c_str()), 0);
        }
        held.open();
        const int ended = c.newSize > 0 ? kUploadProgressChanged : kUploadProgressFailed;
        ASSERT_TRUE(progress.waitFor(path, ended)) << "the end not shown";
        EXPECT_TRUE(rows().empty()) << "the record is gone";
        EXPECT_EQ(service().md5Mismatches(), 0) << "a mixed file was sent as complete";
        for (int percent : progress.percentsOf(path)) EXPECT_NE(percent, 100);
        // What the service may hold whole is the old content, sent before the edit.
        for (const auto& file : service().completed()) EXPECT_EQ(file.content, before);
        EXPECT_TRUE(infoLog().contains("file=" + QByteArray::fromStdString(path) + " changed") ||
                    errorLog().contains("file=" + QByteArray::fromStdString(path) + " changed"));
        if (c.newSize == 0) continue;

        const int credentials = service().credentialsIssued();
        h = headers();
        ASSERT_EQ(upload_file(path.c_str(), h), 0);
        ASSERT_TRUE(progress.waitFor(path, 100));
        ASSERT_FALSE(service().completed().isEmpty());
        EXPECT_EQ(service().completed().last().content, after);
        EXPECT_EQ(service().credentialsIssued(), credentials + 1) << "a session of its own";
        const QByteArray session = service().completed().last().sessionId;
        QStringList ranges;
        for (const auto& r : requestsTo("/upload")) {
            if (r.header("Session-Id") == session) ranges << QString::fromLatin1(r.header("X-Content-Range"));
        }
        ASSERT_FALSE(ranges.isEmpty());
        EXPECT_EQ(ranges.first(), QStringLiteral("bytes 0-1023/%1").arg(c.newSize)) << "from its first byte";
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(UploadLibraryTest, AFileThatKeepsChangingWaitsLongerAtEachChangeAndThenFails) {
    // A file still being written: each record of it sees it change during its first piece. Handed over
    // again after each change, it waits as after that many failures before its first request, so it is
    // neither read nor sent again on every pass ahead of the other files; the last change ends it as
    // failed. Afterwards it starts afresh.
    ASSERT_TRUE(start());
    const std::string path = makeFile("growing.bin", pattern(600000, 70));
    int size = 600000;
    for (int change = 0; change < uploader::kMaxContentChanges; ++change) {
        SCOPED_TRACE(change);
        server().clearRequests();
        progress.clear();
        Release held;
        service().holdNext(UploadService::Endpoint::Piece, held.future());
        const uint64_t before = g_uploader.pass_count();
        auto h = headers();
        ASSERT_EQ(upload_file(path.c_str(), h), 0);
        // The worker waits inside the held piece: its passes stand still meanwhile.
        ASSERT_TRUE(waitFor([&] { return requestsTo("/upload").size() == 1; }));
        const uint64_t waited = g_uploader.pass_count() - before;
        if (change > 0) {
            EXPECT_GE(waited + 1, static_cast<uint64_t>(kRecordInitialWait << change)) << "passes before it began";
        }
        ++size;
        makeFile("growing.bin", pattern(size, 71 + change));
        held.open();
        const bool last = change + 1 == uploader::kMaxContentChanges;
        ASSERT_TRUE(progress.waitFor(path, last ? kUploadProgressFailed : kUploadProgressChanged));
        EXPECT_TRUE(rows().empty());
    }
    EXPECT_TRUE(errorLog().contains("it keeps changing, its upload ends"));
    EXPECT_TRUE(service().completed().isEmpty());
    // Handed over again once it is left alone, it goes whole.
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, pattern(size, 70 + uploader::kMaxContentChanges));
}

TEST_F(UploadLibraryTest, AFileSavedAgainAfterItsCallerCheckedItIsReportedChangedAndNotTaken) {
    // The caller names the digest and size of the content it checked, which its other headers describe.
    // A file saved again before the library takes it would go under headers naming other content: it is
    // reported changed, nothing of it is stored or sent, and the caller's hand-over of the new content
    // goes. Those headers are the caller's own and never reach the service.
    ASSERT_TRUE(start());
    struct Case {
        const char* name;
        // The file's size when the library takes it (0: as the caller checked it), and which of the
        // checked content's values the caller names.
        int sizeNow;
        bool namesMd5;
        bool namesSize;
        bool upperCaseMd5;
    };
    const Case cases[] = {
        {"as checked", 0, true, true, false},
        {"as checked, its digest in capitals", 0, true, true, true},
        {"as checked, nothing named (other callers)", 0, false, false, false},
        {"saved again at the same size, both named", 5000, true, true, false},
        {"saved again larger, only its digest named", 5001, true, false, false},
        {"saved again larger, only its size named", 5001, false, true, false},
    };
    int seed = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.clear();
        const QString name = QStringLiteral("checked-%1.bin").arg(seed);
        const QByteArray checked = pattern(5000, ++seed);
        const bool savedAgain = c.sizeNow > 0;
        const QByteArray now = savedAgain ? pattern(c.sizeNow, ++seed) : checked;
        const std::string path = makeFile(name, now);
        auto h = headers();
        std::string md5 = MD5::md5(checked.constData(), static_cast<size_t>(checked.size()));
        if (c.upperCaseMd5) {
            std::transform(md5.begin(), md5.end(), md5.begin(),
                           [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
        }
        if (c.namesMd5) h[kUploadLocalMd5Header] = md5;
        if (c.namesSize) h[kUploadLocalSizeHeader] = std::to_string(checked.size());
        const int completed = service().completed().size();
        ASSERT_EQ(upload_file(path.c_str(), h), 0);
        if (savedAgain) {
            ASSERT_TRUE(progress.waitFor(path, kUploadProgressChanged)) << "the change not shown";
            EXPECT_TRUE(rows().empty()) << "stored under the old values";
            EXPECT_TRUE(infoLog().contains("file=" + QByteArray::fromStdString(path) + " changed since its caller"));
            // Its caller checks the new content and hands it over with that content's values.
            h = headers();
            h[kUploadLocalMd5Header] = MD5::md5(now.constData(), static_cast<size_t>(now.size()));
            h[kUploadLocalSizeHeader] = std::to_string(now.size());
            ASSERT_EQ(upload_file(path.c_str(), h), 0);
        }
        ASSERT_TRUE(progress.waitFor(path, 100));
        ASSERT_EQ(service().completed().size(), completed + 1) << "one upload, of the content it holds";
        EXPECT_EQ(service().completed().last().content, now);
        for (int percent : progress.percentsOf(path)) EXPECT_NE(percent, kUploadProgressFailed);
        EXPECT_TRUE(rows().empty());
    }
    ASSERT_FALSE(requestsTo("/upload").isEmpty());
    for (const auto& r : requestsTo("/upload")) {
        EXPECT_EQ(r.headerCount(kUploadLocalMd5Header), 0);
        EXPECT_EQ(r.headerCount(kUploadLocalSizeHeader), 0);
    }
}

TEST_F(UploadLibraryTest, AWholeFileAcknowledgedWithoutCompletionEndsTheAttemptAndTheSession) {
    // 201 with the range of every byte, where the service should have answered 200: the attempt ends
    // as a failure instead of sending the file again from its start for ever, and the next attempt
    // opens a new session instead of repeating the same exchange until the longest wait.
    ASSERT_TRUE(start());
    UploadService::Fault whole;
    whole.rawBody = "0-99/100";
    service().failNext(UploadService::Endpoint::Piece, whole, 1000);
    const std::string path = makeFile("whole.bin", pattern(100));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(waitFor([&] { return errorLog().count("the whole file acknowledged without completion") >= 3; }));
    destroy_upload_sdk();
    // One piece per attempt, every one of them the whole file, each in a session of its own.
    const int attempts = errorLog().count("the whole file acknowledged without completion");
    EXPECT_EQ(pieceRanges().size(), attempts);
    for (const QString& range : pieceRanges()) EXPECT_EQ(range, QStringLiteral("bytes 0-99/100"));
    QSet<QByteArray> sessions;
    for (const auto& r : requestsTo("/upload")) sessions.insert(r.header("Session-Id"));
    EXPECT_EQ(sessions.size(), attempts);
    EXPECT_EQ(service().credentialsIssued(), attempts);
    EXPECT_TRUE(progress.percentsOf(path).empty() || progress.percentsOf(path).back() != 100);
    EXPECT_EQ(rows().size(), 1u) << "kept for a later attempt";
}

TEST_F(UploadLibraryTest, TheStartReadsNoStoredFileAndHandsOutWhatItResumedOnce) {
    // A stored upload of a file whose content is read for its digest on the worker, never by the
    // caller of the start.
    ASSERT_TRUE(start());
    destroy_upload_sdk();
    const std::string path = makeFile("stored.bin", pattern(3000, 5));
    sql("INSERT INTO upload_resume VALUES('" + path + "','','',''," +
        "'{\"X-Dorva-Filepath\":\"/课件/stored.bin\",\"X-Key-Biz\":\"velto\",\"X-Key-Uid\":\"1\","
        "\"X-Local-Public\":\"1\"}','" +
        MD5::md5file(path) + "');");
    std::mutex mutex;
    std::vector<std::thread::id> readers;
    g_uploader.set_digest_observer([&](const std::string& digested) {
        std::lock_guard<std::mutex> lock(mutex);
        if (digested == path) readers.push_back(std::this_thread::get_id());
    });
    ASSERT_TRUE(start());
    std::vector<resumed_upload> resumed;
    EXPECT_EQ(take_resumed_uploads(resumed), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    g_uploader.set_digest_observer(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_FALSE(readers.empty());
        for (const std::thread::id& reader : readers) EXPECT_NE(reader, std::this_thread::get_id());
    }
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].path, path);
    EXPECT_EQ(resumed[0].headers.at("X-Dorva-Filepath"), "/课件/stored.bin");
    EXPECT_EQ(resumed[0].headers.at("X-Key-Uid"), "1");
    EXPECT_FALSE(resumed[0].changed);
    // The caller's own header is handed back, never sent.
    EXPECT_EQ(resumed[0].headers.at("X-Local-Public"), "1");
    ASSERT_FALSE(requestsTo("/upload").isEmpty());
    for (const auto& r : requestsTo("/upload")) EXPECT_EQ(r.headerCount("X-Local-Public"), 0);
    resumed.clear();
    EXPECT_EQ(take_resumed_uploads(resumed), 0);
    EXPECT_TRUE(resumed.empty()) << "handed out once";
    destroy_upload_sdk();
    EXPECT_EQ(take_resumed_uploads(resumed), -1) << "not started";
}

TEST_F(UploadLibraryTest, AStoredUploadWhoseFileChangedIsHandedBackAsChanged) {
    // Its stored headers describe the content it was stored with: the record ends at the start. A caller
    // that takes the resumed uploads after the worker's check finds it marked changed; one that took it
    // before gets the report instead. Either way nothing of the new content is sent under the old headers.
    struct Case {
        const char* name;
        bool takenFirst;
    };
    for (const Case c : {Case{"taken after the check", false}, Case{"taken before the check", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start());
        destroy_upload_sdk();
        server().clearRequests();
        progress.clear();
        const std::string path = makeFile(QStringLiteral("changed-%1.bin").arg(c.takenFirst), pattern(3000, 6));
        sql("INSERT INTO upload_resume VALUES('" + path + "','','',''," +
            "'{\"X-Dorva-Filepath\":\"/课件/changed.bin\",\"X-Key-Biz\":\"velto\",\"X-Key-Uid\":\"1\"}','" +
            MD5::md5file(path) + "');");
        makeFile(QStringLiteral("changed-%1.bin").arg(c.takenFirst), pattern(3001, 7));
        Release checked;
        const std::shared_future<void> mayCheck = checked.future();
        g_uploader.set_digest_observer([&](const std::string& digested) {
            if (c.takenFirst && digested == path) mayCheck.wait();
        });
        const uint64_t passes = g_uploader.pass_count();
        ASSERT_TRUE(start());
        std::vector<resumed_upload> resumed;
        if (c.takenFirst) {
            EXPECT_EQ(take_resumed_uploads(resumed), 0);
            checked.open();
            EXPECT_TRUE(progress.waitFor(path, kUploadProgressChanged));
        } else {
            checked.open();
            // The check comes before the worker's first pass.
            ASSERT_TRUE(waitFor([&] { return g_uploader.pass_count() > passes; }));
            EXPECT_EQ(take_resumed_uploads(resumed), 0);
        }
        ASSERT_EQ(resumed.size(), 1u);
        EXPECT_EQ(resumed[0].path, path);
        EXPECT_EQ(resumed[0].changed, !c.takenFirst);
        EXPECT_TRUE(rows().empty());
        destroy_upload_sdk();
        g_uploader.set_digest_observer(nullptr);
        EXPECT_TRUE(requestsTo("/upload").isEmpty());
        if (!c.takenFirst) EXPECT_TRUE(progress.percentsOf(path).empty());
    }
}

TEST_F(UploadLibraryTest, Cancel) {
    ASSERT_TRUE(start());
    const std::string other = makeFile("other.txt", pattern(10));
    EXPECT_EQ(cancel_upload(other.c_str()), 0) << "not pending: nothing to do";

    // The second piece is held by the service until the cancel waits for the worker, which answers it
    // when that piece comes back.
    Release second;
    service().holdNext(UploadService::Endpoint::Piece, second.future(), 1);
    const std::string path = makeFile("c.bin", pattern(1500000));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(server().waitForRequests(4, SkyvaneTest::kWaitMs));  // credential, try-upload, two pieces
    auto cancelled = std::async(std::launch::async, [&] { return cancel_upload(path.c_str()); });
    EXPECT_TRUE(waitFor([] { return g_uploader.callers_waiting() == 1; }));
    second.open();
    EXPECT_EQ(cancelled.get(), 0);
    auto piecesOfThisFile = [&] {
        int n = 0;
        for (const auto& r : requestsTo("/upload")) n += r.header("X-Content-Range").endsWith("/1500000") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(piecesOfThisFile(), 2);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(store.size(), 0u);
    for (int p : progress.percentsOf(path)) EXPECT_LT(p, 100);
    // A file given after the cancel is uploaded whole; the cancelled one, had it gone on, would have
    // come first.
    const std::string after = makeFile("after.txt", pattern(100, 3));
    h = headers();
    ASSERT_EQ(upload_file(after.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(after, 100));
    EXPECT_EQ(piecesOfThisFile(), 2) << "no piece after the cancel";
}

TEST_F(UploadLibraryTest, BackoffPasses) {
    // A record that always fails waits 20, 40, ... 5120, then 10240 passes between attempts.
    std::mutex mutex;
    std::vector<uint64_t> passes;
    server().on("GET", "/filesys/ask_auth", [&](const ServedRequest&) {
        std::lock_guard<std::mutex> lock(mutex);
        passes.push_back(g_uploader.pass_count());
        return ServedReply::raw(500, "down");
    });
    g_uploader.set_pass_length(std::chrono::microseconds(20));
    ASSERT_TRUE(start());
    const std::string path = makeFile("fails.txt", pattern(10));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(waitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return passes.size() >= 12;
        },
        120000));
    destroy_upload_sdk();
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<uint64_t> expected = {20, 40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 10240};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(passes[i + 1] - passes[i], expected[i]) << "gap " << i;
    }
    // Reaching the longest wait is reported once, so callers can show the file as failed.
    EXPECT_EQ(progress.percentsOf(path), std::vector<int>({-1}));
}

TEST_F(UploadLibraryTest, StoppingAnswersWaitingCallers) {
    ASSERT_TRUE(start());
    // The worker's piece is held by the service until the stop has begun, then refused: the worker
    // answers no caller before the stop does.
    Release piece;
    UploadService::Fault refused;
    refused.httpStatus = 500;
    service().failNext(UploadService::Endpoint::Piece, refused);
    service().holdNext(UploadService::Endpoint::Piece, piece.future());
    const std::string busy = makeFile("busy.txt", pattern(100));
    auto h = headers();
    ASSERT_EQ(upload_file(busy.c_str(), h), 0);
    ASSERT_TRUE(server().waitForRequests(3, SkyvaneTest::kWaitMs));  // the worker now waits for the held piece

    // One caller's request waits in its slot; the other caller waits behind it.
    const std::string next = makeFile("next.txt", pattern(100));
    auto up = std::async(std::launch::async, [&] {
        auto map = headers();
        return upload_file(next.c_str(), map);
    });
    EXPECT_TRUE(waitFor([] { return g_uploader.callers_waiting() == 1; }));
    auto cancel = std::async(std::launch::async, [&] { return cancel_upload(busy.c_str()); });
    EXPECT_TRUE(waitFor([] { return g_uploader.callers_inside() == 2; }));
    auto stopped = std::async(std::launch::async, [] { destroy_upload_sdk(); });
    EXPECT_TRUE(waitFor([] { return !g_uploader.running(); }));
    piece.open();
    stopped.get();
    EXPECT_EQ(up.get(), -1);
    EXPECT_EQ(cancel.get(), -1);
    EXPECT_EQ(g_uploader.callers_inside(), 0);
}

TEST_F(UploadLibraryTest, Migrations) {
    const std::string file = makeFile("m.txt", pattern(500));
    const std::string md5 = MD5::md5file(file);
    const std::string gone = dataDir() + "/files/gone.txt";
    const std::string headersJson = R"({"X-Key-Biz":"velto","X-Key-Uid":"1"})";
    // Stored sessions point at a closed port, so the records stay as migrated.
    const std::string closedUrl =
        "https://127.0.0.1:" + std::to_string(UploadEnvironment::instance()->closedPort()) + "/upload";
    struct Case {
        const char* name;
        std::string schema;
        size_t rowsAfter;
    };
    const std::string row = "('" + file + "','sess-1','legacy-token','" + closedUrl + "','" + headersJson + "')";
    const std::string goneRow = "('" + gone + "','','','','" + headersJson + "')";
    const Case cases[] = {
        {"no version table",
         "CREATE TABLE upload_resume(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),token VARCHAR(256),"
         "url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL);INSERT INTO upload_resume VALUES" +
             row + ";",
         0},
        {"1.0",
         "CREATE TABLE upload_version(major_ver INT NOT NULL,minor_ver INT NOT NULL,revis_ver INT NOT NULL);"
         "INSERT INTO upload_version VALUES(1,0,0);"
         "CREATE TABLE upload_resume(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),token VARCHAR(256),"
         "url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL);INSERT INTO upload_resume VALUES" +
             row + ";",
         0},
        {"1.1",
         "CREATE TABLE upload_version(major_ver INT NOT NULL,minor_ver INT NOT NULL,revis_ver INT NOT NULL);"
         "INSERT INTO upload_version VALUES(1,1,4);"
         "CREATE TABLE upload_resume(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),token VARCHAR(256),"
         "url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL,file_offset INT);"
         "INSERT INTO upload_resume VALUES('" +
             file + "','sess-1','legacy-token','" + closedUrl + "','" + headersJson +
             "',77);"
             "INSERT INTO upload_resume VALUES('" +
             gone + "','','','','" + headersJson + "',0);",
         1},
        {"1.2",
         "CREATE TABLE upload_version(major_ver INT NOT NULL,minor_ver INT NOT NULL,revis_ver INT NOT NULL);"
         "INSERT INTO upload_version VALUES(1,2,0);"
         "CREATE TABLE upload_resume(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),token VARCHAR(256),"
         "url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL);INSERT INTO upload_resume VALUES" +
             row + ";INSERT INTO upload_resume VALUES" + goneRow + ";",
         1},
    };
    for (const Case& c : cases) {
        QFile::remove(QString::fromStdString(dbPath()));
        store.clear();
        sql(c.schema);
        g_uploader.set_pass_length(std::chrono::milliseconds(50));
        ASSERT_TRUE(start()) << c.name;
        auto after = rows();
        ASSERT_EQ(after.size(), c.rowsAfter) << c.name;
        EXPECT_EQ(versionRow(), std::vector<std::string>({"1", "3", "0"})) << c.name;
        if (c.rowsAfter == 1) {
            EXPECT_EQ(after[0].at("file_path"), file) << c.name;
            // The digest is the worker's work.
            EXPECT_TRUE(waitFor([&] { return rows().size() == 1 && rows()[0].at("md5") == md5; })) << c.name;
            after = rows();
            EXPECT_EQ(after[0].at("session_id"), "sess-1") << c.name;
            EXPECT_EQ(after[0].at("token"), "") << c.name << ": the token left the table";
            EXPECT_EQ(after[0].count("file_offset"), 0u) << c.name;
            EXPECT_TRUE(pathIsPrimaryKey()) << c.name;
            // The worker moved the token into the credential store.
            EXPECT_TRUE(waitFor([&] { return store.tokenOf(file) == "legacy-token"; })) << c.name;
        }
        destroy_upload_sdk();
    }
}

TEST_F(UploadLibraryTest, MissingStoredTokenStartsANewSession) {
    // A row whose token is not in the store (no keyring at the time): a new session, with a line.
    ASSERT_TRUE(start());
    destroy_upload_sdk();
    const std::string path = makeFile("k.txt", pattern(2000));
    sql("INSERT INTO upload_resume VALUES('" + path + "','old-session','','" + server().url("/upload").toStdString() +
        "','{\"X-Key-Biz\":\"velto\",\"X-Key-Uid\":\"1\"}','" + MD5::md5file(path) + "');");
    ASSERT_TRUE(start());
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(service().credentialsIssued(), 1);
    EXPECT_TRUE(infoLog().contains("is not in the credential store, a new session begins."));
}

TEST_F(UploadLibraryTest, FailingStoreKeepsTheTokenInMemoryOnly) {
    store.setFailing(true);
    ASSERT_TRUE(start());
    UploadService::Fault slow;
    slow.delayMs = 400;
    service().failNext(UploadService::Endpoint::Piece, slow, 3);
    const std::string path = makeFile("mem.bin", pattern(700000));
    auto h = headers();
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    EXPECT_EQ(service().credentialsIssued(), 1) << "the session goes on in memory";
    EXPECT_TRUE(infoLog().contains("stays in memory only"));
}

// ---- restarts with a driver process ----

TEST_F(UploadLibraryTest, RestartKilledDriverResumesAtTheServersEnd) {
    killAfterThreePieces();
    auto second = driver(60, false);
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(*second, 60000 + SkyvaneTest::kProgramEndMs));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(requestsTo("/filesys/ask_auth").isEmpty());
    EXPECT_TRUE(requestsTo("/filesys/try_upload").isEmpty());
    EXPECT_EQ(pieceRanges(),
              QStringList({"bytes 0-1023/1000000", "bytes 525312-787455/1000000", "bytes 787456-999999/1000000"}));
    for (const auto& r : requestsTo("/upload")) EXPECT_EQ(r.header("Session-Id"), sessionId);
    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, pattern(1000000, 11));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(readStore().contains(QByteArray::fromStdString(restartFile)));
}

TEST_F(UploadLibraryTest, RestartChangedFileStartsOverInANewSessionWhenHandedOverAgain) {
    // The stored record's headers describe the old content: it ends at the start, and the new content
    // goes once the caller hands the file over again (this driver does so at its start).
    killAfterThreePieces();
    makeFile("restart.bin", pattern(1000000, 12));
    auto second = driver(60, true);
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(*second, 60000 + SkyvaneTest::kProgramEndMs));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_EQ(requestsTo("/filesys/ask_auth").size(), 1);
    EXPECT_EQ(pieceRanges().front(), "bytes 0-1023/1000000");
    EXPECT_NE(requestsTo("/upload")[0].header("Session-Id"), sessionId);
    ASSERT_EQ(service().completed().size(), 1);
    EXPECT_EQ(service().completed()[0].content, pattern(1000000, 12));
}

TEST_F(UploadLibraryTest, RestartDeletedFileIsDropped) {
    killAfterThreePieces();
    ASSERT_TRUE(readStore().contains(QByteArray::fromStdString(restartFile)));
    ASSERT_EQ(::unlink(restartFile.c_str()), 0);
    auto second = driver(2, false);
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(*second));
    EXPECT_EQ(second->exitCode(), 3) << "nothing completes";
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(readStore().contains(QByteArray::fromStdString(restartFile)));
    EXPECT_TRUE(errorLog().contains("is invalid, delete this record."));
}

TEST_F(UploadLibraryTest, NoSecretInTheDatabaseLogsOrReports) {
    // A phone number that is also inside the order id, as the log uploader sends it.
    ASSERT_TRUE(start());
    UploadService::Fault error;
    error.httpStatus = 500;
    service().failNext(UploadService::Endpoint::Piece, UploadService::Fault());
    service().failNext(UploadService::Endpoint::Piece, error);
    const std::string path = makeFile("secret.bin", pattern(700000));
    std::map<std::string, std::string> h = {{"X-Key-Biz", "velto"},
                                            {"X-Key-Uid", "1001"},
                                            {"X-Key-Order-Id", "1390013900020240101"},
                                            {"X-Key-Telephone", "13900139000"},
                                            {"X-Track-Step", "700"}};
    ASSERT_EQ(upload_file(path.c_str(), h), 0);
    ASSERT_TRUE(progress.waitFor(path, 100));
    std::vector<filemeta> metas;
    ASSERT_EQ(fetch_file(FileKey{"velto", "1001", "", "secret.bin"}, metas), 0);
    destroy_upload_sdk();

    QFile db(QString::fromStdString(dbPath()));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray dbBytes = db.readAll();
    const QByteArray logs = infoLog() + errorLog();
    QByteArray allReports;
    for (const std::string& r : reports()) allReports += QByteArray::fromStdString(r);
    ASSERT_FALSE(allReports.isEmpty());
    const QList<QByteArray> secrets = service().issuedSecrets();
    ASSERT_GE(secrets.size(), 4);
    for (int i = 0; i < secrets.size(); ++i) {
        const QByteArray& s = secrets[i];
        if (i % 2 == 1) {
            EXPECT_FALSE(dbBytes.contains(s)) << "token in upload.db";
        }
        EXPECT_FALSE(logs.contains(s)) << "in a log: " << s.constData();
        EXPECT_FALSE(allReports.contains(s)) << "in a report: " << s.constData();
    }
    EXPECT_FALSE(logs.contains("13900139000"));
    EXPECT_FALSE(allReports.contains("13900139000"));
    EXPECT_FALSE(logs.contains("credit"));
    EXPECT_TRUE(allReports.contains("\"order_id\":\"***20240101\""));
}
