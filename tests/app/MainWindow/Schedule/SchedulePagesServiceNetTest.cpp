// The schedule pages against the loopback course service and the real push channel: a class that ends
// with a recording shows on the past-course page as converting, and its replay appears on the same card
// once the service announces it ready (112), without the page loading again; a demo course's card on the
// upcoming page shows its teacher's photo as the service serves it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <mutex>

#include "AccountTestSupport.h"
#include "ClassRecorder.h"
#include "CourseService.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/RoundImgLabel.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoHistoryBoxWidget.h"
#include "MainWindow/Schedule/CourseListFutureWidget.h"
#include "MainWindow/Schedule/CourseListHistoryWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"
#include "MainWindow/Schedule/TipPanel.h"
#include "PLogin/PLoginManager.h"
#include "PushTestServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "ReliableTestSupport.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"

using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

constexpr quint32 kTeacherUid = AccountService::kDemoTeacherUid;

using SkyvaneNetTest::pushServer;
[[maybe_unused]] push_test::PushServer& g_started = pushServer();

// A class of the demo teacher with one student that runs now and ends in endsInMin minutes.
CourseService::Course runningClass(const QString& id, quint32 room, qint64 nowSec, int endsInMin) {
    CourseService::Course c;
    c.id = id;
    c.name = QStringLiteral("录制课 ") + id;
    c.roomId = room;
    c.startSec = nowSec - 30 * 60;
    c.durationMin = 30 + endsInMin;
    c.hostUid = kTeacherUid;
    c.stageCount = 4;
    CourseService::Member host;
    host.uid = kTeacherUid;
    host.identity = CourseService::kTeacherIdentity;
    host.name = QStringLiteral("王芳");
    CourseService::Member student;
    student.uid = AccountService::kDemoStudentUid1;
    student.name = QStringLiteral("李明");
    c.members = {host, student};
    return c;
}

class SchedulePagesServiceNetTest : public SkyvaneNetTest::AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        ASSERT_TRUE(records.isValid());
        recorder = std::make_unique<ClassRecorder>(records.path().toStdString(), [this] { return nowMs; });
        courses = std::make_unique<CourseService>(*accounts);
        courses->setClock([this] { return nowMs; });
        const qint64 now = nowMs / 1000;
        courses->setCourses({runningClass("950001", 850001, now, 1), runningClass("950002", 850002, now, 60),
                             runningClass("950003", 850003, now, 60)});
        courses->setPusher([this](quint32 uid, quint16 msgid, const QByteArray& data) {
            {
                std::lock_guard<std::mutex> lock(pushedMutex);
                pushed << QStringLiteral("%1:%2").arg(uid).arg(msgid);
            }
            pushServer().push(uid, msgid, CourseService::kPushChannel, data.toStdString());
        });
        // As the local service does: the room's file closes with its class and is served by its name.
        courses->setRecorder([this](quint32 roomId) -> std::optional<CourseService::Recording> {
            const std::optional<ClassRecorder::Recording> done = recorder->closeRoom(roomId);
            if (!done) return std::nullopt;
            const QString file = QString::fromStdString(done->path);
            return CourseService::recordingOf(file, QStringLiteral("/recordings/") + QFileInfo(file).fileName(),
                                              done->duration_ms);
        });
        courses->install(service());
        courses->tick();  // notes where the classes stand
        ASSERT_TRUE(loginAs(QStringLiteral("13800000001")));
        const ReliableSdk::ReliableTiming timing = ReliableTest::scaledTiming();
        ReliableSdk::reliable_set_timing(&timing);
        Lyn::GlobalWebSocketManager::getInstance()->setRetryIntervals(100, 400);
        ASSERT_TRUE(Lyn::GlobalWebSocketManager::getInstance()->create());
        ASSERT_TRUE(waitUntil([] { return pushServer().connectionOf(kTeacherUid) != 0; }));
    }
    void TearDown() override {
        Lyn::GlobalWebSocketManager::getInstance()->destroy();
        ReliableSdk::reliable_set_timing(nullptr);
        service().clearHandlers();
        AccountNetTest::TearDown();
    }
    QStringList pushesTo(quint32 uid, quint16 msgid) {
        std::lock_guard<std::mutex> lock(pushedMutex);
        return pushed.filter(QStringLiteral("%1:%2").arg(uid).arg(msgid));
    }
    ServedReply finishAsTeacher(const QString& courseId) {
        ServedRequest r;
        r.method = "POST";
        r.path = "/course/finish";
        const PLoginManager::Info me = PLoginManager::getInstance()->getInfo();
        r.headers.append({"lyn-uid", QByteArray::number(me.uid)});
        r.headers.append({"lyn-token", me.token.toLatin1()});
        r.body = QJsonDocument(QJsonObject{{"course_id", courseId}}).toJson(QJsonDocument::Compact);
        return courses->finish(r);
    }

    QTemporaryDir records;
    std::unique_ptr<ClassRecorder> recorder;
    std::unique_ptr<CourseService> courses;
    std::mutex pushedMutex;
    QStringList pushed;  // "<uid>:<msgid>", written on the server's thread
};

template <typename Card = Lyn::CourseInfoHistoryBoxWidget>
Card* cardOf(QWidget* page, const QString& courseId) {
    for (auto* card : page->findChildren<Card*>()) {
        if (card->course() && card->course()->data().course_id == courseId) return card;
    }
    return nullptr;
}

}  // namespace

TEST_F(SchedulePagesServiceNetTest, AnEndedClassShowsConvertingThenItsReplayOnTheSameCard) {
    Lyn::CoursePagedDataHolder holder;
    auto* list = new Lyn::CourseListHistoryWidget(nullptr, &holder);
    std::unique_ptr<QWidget> page(list);
    list->resize(1060, 630);
    list->show();
    list->refresh();
    ASSERT_TRUE(waitUntil([&] { return list->tipPanel()->panelType() == Lyn::TipPanel::PanelNoHistory; }));

    struct Row {
        const char* name;
        QString courseId;
        quint32 room;
        bool finishedByHost;  // else its time runs out
        bool recorded;
    } rows[] = {{"time runs out", "950001", 850001, false, true},
                {"the host finishes it", "950002", 850002, true, true},
                {"nothing was recorded", "950003", 850003, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray datagram(40, '\x5a');
        if (row.recorded) {
            recorder->onZone(row.room, reinterpret_cast<const uint8_t*>(datagram.constData()), datagram.size());
            nowMs += 1500;
            recorder->onZone(row.room, reinterpret_cast<const uint8_t*>(datagram.constData()), datagram.size());
        }
        // Counted on this page's own history (another test's page may listen to the pushes too).
        QSignalSpy reloads(&holder, &Lyn::CoursePagedDataHolder::refreshDone);
        if (row.finishedByHost) {
            ASSERT_EQ(QJsonDocument::fromJson(finishAsTeacher(row.courseId).body).object().value("code").toInt(-1), 0);
        } else {
            nowMs += 60 * 1000;
            courses->tick();
        }
        // 116 and 120: the page loads the history again and shows the course, its replay converting.
        ASSERT_TRUE(waitUntil([&] { return cardOf(list, row.courseId) != nullptr; }));
        EXPECT_EQ(reloads.size(), 1);
        Lyn::CourseTreeWidget* tree = list->courseTree();
        Lyn::CourseInfoHistoryBoxWidget* card = cardOf(list, row.courseId);
        auto* bottom = card->findChild<Lyn::CourseInfoHistoryBoxBottom*>();
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(card->course()->data().isrecord, row.recorded ? 1 : 0);
        EXPECT_TRUE(card->course()->data().recordurl.isEmpty());
        EXPECT_EQ(bottom->replayMessage(),
                  SkyvaneNetTest::localeText(row.recorded ? "IDS_REPLAY_IS_GENERATING" : "IDS_NO_REPLAY"));

        // Converted: a 112 of the past course to its members; the same card shows the replay.
        const int updatesBefore = pushesTo(kTeacherUid, CourseService::kPushUpdated).size();
        nowMs += CourseService::kRecordingReadySec * 1000;
        courses->tick();
        if (!row.recorded) {
            // The service pushes from inside tick(): it pushed nothing.
            EXPECT_EQ(pushesTo(kTeacherUid, CourseService::kPushUpdated).size(), updatesBefore);
            EXPECT_EQ(bottom->replayMessage(), SkyvaneNetTest::localeText("IDS_NO_REPLAY"));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !card->course()->data().recordurl.isEmpty(); }));
        EXPECT_EQ(cardOf(list, row.courseId), card);
        EXPECT_TRUE(bottom->replayMessage().isEmpty());
        EXPECT_EQ(bottom->replayButton()->text(), SkyvaneNetTest::localeText("IDS_COURSE_REPLAY"));
        EXPECT_EQ(reloads.size(), 1);
        EXPECT_EQ(list->courseTree(), tree);
        EXPECT_EQ(pushesTo(AccountService::kDemoStudentUid1, CourseService::kPushUpdated).size(),
                  pushesTo(kTeacherUid, CourseService::kPushUpdated).size());

        // The address names the closed file, which the record describes.
        const Lyn::CourseInfo& info = card->course()->data();
        ASSERT_EQ(recorder->files().size(), row.courseId == "950001" ? 1u : 2u);
        const QString file = QString::fromStdString(recorder->files().back());
        EXPECT_EQ(info.recordurl, service().url(QStringLiteral("/recordings/") + QFileInfo(file).fileName()));
        EXPECT_EQ(info.record_dura, 1500);
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        EXPECT_EQ(info.record_file_size, bytes.size());
        EXPECT_EQ(info.record_md5, QString::fromLatin1(QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Md5).toHex()));
        // Later datagrams of the room start a new file.
        EXPECT_FALSE(recorder->closeRoom(row.room).has_value());
    }
    EXPECT_EQ(pushesTo(kTeacherUid, CourseService::kPushUpdated).size(), 2);
}

// The course records name the teacher's photo by its whole address on the service, as the account's own
// records do: the card fetches it from there and shows it.
TEST_F(SchedulePagesServiceNetTest, ADemoCourseCardShowsItsTeachersPhotoFromTheService) {
    PPathManager::getInstance()->setUserId(QStringLiteral("13800000001"));
    courses->setCourses(CourseService::demoScheduleCourses(nowMs / 1000));
    const std::optional<AccountService::Account> teacher = accounts->accountOf(kTeacherUid);
    ASSERT_TRUE(teacher.has_value());
    // The demo photo is kept as a path of the service.
    ASSERT_TRUE(teacher->photoUrl.startsWith(QStringLiteral("/photo/"))) << teacher->photoUrl.toStdString();
    const QString url = service().url(teacher->photoUrl);
    const QString path = Lyn::CourseInfoBoxWidget::teacherPhotoPath(url);
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);

    Lyn::CourseDataHolder store;
    auto* list = new Lyn::CourseListFutureWidget(nullptr, &store);
    std::unique_ptr<QWidget> page(list);
    list->resize(1060, 630);
    list->show();
    list->refresh();
    const QString soon = QString::fromLatin1(CourseService::kDemoSoonId);
    ASSERT_TRUE(waitUntil([&] { return cardOf<Lyn::CourseInfoBoxWidget>(list, soon) != nullptr; }));
    Lyn::CourseInfoBoxWidget* card = cardOf<Lyn::CourseInfoBoxWidget>(list, soon);
    EXPECT_EQ(card->course()->data().teacher_info.photo_url, url);
    ASSERT_TRUE(waitUntil([&] { return !card->upper()->photo()->currentKey().isEmpty(); }));
    EXPECT_TRUE(card->upper()->photo()->currentKey().contains(path));
    EXPECT_FALSE(QImage(path).isNull()) << "the fetched photo is a picture";
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(service().requestsTo(teacher->photoUrl.toUtf8()).size(), 1);
}
