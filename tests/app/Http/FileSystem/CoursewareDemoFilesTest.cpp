// The local service's demo courseware as the classroom meets it: listed through the real cloud file client,
// the documents converting once opened (the teacher's own told by push 119, the public one found by
// fetching), the files served under the addresses the listings and the video course name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <mutex>

#include "CloudFileService.h"
#include "CourseService.h"
#include "CoursewareDemoFiles.h"
#include "CoursewareFiles.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::CoursewareDemoFiles;
using SkyvaneServers::CoursewareFiles;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Must equal the uid in the login text of SetUp: the demo files are installed for this user, and
// the client lists them as the user logged in.
constexpr quint32 kUid = 10001;
// Never waited for. The timer hook catches each conversion, so the value is only compared with the
// delay the service asked for.
constexpr int kConversionMs = 400;

// Joins the real client to the cloud file service, with two hooks in between: one stores
// conversion timers instead of running them, the other records pushes. The test thereby decides
// when a conversion ends and can look at the state before and after. Both lists are shared with
// the hooks and are only touched under the mutex.
class CoursewareDemoFilesTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"session-token","phoneno":"13800000001","biz_type":4})");
        cloud.install(service());
        // Conversions end when the test says so.
        cloud.setConversionTimer([this](int delayMs, std::function<void()> end) {
            std::lock_guard<std::mutex> lock(mutex);
            conversions.append({delayMs, std::move(end)});
        });
        cloud.setPushHook([this](quint32 uid, int msgId, const QJsonObject& body) {
            std::lock_guard<std::mutex> lock(mutex);
            pushes.append({uid, msgId, body});
        });
        demo = std::make_unique<CoursewareDemoFiles>(service());
        demo->setConversionMs(kConversionMs);
        // A tiny clip is enough, as the tests look only for the type mark in its first bytes and
        // compare whole bodies with each other.
        SkyvaneServers::MediaFixtures::Clip clip;
        clip.size = QSize(320, 180);
        clip.frames = 10;
        demo->setVideo(clip);
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(demo->install(dir.path(), cloud, kUid, &error)) << error.toStdString();
    }
    // The demo goes first, while the cloud service and the folder still exist; left to the
    // destructor, the folder would be removed before it, since members are destroyed in reverse
    // order. The handlers are cleared last, so that the service, which lives on, keeps none that
    // refer to this fixture's members.
    void TearDown() override {
        demo.reset();
        NetTest::TearDown();
        service().clearHandlers();
    }

    // Returns null when no reply came in time. The failed expectation does not end the test, so
    // callers have to check the pointer before they use it.
    QSharedPointer<FSCDResponse> list(const QString& folder, bool isPublic) {
        FileSystemHttpHelper helper;
        QSignalSpy spy(&helper, &FileSystemHttpHelper::cdReply);
        helper.cd_pc(folder, isPublic);
        EXPECT_TRUE(waitUntil([&] { return spy.count() == 1; }));
        return spy.isEmpty() ? nullptr : spy[0][0].value<QSharedPointer<FSCDResponse>>();
    }
    // Asks for one file, which the service counts as opening it: for an unconverted document this
    // starts the conversion. On a missing reply the default record comes back, whose trans_status
    // of 0 matches none of the states expected here.
    FSFileResponse fetch(const QString& path, bool isPublic) {
        FileSystemHttpHelper helper;
        QSignalSpy spy(&helper, &FileSystemHttpHelper::fetchFileReply);
        helper.fetchFile(path, isPublic);
        EXPECT_TRUE(waitUntil([&] { return spy.count() == 1; }));
        if (spy.isEmpty()) return {};
        const auto resp = spy[0][0].value<QSharedPointer<FSGetFileResponse>>();
        EXPECT_EQ(resp->code, 0);
        return resp->file;
    }
    // What the service answers a GET of a path as it travels on the request line.
    SkyvaneServers::ServedReply get(const QByteArray& path) {
        ServedRequest request;
        request.method = "GET";
        request.path = path;
        // Handed to the service's dispatcher directly, without the network, so the path reaches
        // the handlers exactly as written.
        return service().dispatch(request);
    }
    SkyvaneServers::ServedReply getUrl(const QString& url) {
        const QString path = QUrl(url).path(QUrl::FullyEncoded);
        // "%25" is an encoded percent sign and would mean that the address was encoded twice, for
        // example "%E8" turned into "%25E8".
        EXPECT_FALSE(path.contains(QLatin1String("%25"))) << path.toStdString();
        return get(path.toLatin1());
    }

    struct Push {
        quint32 uid;
        int msgId;
        QJsonObject body;
    };
    // Hands out copies taken under the lock, so the caller can read them while further pushes
    // arrive.
    QList<Push> pushesOf(const QString& path) {
        std::lock_guard<std::mutex> lock(mutex);
        QList<Push> out;
        for (const Push& p : pushes) {
            if (p.body.value("filepath").toString() == path) out << p;
        }
        return out;
    }

    // The conversions started and not yet ended, by their time.
    QList<QPair<int, std::function<void()>>> takeConversions() {
        std::lock_guard<std::mutex> lock(mutex);
        QList<QPair<int, std::function<void()>>> out;
        // The swap empties the list, so each call returns only what was started since the call
        // before. It also lets the caller run the callbacks without the lock: ending a conversion
        // can send a push, and the push hook takes this same mutex, which would deadlock if it
        // were still held.
        out.swap(conversions);
        return out;
    }

    CloudFileService cloud;
    std::unique_ptr<CoursewareDemoFiles> demo;
    QTemporaryDir dir;
    std::mutex mutex;
    QList<Push> pushes;
    QList<QPair<int, std::function<void()>>> conversions;
};

TEST_F(CoursewareDemoFilesTest, TheTeacherListsThemAndTheirAddressesServeThem) {
    const auto own = list(CoursewareDemoFiles::kFolder, false);
    ASSERT_TRUE(own);
    // A QMap gives its keys in sorted order, which is why the expected list is sorted before the
    // comparison. The match is exact, so an extra file in the folder fails as well.
    QMap<QString, FSFileResponse> files;
    for (const FSFileResponse& f : own->files) files.insert(f.filepath, f);
    QStringList expected{CoursewareDemoFiles::kConvertingDoc, CoursewareDemoFiles::kFailingDoc, CoursewareDemoFiles::kAudio,
                         CoursewareFiles::kDemoVideo};
    expected.sort();
    EXPECT_EQ(files.keys(), expected);
    const auto shared = list(QStringLiteral("/公共资料/"), true);
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->files.size(), 1);
    // Added only after the key comparison above, since the public file does not belong to the
    // teacher's own folder; the loop below needs it in the same map.
    files.insert(shared->files[0].filepath, shared->files[0]);
    EXPECT_EQ(shared->files[0].filepath, CoursewareDemoFiles::kPublicDoc);

    struct Expect {
        QString path;
        quint32 transStatus;
        QByteArray magic;
    };
    // Status 1 stands for a document not converted yet and 2 for a file ready to open. Video and
    // audio need no conversion and start at 2.
    for (const Expect& e : {Expect{CoursewareDemoFiles::kConvertingDoc, 1, "%PDF"},
                            Expect{CoursewareDemoFiles::kFailingDoc, 1, "%PDF"},
                            Expect{CoursewareDemoFiles::kPublicDoc, 1, "%PDF"},
                            Expect{CoursewareFiles::kDemoVideo, 2, "ftyp"}, Expect{CoursewareDemoFiles::kAudio, 2, "ID3"}}) {
        SCOPED_TRACE(e.path.toStdString());
        const FSFileResponse f = files.value(e.path);
        EXPECT_EQ(f.trans_status, e.transStatus);
        EXPECT_EQ(f.upload_status, 2u);
        // Media open as they are; documents only once converted.
        EXPECT_EQ(f.transurl.isEmpty(), e.transStatus == 1);
        const SkyvaneServers::ServedReply reply = getUrl(f.fileurl);
        EXPECT_EQ(f.fileurl.toStdString(), demo->urlOf(e.path).toStdString());
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(quint32(reply.body.size()), f.file_size);
        // The mark is searched within the first 12 bytes because it does not always come first:
        // "%PDF" and "ID3" open their files, while "ftyp" in an MP4 follows a four-byte box size.
        EXPECT_TRUE(reply.body.left(12).contains(e.magic));
    }

    // The video course opens its main courseware from "/local/files" and the plain cloud path, the form
    // FFmpeg puts on the request line when it streams it.
    const auto course = SkyvaneServers::CourseService::demoVideoCourses(QDateTime::currentSecsSinceEpoch());
    ASSERT_EQ(course.size(), 1);
    EXPECT_EQ(course[0].matePath, CoursewareFiles::kDemoVideo);
    // The left side sends the path as raw UTF-8, the right side percent-encoded, and both must
    // give the same bytes. The loop above has already shown that the right side is the real video,
    // so two equal error bodies cannot pass.
    EXPECT_EQ(get(QByteArray(CoursewareFiles::kFilesPrefix) + course[0].matePath.toUtf8()).body,
              getUrl(demo->urlOf(CoursewareFiles::kDemoVideo)).body);
}

// Takes each document through its states: 1 when listed, 1 when opened, 1 while the conversion
// runs, then 2 for success or 3 for failure. The teacher's own documents are announced by a push,
// while the public one has none and its end shows only in the next fetch.
TEST_F(CoursewareDemoFilesTest, DocumentsConvertOnceOpened) {
    struct Case {
        QString path;
        bool isPublic;
        quint32 transStatus;
        qint32 code;
        bool pushed;
    };
    for (const Case& c : {Case{CoursewareDemoFiles::kConvertingDoc, false, 2, 0, true},
                          Case{CoursewareDemoFiles::kFailingDoc, false, 3, CoursewareDemoFiles::kFailedCode, true},
                          Case{CoursewareDemoFiles::kPublicDoc, true, 2, 0, false}}) {
        SCOPED_TRACE(c.path.toStdString());
        // Listing is not opening: its answer comes after the service has handled it, and no conversion
        // was started by then; the file is still converting.
        list(c.isPublic ? QStringLiteral("/公共资料/") : CoursewareDemoFiles::kFolder, c.isPublic);
        EXPECT_TRUE(takeConversions().isEmpty());
        EXPECT_EQ(fetch(c.path, c.isPublic).trans_status, 1u);
        // The opening started it, for the conversion's time; once that has passed, it is done.
        const auto started = takeConversions();
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].first, kConversionMs);
        // Fetching again while a conversion runs must not start another. A second one would stay
        // in the list and fail the emptiness check of the next case.
        EXPECT_EQ(fetch(c.path, c.isPublic).trans_status, 1u);
        // Ends the conversion at once on the test's own thread, in place of the 400 ms timer.
        started[0].second();
        const FSFileResponse done = fetch(c.path, c.isPublic);
        EXPECT_EQ(done.trans_status, c.transStatus);
        EXPECT_EQ(done.trans_result_code, c.code);
        if (c.transStatus == 2) {
            const SkyvaneServers::ServedReply pdf = getUrl(done.transurl);
            EXPECT_TRUE(pdf.body.startsWith("%PDF-"));
            // In a PDF the page tree's "/Count" entry holds the number of pages, so this tells the
            // converted document from a mere file with the right header.
            EXPECT_TRUE(pdf.body.contains("/Count " + QByteArray::number(CoursewareDemoFiles::kConvertedPages)));
        } else {
            EXPECT_TRUE(done.transurl.isEmpty());
        }
        const QList<Push> got = pushesOf(c.path);
        ASSERT_EQ(got.size(), c.pushed ? 1 : 0);
        if (c.pushed) {
            EXPECT_EQ(got[0].uid, kUid);
            EXPECT_EQ(got[0].msgId, CloudFileService::kFileStatusPush);
            EXPECT_EQ(got[0].body.value("trans_status").toInt(), int(c.transStatus));
            // Compared as QUrl values, so that two spellings of the same address do not count as a
            // difference.
            EXPECT_EQ(QUrl(got[0].body.value("trans_url").toString()), QUrl(done.transurl));
        }
    }
}

}  // namespace
