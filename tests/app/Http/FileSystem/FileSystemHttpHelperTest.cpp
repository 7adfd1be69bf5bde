/*
 * Checks the cloud file client over HTTP against CloudFileService on the loopback service: request
 * bytes and headers, how replies become records, and which signals follow a failure. The fixture
 * signs in one user, installs the service's handlers and seeds a demo tree for that user. A test
 * scripts a special reply with failNext if it needs one, connects its spies, makes the call and
 * waits for the signal, because answers arrive through the event loop. Deletes also count down the
 * helper's deleteTaskCount, which must hold the batch size beforehand. The last two tests check
 * the service itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <mutex>
#include <memory>

#include "CloudFileService.h"
#include "Course/CourseTestSupport.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneCourseTest::AllSignals;
using SkyvaneCourseTest::ReplyDeletions;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Must equal the uid in the login JSON of SetUp: the tree is seeded under this number, while
// requests carry the signed-in uid in their lyn-uid header.
constexpr quint32 kUid = 10001;

class FileSystemHttpHelperTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // These values come back in the requests: uid and token as headers, biz_type as the 4 in
        // the body of fetchFile.
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"session-token","phoneno":"13800000001","biz_type":4})");
        cloud = std::make_unique<CloudFileService>();
        cloud->install(service());
        cloud->seedDemo(kUid);
    }
    // The handlers are cleared while cloud still exists, since the fixture's members are destroyed
    // only after TearDown has returned.
    void TearDown() override {
        NetTest::TearDown();
        service().clearHandlers();
    }

    // The one request the service received on path.
    ServedRequest only(const QByteArray& path) {
        // A gtest ASSERT cannot be used in a function that returns a value, so a wrong count is
        // recorded by EXPECT and an empty request is returned instead of indexing an empty list.
        const QList<ServedRequest> got = service().requestsTo(path);
        EXPECT_EQ(got.size(), 1);
        return got.isEmpty() ? ServedRequest{} : got[0];
    }

    std::unique_ptr<CloudFileService> cloud;
};

// QJsonObject keeps its keys sorted, so the order in which a test lists them does not matter. The
// white space does: the bodies are compared as bytes, and a compact body would not match an
// indented one.
QByteArray indented(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Indented); }
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Table test with one row per operation. The bodies are compared byte for byte, so a change of
// key, number or JSON layout in the helper fails here; the layout differs between operations, for
// example indented for delDir and compact for moveFile.
TEST_F(FileSystemHttpHelperTest, EveryOperationSendsItsExactBodyAndTheStandardHeaders) {
    // A row holds the call to make, the path and exact body the service must then have received,
    // and the name of the signal that must be emitted once.
    struct Op {
        const char* name;
        QByteArray path;
        std::function<void(FileSystemHttpHelper&)> call;
        QByteArray body;
        const char* signal;
    };
    // Used by the uploadFile row, whose lambda holds its own copy. The flag isPublic arrives as
    // the number 1, and the expected body also has auto_create_dir as true although it is not set
    // here.
    FSUploadFileRequest ufreq;
    ufreq.upload_dir = QStringLiteral("/课件");
    ufreq.filename = QStringLiteral("新 讲义.pdf");
    ufreq.md5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    ufreq.file_size = 4096;
    ufreq.isPublic = true;
    const QList<Op> ops = {
        {"cd_pc", "/netdisk/cd_pc", [](FileSystemHttpHelper& h) { h.cd_pc("/课件/", false); },
         compact({{"cd_dir", "/课件/"}, {"public", 0}}), "cdReply"},
        {"fetchFile", "/netdisk/file", [](FileSystemHttpHelper& h) { h.fetchFile("/公共资料/校历.pdf", true); },
         compact({{"filepath", "/公共资料/校历.pdf"}, {"biz_type", 4}, {"public", 1}}), "fetchFileReply"},
        {"delDir", "/netdisk/dir/del", [](FileSystemHttpHelper& h) { h.delDir("/截图/", false); },
         indented({{"del_dir", "/截图/"}, {"public", 0}}), "delDirReply"},
        {"delFile", "/netdisk/file/del", [](FileSystemHttpHelper& h) { h.delFile("/课件/数学/函数讲义.pdf", false); },
         indented({{"file_path", "/课件/数学/函数讲义.pdf"}, {"public", 0}}), "delFileReply"},
        {"createDir", "/netdisk/dir/create", [](FileSystemHttpHelper& h) { h.createDir("/新建文件夹/", false); },
         indented({{"create_dir", "/新建文件夹/"}, {"public", 0}}), "createDirReply"},
        {"uploadFile", "/netdisk/upload_file", [ufreq](FileSystemHttpHelper& h) { h.uploadFile(ufreq); },
         indented({{"upload_dir", "/课件"}, {"filename", "新 讲义.pdf"}, {"md5", "d41d8cd98f00b204e9800998ecf8427e"},
                   {"file_size", 4096}, {"auto_create_dir", true}, {"public", 1}}),
         "uploadFileReply"},
        {"moveFile", "/netdisk/file/move",
         [](FileSystemHttpHelper& h) { h.moveFile("/公共资料/校历.pdf", "/课件/", true, false); },
         compact({{"src_path", "/公共资料/校历.pdf"}, {"dest_path", "/课件/"}, {"src_public", 1}, {"dest_public", 0}}),
         "moveFileReply"},
        {"search", "/netdisk/search", [](FileSystemHttpHelper& h) { h.search("讲义"); }, compact({{"key", "讲义"}}),
         "searchReply"},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        service().clearRequests();
        // Declared before the helper, so it is in place before the first reply is created and is
        // destroyed after the helper.
        ReplyDeletions deletions;
        FileSystemHttpHelper helper;
        // The two delete rows need a batch to count down. With a batch of one, their answer also
        // ends it and deleteTaskFinished follows, which is why the row's own signal is counted
        // below and not the total.
        helper.deleteTaskCount = 1;
        AllSignals spies(&helper);
        op.call(helper);
        ASSERT_TRUE(waitUntil([&] { return spies.total() > 0 && deletions.count() > 0; }));
        // deleteLater takes effect only when its DeferredDelete event is handled. Sending those
        // events here makes the allGone check independent of when the event loop would get to
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const ServedRequest r = only(op.path);
        EXPECT_EQ(r.method, QByteArray("POST"));
        EXPECT_EQ(r.body, op.body) << r.body.toStdString();
        EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(r.header("lyn-uid"), QByteArray("10001"));
        EXPECT_EQ(r.header("lyn-token"), QByteArray("session-token"));
        // For these headers just their presence is checked, once per request; their values are not
        // compared.
        for (const char* name : {"lyn-version", "lyn-appid", "lyn-brand", "lyn-model", "lyn-type", "lyn-nettype",
                                 "lyn-sysver", "lyn-orgid"}) {
            EXPECT_EQ(r.headerCount(name), 1) << name;
        }
        ASSERT_EQ(spies.of(op.signal).size(), 1) << spies.emitted().join(' ').toStdString();
        EXPECT_TRUE(deletions.allGone());
    }
}

// With gzip switched on, a listing that was not inflated would fail to parse and give code -1, so
// code 0 and the records below show that cd_pc inflates its reply.
TEST_F(FileSystemHttpHelperTest, ListingIsInflatedAndItsRecordsRead) {
    cloud->setGzip(true);
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::cdReply);
    helper.cd_pc(QStringLiteral("/课件/"), false);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    const auto resp = spy[0][0].value<QSharedPointer<FSCDResponse>>();
    EXPECT_EQ(resp->code, 0);
    EXPECT_EQ(resp->cd_dir, "/课件/");
    // The listing covers one level: what lies under /课件/数学/ shows up only as that one folder and
    // does not add to the files.
    ASSERT_EQ(resp->files.size(), 2);
    ASSERT_EQ(resp->dirs.size(), 1);
    EXPECT_EQ(resp->dirs[0].dir, "/课件/数学/");
    EXPECT_FALSE(resp->publicFlag);
}

// Counterpart of the listing test. The JSON inside has code 0, so inflating it would give 0;
// fetchFile parses the compressed bytes as they came, finds no JSON and reports -1.
TEST_F(FileSystemHttpHelperTest, GzipBodyOfARecordFetchIsNotInflated) {
    const QByteArray body = R"({"code":0,"msg":"ok","file":{"filepath":"/a.pdf"}})";
    cloud->failNext("/netdisk/file", ServedReply::raw(200, SkyvaneServers::gzipBytes(body), "application/json"));
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::fetchFileReply);
    helper.fetchFile(QStringLiteral("/a.pdf"), false);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy[0][0].value<QSharedPointer<FSGetFileResponse>>()->code, -1);
}

// Both deletes get the same 500 reply with code 1009. The folder delete treats the status as a
// network error and emits no reply signal, while the file delete parses the body and hands on
// 1009.
TEST_F(FileSystemHttpHelperTest, Http500FailsAFolderDeleteButAFileDeleteReadsTheBody) {
    const ServedReply refused = ServedReply::json(QJsonObject{{"code", 1009}, {"msg", "busy"}}, 500);
    cloud->failNext("/netdisk/dir/del", refused);
    cloud->failNext("/netdisk/file/del", refused);
    FileSystemHttpHelper helper;
    QSignalSpy dirError(&helper, &FileSystemHttpHelper::delDirNetError);
    QSignalSpy dirReply(&helper, &FileSystemHttpHelper::delDirReply);
    QSignalSpy fileReply(&helper, &FileSystemHttpHelper::delFileReply);
    QSignalSpy finished(&helper, &FileSystemHttpHelper::deleteTaskFinished);
    // Traced: 2 at the start, 1 after the folder's error, 0 after the file's reply. A failed
    // delete therefore counts as done, and deleteTaskFinished comes once, when the count reaches
    // zero.
    helper.deleteTaskCount = 2;
    helper.delDir(QStringLiteral("/截图/"), false);
    ASSERT_TRUE(waitUntil([&] { return dirError.count() == 1; }));
    EXPECT_EQ(dirError[0][0].toInt(), 0);
    EXPECT_FALSE(dirError[0][1].toString().isEmpty());
    EXPECT_EQ(dirReply.count(), 0);
    EXPECT_EQ(helper.deleteTaskCount, 1);
    helper.delFile(QStringLiteral("/课件/第一课.pptx"), false);
    ASSERT_TRUE(waitUntil([&] { return fileReply.count() == 1; }));
    EXPECT_EQ(fileReply[0][0].value<QSharedPointer<FSDelFileResponse>>()->code, 1009);
    EXPECT_EQ(helper.deleteTaskCount, 0);
    EXPECT_EQ(finished.count(), 1);
}

// An unreadable body with status 200 still arrives through the reply signal, not as an error.
// Receivers have to look at the code, which is -1 here with an empty message.
TEST_F(FileSystemHttpHelperTest, NonJsonBodyGivesTheRecordWithCodeMinusOne) {
    cloud->failNext("/netdisk/dir/create", ServedReply::raw(200, "<html>oops</html>", "text/html"));
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::createDirReply);
    helper.createDir(QStringLiteral("/x/"), false);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    const auto resp = spy[0][0].value<QSharedPointer<FSCreateDirResponse>>();
    EXPECT_EQ(resp->code, -1);
    EXPECT_TRUE(resp->msg.isEmpty());
}

// One of the three elements in files is a string and not an object. It is dropped alone: two files
// remain, and the folders and the public flag after it are still read.
TEST_F(FileSystemHttpHelperTest, BadFilesElementIsSkippedOverTheWire) {
    cloud->failNext("/netdisk/cd_pc",
                    ServedReply::raw(200,
                                     R"({"code":0,"cd_dir":"/a/","files":[{"filepath":"/a/x.pdf"},"bad",
                                        {"filepath":"/a/y.pdf"}],"dirs":[{"dir":"/a/b/"}],"public":1})",
                                     "application/json"));
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::cdReply);
    helper.cd_pc(QStringLiteral("/a/"), true);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    const auto resp = spy[0][0].value<QSharedPointer<FSCDResponse>>();
    EXPECT_EQ(resp->files.size(), 2);
    EXPECT_EQ(resp->dirs.size(), 1);
    EXPECT_TRUE(resp->publicFlag);
}

TEST_F(FileSystemHttpHelperTest, BatchOfThreeEndsOnceAlsoWhenOneFailsInTransport) {
    for (bool oneFails : {false, true}) {
        SCOPED_TRACE(oneFails ? "one dropped" : "all answered");
        // The first round deletes files from the tree, so the second starts again from a fresh
        // one.
        cloud->reset();
        cloud->seedDemo(kUid);
        // A dropped connection gives no HTTP status at all, so this delete ends in delFileNetError
        // and not in a reply with a code.
        if (oneFails) cloud->failNext("/netdisk/file/del", ServedReply{}.dropped());
        FileSystemHttpHelper helper;
        AllSignals spies(&helper);
        QSignalSpy finished(&helper, &FileSystemHttpHelper::deleteTaskFinished);
        QByteArrayList order;
        QObject::connect(&helper, &FileSystemHttpHelper::delFileReply, [&] { order << "reply"; });
        QObject::connect(&helper, &FileSystemHttpHelper::delFileNetError, [&] { order << "error"; });
        QObject::connect(&helper, &FileSystemHttpHelper::deleteTaskFinished, [&] { order << "finished"; });
        // Set before the first call, since each answer lowers it. Starting lower would announce
        // the end of the batch while deletes were still out.
        helper.deleteTaskCount = 3;
        helper.delFile(QStringLiteral("/课件/第一课.pptx"), false);
        helper.delFile(QStringLiteral("/课件/第二课.pptx"), false);
        helper.delFile(QStringLiteral("/课件/数学/函数讲义.pdf"), false);
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        // Gives a second deleteTaskFinished the chance to arrive before the count is checked
        // again.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(helper.deleteTaskCount, 0);
        // Three deletes give three answers: 3 replies and 0 errors in the first round, 2 and 1 in
        // the second.
        EXPECT_EQ(spies.of("delFileReply").size() + spies.of("delFileNetError").size(), 3);
        EXPECT_EQ(spies.of("delFileNetError").size(), oneFails ? 1 : 0);
        // The batch's end comes after the last answer.
        ASSERT_EQ(order.size(), 4);
        EXPECT_EQ(order.last(), QByteArray("finished"));
    }
}

// Addresses reach the receiver percent-encoded as UTF-8, so 课件 becomes %E8%AF%BE%E4%BB%B6 and a
// blank becomes %20, while the port and the query stay as they were.
TEST_F(FileSystemHttpHelperTest, AddressesWithBlanksCjkAndAPortAreEncoded) {
    CloudFileService::File file;
    file.path = QStringLiteral("/课件/a b.pdf");
    file.fileUrl = QStringLiteral("https://127.0.0.1:8443/课件/a b.pdf?e=1");
    file.transUrl = QStringLiteral("https://127.0.0.1:8443/t/a b/");
    cloud->addFile(kUid, false, file);
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::fetchFileReply);
    helper.fetchFile(file.path, false);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    const FSFileResponse got = spy[0][0].value<QSharedPointer<FSGetFileResponse>>()->file;
    EXPECT_EQ(got.fileurl, "https://127.0.0.1:8443/%E8%AF%BE%E4%BB%B6/a%20b.pdf?e=1");
    EXPECT_EQ(got.transurl, "https://127.0.0.1:8443/t/a%20b/");
    // The file's path is not an address and stays unencoded; an address that was not set stays
    // empty.
    EXPECT_EQ(got.filepath, file.path);
    EXPECT_TRUE(got.trans_zip_url.isEmpty());
}

TEST_F(FileSystemHttpHelperTest, RepliesOfADestroyedClientAreReleased) {
    // The delay of 200 ms keeps the upload's reply open while the helper goes out of scope in the
    // block below, so the reply has to be released without its client.
    cloud->failNext("/netdisk/upload_file", ServedReply::envelope(0, "ok").withDelay(200));
    ReplyDeletions deletions;
    {
        FileSystemHttpHelper helper;
        FSUploadFileRequest ufreq;
        ufreq.upload_dir = QStringLiteral("/");
        ufreq.filename = QStringLiteral("a.pdf");
        helper.uploadFile(ufreq);
    }
    ASSERT_TRUE(waitUntil([&] { return deletions.count() == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(deletions.allGone());
}

}  // namespace

namespace {

// The cloud file module of the loopback service: the pre-check's answers, finished uploads joining the
// tree, and the scripted conversions pushed as 119.
using CloudFileServiceTest = FileSystemHttpHelperTest;

TEST_F(CloudFileServiceTest, PrecheckAnswersAndFinishedUploadsJoinTheTree) {
    cloud->refuseName(QStringLiteral("坏名字.pdf"));
    FileSystemHttpHelper helper;
    QSignalSpy spy(&helper, &FileSystemHttpHelper::uploadFileReply);
    // Sends one pre-check and waits for its answer. The spy is shared by all calls, so the wait is
    // for one more reply than before, and the last entry is then the answer to this call.
    const auto precheck = [&](const QString& dir, const QString& name, const QString& md5) {
        FSUploadFileRequest r;
        r.upload_dir = dir;
        r.filename = name;
        r.md5 = md5;
        r.file_size = 10;
        const int before = spy.count();
        helper.uploadFile(r);
        EXPECT_TRUE(waitUntil([&] { return spy.count() == before + 1; }));
        return spy.last()[0].value<QSharedPointer<FSUploadFileResponse>>();
    };
    // The same content already in that folder: nothing to send.
    EXPECT_EQ(precheck("/课件/数学", "copy.pdf", "0f343b0931126a20f133d67c2b018a3b")->code, 0);
    EXPECT_EQ(precheck("/课件", "坏名字.pdf", "aa")->code, CloudFileService::kCodeRefused);
    const auto needed = precheck("/新文件夹", "a.pdf", "bb");
    EXPECT_EQ(needed->code, CloudFileService::kCodeNeedsTransfer);
    EXPECT_EQ(needed->file_path, "/新文件夹/a.pdf");
    // The pre-check above announced content "bb" for this path. An upload with another md5 is
    // turned away and the matching one is taken, which also creates the folder.
    EXPECT_FALSE(cloud->addUploadedFile("/新文件夹/a.pdf", "other md5", 10));
    EXPECT_TRUE(cloud->addUploadedFile("/新文件夹/a.pdf", "bb", 10));
    EXPECT_TRUE(cloud->dirs(kUid, false).contains("/新文件夹/"));
    ASSERT_TRUE(cloud->file(kUid, false, "/新文件夹/a.pdf").has_value());
    // A fresh upload is still being handled at its first fetch, stored at the next.
    QSignalSpy fetched(&helper, &FileSystemHttpHelper::fetchFileReply);
    helper.fetchFile("/新文件夹/a.pdf", false);
    helper.fetchFile("/新文件夹/a.pdf", false);
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 2; }));
    QList<quint32> states;
    for (const auto& f : fetched) states << f[0].value<QSharedPointer<FSGetFileResponse>>()->file.upload_status;
    // Both fetches are out at the same time and their answers may come in either order, so the
    // states are sorted before they are compared with 1 and 2.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (QList<quint32>{1, 2}));
}

TEST_F(CloudFileServiceTest, DemoConversionsArePushedAfterTheFirstRequest) {
    // Clears what SetUp seeded, so that the two conversions scripted below are the first to be
    // pushed.
    cloud->reset();
    // Guards pushes, which the hook fills and the test reads while it waits.
    std::mutex mutex;
    QList<QJsonObject> pushes;
    cloud->setPushHook([&](quint32 uid, int id, const QJsonObject& body) {
        std::lock_guard<std::mutex> lock(mutex);
        if (uid == kUid && id == 119) pushes << body;
    });
    // The last argument sets the order: 10 comes before 20, so 第一课.pptx is expected at index 0 and
    // 第二课.pptx, with status 3 and result code 1005, at index 1.
    cloud->scriptConversion(kUid, "/课件/第一课.pptx", 2, 0, 10);
    cloud->scriptConversion(kUid, "/课件/第二课.pptx", 3, 1005, 20);
    cloud->seedDemo(kUid);  // its own scripts too, seconds later
    FileSystemHttpHelper helper;
    // The listing's own answer is not looked at. The call is made so that the service has its
    // first request, after which the scripted pushes come.
    helper.cd_pc("/", false);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return pushes.size() >= 2;
    }));
    // Held to the end of the test, so a later push from the demo scripts cannot change the list
    // while it is read.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(pushes[0].value("filepath").toString(), "/课件/第一课.pptx");
    EXPECT_EQ(pushes[0].value("trans_status").toInt(), 2);
    EXPECT_EQ(pushes[1].value("filepath").toString(), "/课件/第二课.pptx");
    EXPECT_EQ(pushes[1].value("trans_status").toInt(), 3);
    EXPECT_EQ(pushes[1].value("trans_result_code").toInt(), 1005);
    // The conversion also changes the file in the tree, so a later fetch would agree with the
    // push.
    EXPECT_EQ(cloud->file(kUid, false, "/课件/第二课.pptx")->transStatus, 3u);
}

}  // namespace
