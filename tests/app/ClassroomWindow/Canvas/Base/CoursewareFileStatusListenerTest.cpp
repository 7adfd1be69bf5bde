// The conversion wait of a courseware view against the loopback cloud file service: the teacher's one
// request and then polling (public files) or push listening (private ones), the student's pushes, and the
// converting panel's outcome; failed conversions and replies the service refuses or garbles end the wait
// with the failed panel.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Base/CoursewareFileStatusListener.h"
#include "CloudFileService.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "../PostedEvents.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestWait.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"
#include "model/course/PCourseManager.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneTest::waitUntil;

namespace {

// Serves both as the local member's id and as the owner under which addDoc() stores the document.
constexpr quint32 kUid = BoardTest::kOwnUid;
const QString kDoc = QStringLiteral("/课件/讲义.docx");
const QString kTransUrl = QStringLiteral("https://files.example/trans/lecture.pdf");
const QString kZipUrl = QStringLiteral("https://files.example/trans/lecture.zip");

// Notes each converted URL and then calls the base class, so hiding the panel, updating the record
// and publishing to the room still happen as in a real view.
class TestKind : public CoursewareBaseWidget {
public:
    explicit TestKind(const CoursewareInfo& info) : CoursewareBaseWidget(ClassModeLive, info, nullptr) {}
    void OnCWConverted(const QString& url) override {
        converted << url;
        CoursewareBaseWidget::OnCWConverted(url);
    }
    QStringList converted;
};

QByteArray fileReply(int code, const QString& path, int state) {
    // The converted address is keyed transurl in this reply but trans_url in the body push()
    // builds, so the two cannot share one builder.
    QJsonObject file{{"filepath", path}, {"trans_status", state}, {"transurl", kTransUrl}, {"trans_zip_url", kZipUrl}};
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"file", file}}).toJson(QJsonDocument::Compact);
}

class CoursewareFileStatusListenerTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t","biz_type":4})"));
        PCourseManager::getInstance()->uninitialize();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ZoneFrameWrapper::DestroyInstance();
        // A failed assertion leaves SetUp() early with fake still null, which is why TearDown()
        // tests the pointer. The fake is looked up after Init() and not before.
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(home.path() + QStringLiteral("/pen-logs")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        fake->setResult("get_status", 2);
        becomes(BoardTest::Role::Teacher);
        cloud = std::make_unique<CloudFileService>();
        cloud->install(service());
    }
    // Work in flight is drained first: network replies, then the calls queued on the fake. Then
    // the wrapper is shut down and destroyed. The service's handlers are cleared last, while
    // cloud, a member, still exists.
    void TearDown() override {
        waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        if (fake) fake->waitIdle();
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        NetTest::TearDown();
        service().clearHandlers();
    }
    // Set the role before creating a view: teacher and student take different paths as soon as the
    // converting panel is created.
    void becomes(BoardTest::Role role) { fake->setLocalUser(BoardTest::member(kUid, role, "me")); }
    // The states used here are 1 for running, 2 for converted, and 3 and 4 for failed. Calling
    // this again for the same path and visibility changes what the service answers from then on,
    // which is how a test completes or fails a conversion midway.
    void addDoc(bool isPublic, quint32 state) {
        CloudFileService::File file;
        file.path = kDoc;
        file.transStatus = state;
        file.transUrl = kTransUrl;
        file.transZipUrl = kZipUrl;
        cloud->addFile(kUid, isPublic, file);
    }
    CoursewareInfo record(bool isPublic) {
        CoursewareInfo info;
        // The id returns in the room key that publishedConvertedUrl() looks for: 0x01000000 | 21
        // is 0x01000015.
        info.id = 21;
        info.type = CW_DOCUMENT;
        info.file_name = QStringLiteral("讲义.docx");
        info.net_path = kDoc;
        info.is_public = isPublic;
        return info;
    }
    int fetches() { return service().requestsTo("/netdisk/file").size(); }
    // Emits the dispatcher's signal directly, with no socket involved. The listener has handled it
    // when this returns, so tests check the outcome on the next line.
    static void push(const QString& path, int state) {
        const QJsonObject body{{"filepath", path}, {"trans_status", state}, {"trans_url", kTransUrl},
                               {"trans_zip_url", kZipUrl}};
        emit WebSocketJobDispatcher::getInstance()->fileSysNotify(
            119, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    // The converted URLs as the view wrote them to the room under its meta key.
    QString publishedConvertedUrl() const {
        // Returns the URL of the first matching write, or a null string if there is none. Other
        // keys and other command types are passed over. Call fake->waitIdle() first, because the
        // writes may still be queued.
        for (const auto& call : fake->callsNamed("kv_set")) {
            if (static_cast<unsigned>(call.args.at(0)) != (0x01000000u | 21u)) continue;
            auto cmd = ConvertJsonToSyncCmd(QByteArray::fromStdString(call.data));
            if (auto* meta = dynamic_cast<CWMetaSyncCmd*>(cmd.get())) return meta->cw_conv_url;
        }
        return QString();
    }

    SkyvaneTest::TempHome home;
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    std::unique_ptr<CloudFileService> cloud;
};

TEST_F(CoursewareFileStatusListenerTest, TeacherFileAlreadyConvertedTakesOneRequest) {
    addDoc(false, 2);
    TestKind view(record(false));
    view.CreateConvertPanel();
    ASSERT_NE(view.fileStatusListener(), nullptr);
    // The panel is visible at first even for a file that is already converted, since the state is
    // unknown until the reply arrives.
    EXPECT_FALSE(view.convertPanel()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !view.converted.isEmpty(); }));
    EXPECT_EQ(view.converted, QStringList{kTransUrl});
    EXPECT_EQ(view.GetCoursewareInfo().converted_file_url, kTransUrl);
    EXPECT_EQ(view.GetCoursewareInfo().zip_file_url, kZipUrl);
    EXPECT_TRUE(view.convertPanel()->isHidden());
    EXPECT_FALSE(view.fileStatusListener()->isListeningToPushes());
    EXPECT_EQ(fetches(), 1);
    fake->waitIdle();
    EXPECT_EQ(publishedConvertedUrl(), kTransUrl);
}

TEST_F(CoursewareFileStatusListenerTest, TeacherPrivateRunningListensToPushesOfItsFileOnly) {
    addDoc(false, 1);
    TestKind view(record(false));
    view.CreateConvertPanel();
    // Listening starts once the reply has said "running", so a push sent before this wait could be
    // missed.
    ASSERT_TRUE(waitUntil([&] { return view.fileStatusListener()->isListeningToPushes(); }));
    EXPECT_EQ(fetches(), 1);
    EXPECT_FALSE(view.fileStatusListener()->isPolling());
    // Neither push may end the wait: the first is converted but names another file, the second
    // names this file but is still running.
    push(QStringLiteral("/课件/别的.docx"), 2);
    push(kDoc, 1);
    EXPECT_TRUE(view.converted.isEmpty());
    push(kDoc, 2);
    EXPECT_EQ(view.converted, QStringList{kTransUrl});
    EXPECT_TRUE(view.convertPanel()->isHidden());
    fake->waitIdle();
    EXPECT_EQ(publishedConvertedUrl(), kTransUrl);
}

TEST_F(CoursewareFileStatusListenerTest, TeacherPublicRunningPollsUntilConverted) {
    addDoc(true, 1);
    TestKind view(record(true));
    view.CreateConvertPanel();
    // The first request goes out with the panel; the interval governs the polls after it. Three
    // requests are therefore the first one and two polls.
    view.fileStatusListener()->setPollInterval(50);
    // Two more answers "running", then the tree's own record is changed to converted.
    ASSERT_TRUE(waitUntil([&] { return fetches() >= 3; }));
    EXPECT_TRUE(view.converted.isEmpty());
    addDoc(true, 2);
    ASSERT_TRUE(waitUntil([&] { return !view.converted.isEmpty(); }));
    EXPECT_EQ(view.converted, QStringList{kTransUrl});
    EXPECT_FALSE(view.fileStatusListener()->isListeningToPushes());
    // Polling ended: no poll armed and none on its way, so no further request can come.
    const int settled = fetches();
    EXPECT_FALSE(view.fileStatusListener()->isPolling());
    // Delivering the queued events gives a leftover poll the chance to show itself before the
    // state and the request count are checked again.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_FALSE(view.fileStatusListener()->isPolling());
    EXPECT_EQ(GlobalNetworkManager::GetInstance()->pendingReplies(), 0);
    EXPECT_EQ(fetches(), settled);
}

TEST_F(CoursewareFileStatusListenerTest, PollFailureOrNetErrorKeepsPollingThenReportsFailure) {
    addDoc(true, 1);
    TestKind view(record(true));
    // Queued replies are used up in order. The first request gets "running", which starts the
    // polling, the second loses its connection, and from the third on the stored record answers.
    cloud->failNext("/netdisk/file", ServedReply::raw(200, fileReply(0, kDoc, 1), "application/json"));
    cloud->failNext("/netdisk/file", ServedReply{}.dropped());
    view.CreateConvertPanel();
    view.fileStatusListener()->setPollInterval(30);
    // The listener exists once the panel has been created. Attaching the spy here misses nothing,
    // because replies are handled when the event loop runs, which is first in waitUntil().
    QSignalSpy failed(view.fileStatusListener(), &CoursewareFileStatusListener::fileTransFailed);
    ASSERT_TRUE(waitUntil([&] { return fetches() >= 3; }));
    EXPECT_EQ(failed.count(), 0);
    // The dropped poll did not count as a failure; a state the service reports does. This one ends
    // the polling and leaves the panel up.
    addDoc(true, 4);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(view.fileStatusListener()->isPolling());
    EXPECT_TRUE(view.converted.isEmpty());
    EXPECT_FALSE(view.convertPanel()->isHidden());
}

// Attempt outcomes that end the wait with the failed panel at once.
struct AttemptCase {
    const char* name;
    std::function<void(CloudFileService&)> arrange;
};

TEST_F(CoursewareFileStatusListenerTest, AttemptFailuresShowTheFailedPanelAtOnce) {
    const std::vector<AttemptCase> cases = {
        {"state 3", [](CloudFileService& c) {
             c.failNext("/netdisk/file", ServedReply::raw(200, fileReply(0, kDoc, 3), "application/json"));
         }},
        {"state 4", [](CloudFileService& c) {
             c.failNext("/netdisk/file", ServedReply::raw(200, fileReply(0, kDoc, 4), "application/json"));
         }},
        {"code 1004", [](CloudFileService& c) {
             c.failNext("/netdisk/file", ServedReply::envelope(1004, QStringLiteral("no such file")));
         }},
        {"garbled", [](CloudFileService& c) {
             c.failNext("/netdisk/file", ServedReply::raw(200, "<html>oops</html>", "text/html"));
         }},
    };
    for (const AttemptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the view is made, so that this reply meets the view's first request. No
        // document is added, as the queued reply stands in for the stored record.
        c.arrange(*cloud);
        TestKind view(record(false));
        view.CreateConvertPanel();
        QSignalSpy failedSignal(view.fileStatusListener(), &CoursewareFileStatusListener::fileTransFailed);
        ASSERT_TRUE(waitUntil([&] { return failedSignal.count() == 1; }));
        EXPECT_FALSE(view.fileStatusListener()->isListeningToPushes());
        EXPECT_FALSE(view.convertPanel()->isHidden());
        EXPECT_TRUE(view.converted.isEmpty());
    }
}

TEST_F(CoursewareFileStatusListenerTest, AttemptNetworkFailureFallsBackToPushes) {
    addDoc(false, 1);
    cloud->failNext("/netdisk/file", ServedReply{}.dropped());
    TestKind view(record(false));
    view.CreateConvertPanel();
    // A lost connection says nothing about the conversion, so the wait goes on through pushes. A
    // garbled or refused reply, by contrast, ends it at once.
    ASSERT_TRUE(waitUntil([&] { return view.fileStatusListener()->isListeningToPushes(); }));
    QSignalSpy failed(view.fileStatusListener(), &CoursewareFileStatusListener::fileTransFailed);
    push(kDoc, 4);
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(CoursewareFileStatusListenerTest, StudentListensToPushesOnlyWhateverThePublicFlag) {
    addDoc(true, 1);
    becomes(BoardTest::Role::Student);
    TestKind view(record(true));
    view.CreateConvertPanel();
    // Checked without waiting: a student needs no first reply and listens as soon as the panel is
    // created. The record is public, so a teacher would poll here.
    EXPECT_TRUE(view.fileStatusListener()->isListeningToPushes());
    EXPECT_FALSE(view.fileStatusListener()->isPolling());
    // Whatever the panel set off has been sent by now; no request is on its way or was answered.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_EQ(GlobalNetworkManager::GetInstance()->pendingReplies(), 0);
    EXPECT_EQ(fetches(), 0);
    QSignalSpy failed(view.fileStatusListener(), &CoursewareFileStatusListener::fileTransFailed);
    push(QStringLiteral("/other.docx"), 3);
    EXPECT_EQ(failed.count(), 0);
    push(kDoc, 3);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(view.convertPanel()->isHidden());
    // A reported failure does not end the student's listening: a later push with state 2 still
    // converts the view and hides the panel.
    push(kDoc, 2);
    EXPECT_EQ(view.converted, QStringList{kTransUrl});
    EXPECT_TRUE(view.convertPanel()->isHidden());
}

}  // namespace
