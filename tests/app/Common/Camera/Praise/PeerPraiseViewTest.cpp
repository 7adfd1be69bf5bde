// The praise layer of a student's tile over the room model, the session bridge with the recording fake
// facade, and the praise endpoints of the loopback service.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>

#include <memory>

#include "Base/Locale.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/ui/LottieView.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"

namespace {

using Lyn::PeerPraiseView;
using Lyn::PeerView;
using RoomModelTest::member;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

// Drives the praise layer of student tiles in two ways: by a local press through praise(), and by
// a praise arriving from the room through the bridge signal. A press is checked for the command
// the fake facade records, the request the loopback service receives, and the count, animation or
// toast on the tile. Members must have joined before their tile is built, and a test that presses
// sets the quota first. PraiseAnswer marks the moment when the room model is free for the next
// praise.
constexpr uint32_t kTeacher = 1;
constexpr uint32_t kStudent = 20;
constexpr uint32_t kOther = 21;

// The service's answer to the praise the room model just sent, through the course helper it made for it
// (its newest): once it came, the room model takes the next praise.
class PraiseAnswer {
public:
    // Build this straight after the praise, before any wait: the reply is delivered by the event
    // loop, so a later spy could miss it. Children are listed in the order they were added, which
    // makes the last helper the newest. With no helper found both spies stay null and came() stays
    // false.
    PraiseAnswer() {
        const QList<Lyn::CourseHttpHelper*> helpers =
            PUserManager::getInstance()->findChildren<Lyn::CourseHttpHelper*>();
        if (helpers.isEmpty()) return;
        m_replied = std::make_unique<QSignalSpy>(helpers.last(), &Lyn::CourseHttpHelper::givePraiseReply);
        m_failed = std::make_unique<QSignalSpy>(helpers.last(), &Lyn::CourseHttpHelper::givePraiseNetError);
    }
    // Both spies are created together, so checking the first one for null covers the second. A
    // network error counts as an answer too.
    bool came() const { return m_replied && (!m_replied->isEmpty() || !m_failed->isEmpty()); }

private:
    std::unique_ptr<QSignalSpy> m_replied;
    std::unique_ptr<QSignalSpy> m_failed;
};

class PeerPraiseViewTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        // The texts are loaded once per process and kept for later tests; the toast checks compare
        // against them.
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        course(0, 6);
        window.resize(1200, 800);
        // The default answer is an immediate success. A test that needs a slower service registers
        // the same path again.
        service().on("POST", "/course/praise/give", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    }
    void TearDown() override {
        // Tiles go before the base TearDown, while the room model they show still exists. Deleting
        // a child also takes it out of the window, so the window does not delete it a second time,
        // and a tile that is already gone reads as null.
        for (auto& t : tiles) delete t.data();
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
    }
    // The course's praise list: quota and the counts given so far.
    void quota(int total, const QList<QPair<uint32_t, int>>& given = {}) {
        QJsonArray praises;
        for (const auto& entry : given) praises.append(QJsonObject{{"uid", qint64(entry.first)}, {"praise", entry.second}});
        service().on("POST", "/course/praise", [total, praises](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"total", total}, {"praises", praises}});
        });
        users->requestPraise();
        // The new total is the sign that the reply has arrived, so pass a total that differs from
        // the current one; otherwise the wait ends at once and the given counts may not be in yet.
        ASSERT_TRUE(waitUntil([&] { return users->getPraiseTotalCount() == total; }));
    }
    PeerView* tile(uint32_t uid) {
        auto* t = new PeerView(users->getUser(uid), 2, 0, &window);
        tiles << t;
        return t;
    }
    // Counts every control message, so it equals the number of praises only while a test causes no
    // other command.
    size_t praisesSent() const { return fake->callsNamed("send_ctrl_message").size(); }

    QWidget window;
    QList<QPointer<PeerView>> tiles;
};

TEST_F(PeerPraiseViewTest, ShowsTheCountOnlyWhenThereIsOne) {
    PeerPraiseView view(kStudent, nullptr);
    view.resize(240, 135);
    view.show();
    EXPECT_EQ(view.objectName(), QStringLiteral("PraiseView"));
    EXPECT_TRUE(view.praiseIcon()->isHidden());
    EXPECT_TRUE(view.praiseLabel()->isHidden());
    view.setPraiseCount(0);
    EXPECT_TRUE(view.praiseLabel()->isHidden());
    EXPECT_TRUE(view.praiseLabel()->text().isEmpty());

    view.setPraiseCount(5);
    EXPECT_FALSE(view.praiseIcon()->isHidden());
    EXPECT_FALSE(view.praiseLabel()->isHidden());
    EXPECT_EQ(view.praiseLabel()->text(), QString::fromUtf8("×5"));
    // Top right, icon before count.
    QTest::qWait(0);
    // The geometry is only valid after the layout pass that the wait above allows. In a view 240
    // wide the icon has to start to the right of 120.
    EXPECT_GT(view.praiseIcon()->geometry().left(), view.width() / 2);
    EXPECT_LT(view.praiseIcon()->geometry().right(), view.praiseLabel()->geometry().left());
    EXPECT_LT(view.praiseLabel()->geometry().top(), 10);

    view.setPraiseCount(0);
    EXPECT_TRUE(view.praiseIcon()->isHidden());
    EXPECT_TRUE(view.praiseLabel()->isHidden());
}

TEST_F(PeerPraiseViewTest, OnlyStudentTilesCarryAPraiseLayer) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    EXPECT_EQ(tile(kTeacher)->praiseView(), nullptr);
    PeerView* student = tile(kStudent);
    ASSERT_NE(student->praiseView(), nullptr);
    // Mouse events pass through the layer to the tile beneath, which it covers completely.
    EXPECT_TRUE(student->praiseView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    window.show();
    EXPECT_EQ(student->praiseView()->size(), student->size());
    student->setFixedSize(320, 180);
    EXPECT_EQ(student->praiseView()->size(), QSize(320, 180));
}

TEST_F(PeerPraiseViewTest, TwoPressesWithinASecondGiveOnePraise) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    // Ten praises and none given yet, so the quota cannot be what stops the second press.
    ASSERT_NO_FATAL_FAILURE(quota(10));
    PeerView* student = tile(kStudent);
    window.show();
    PeerPraiseView* praise = student->praiseView();
    QSignalSpy started(praise, &PeerPraiseView::animationStarted);
    praise->praise();
    const PraiseAnswer answer;
    EXPECT_TRUE(praise->isPraising());
    // This press falls into the praising time of the first and is dropped, so the facade still has
    // one message.
    praise->praise();
    ASSERT_EQ(praisesSent(), 1u);
    // The praise reaches the room as a type 7 command naming the student, and the tile counts it.
    const auto call = fake->callsNamed("send_ctrl_message").front();
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(call.data)).object();
    EXPECT_EQ(json.value("type").toInt(), 7);
    // No event loop has run since the press, so the count goes up without waiting for the service.
    EXPECT_EQ(praise->praiseLabel()->text(), QString::fromUtf8("×1"));
    EXPECT_EQ(started.count(), 1);
    ASSERT_NE(praise->praiseAnimation(), nullptr);
    EXPECT_EQ(praise->praiseAnimation()->size(), praise->size());
    ASSERT_NE(praise->praiseSound(), nullptr);
    EXPECT_EQ(praise->praiseSound()->source(), QUrl(QStringLiteral("qrc:/sound/Praise.wav")));

    // After the praising time (and the service's answer) the next press goes out.
    ASSERT_TRUE(waitUntil([&] { return !praise->isPraising(); }));
    EXPECT_EQ(praise->praiseAnimation(), nullptr);
    // The end of the praising time is not enough: the room model also refuses a praise while the
    // previous one is unanswered, so both are awaited before the next press.
    ASSERT_TRUE(waitUntil([&] { return answer.came(); }));
    EXPECT_EQ(service().requestsTo("/course/praise/give").size(), 1);
    praise->praise();
    EXPECT_EQ(praisesSent(), 2u);
}

TEST_F(PeerPraiseViewTest, TwoPraisesWithinTheIntervalGiveOneAnimationAndCountTwo) {
    // The local user is a student here, so the praises come in through the bridge and not from a
    // press.
    joinLocal(member(kOther, 6));
    join(member(kStudent, 6));
    PeerView* student = tile(kStudent);
    window.show();
    PeerPraiseView* praise = student->praiseView();
    // A short interval lets the test see its end quickly. The two signals below are handled back
    // to back, well inside it.
    praise->setPraisingIntervalMs(300);
    QSignalSpy started(praise, &PeerPraiseView::animationStarted);
    // Two praises the room delivers from the teacher.
    emit bridge->signal_on_user_praised(kStudent);
    emit bridge->signal_on_user_praised(kStudent);
    // The interval holds back only the animation, never the count: two praises give one start and
    // ×2.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(praise->praiseLabel()->text(), QString::fromUtf8("×2"));
    // Once the interval is over a praise starts the next animation.
    ASSERT_TRUE(waitUntil([&] { return praise->praiseAnimation() == nullptr; }));
    emit bridge->signal_on_user_praised(kStudent);
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(praise->praiseLabel()->text(), QString::fromUtf8("×3"));
}

TEST_F(PeerPraiseViewTest, AUsedUpQuotaShowsTheToastAndSendsNothing) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    join(member(kOther, 6));
    // The quota is shared by the whole course: 2 for this student and 1 for the other use up all
    // 3, although this tile alone has only 2.
    ASSERT_NO_FATAL_FAILURE(quota(3, {{kStudent, 2}, {kOther, 1}}));
    PeerView* student = tile(kStudent);
    window.show();
    PeerPraiseView* praise = student->praiseView();
    // The tile is built after the list arrived and shows the earlier praises from the start.
    EXPECT_EQ(praise->praiseLabel()->text(), QString::fromUtf8("×2"));
    praise->praise();
    EXPECT_EQ(praisesSent(), 0u);
    EXPECT_FALSE(praise->isPraising());
    auto* toast = praise->findChild<Lyn::ToastWidget*>();
    ASSERT_NE(toast, nullptr);
    // The number in the text is the course total of 3, not this student's 2.
    EXPECT_EQ(toast->label()->text(), QString::fromUtf8("3次点赞已用完"));
    EXPECT_EQ(toast->displayTimer()->interval(), 3000);
    // A request the press made would have reached the service by then.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo("/course/praise/give").isEmpty());
}

TEST_F(PeerPraiseViewTest, ARefusalOfTheRoomModelLeavesTheTileIdle) {
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    join(member(kOther, 6));
    ASSERT_NO_FATAL_FAILURE(quota(10));
    // The service is slow to record the first praise: the room model refuses a second one meanwhile.
    service().on("POST", "/course/praise/give",
                 [](const ServedRequest&) { return ServedReply::envelope(0, "ok").withDelay(1500); });
    PeerView* first = tile(kStudent);
    PeerView* second = tile(kOther);
    window.show();
    first->praiseView()->praise();
    const PraiseAnswer answer;
    ASSERT_EQ(praisesSent(), 1u);
    // The second tile is not praising itself, so its press gets as far as the room model, which is
    // still waiting for the first answer, 1500 ms away.
    second->praiseView()->praise();
    EXPECT_EQ(praisesSent(), 1u);
    EXPECT_FALSE(second->praiseView()->isPraising());
    // A busy room model refuses silently; the toast is kept for presses that waiting would not
    // help.
    EXPECT_EQ(second->praiseView()->findChild<Lyn::ToastWidget*>(), nullptr);
    // Once recorded, the other tile may praise.
    ASSERT_TRUE(waitUntil([&] { return answer.came(); }));
    EXPECT_EQ(service().requestsTo("/course/praise/give").size(), 1);
    second->praiseView()->praise();
    EXPECT_EQ(praisesSent(), 2u);
}

TEST_F(PeerPraiseViewTest, AStudentCannotPraise) {
    joinLocal(member(kOther, 6));
    join(member(kStudent, 6));
    // With quota left, the role of the local user is the only reason for the refusal.
    ASSERT_NO_FATAL_FAILURE(quota(10));
    PeerPraiseView* praise = tile(kStudent)->praiseView();
    praise->praise();
    EXPECT_EQ(praisesSent(), 0u);
    EXPECT_NE(praise->findChild<Lyn::ToastWidget*>(), nullptr);
}

TEST_F(PeerPraiseViewTest, AResizeDropsThePlayingAnimation) {
    joinLocal(member(kOther, 6));
    join(member(kStudent, 6));
    PeerView* student = tile(kStudent);
    student->setFixedSize(240, 135);
    window.show();
    PeerPraiseView* praise = student->praiseView();
    emit bridge->signal_on_user_praised(kStudent);
    // The layer forgets the animation at once but the widget is destroyed later by the event loop.
    // The QPointer follows it through both steps: first hidden, then gone.
    QPointer<Lyn::LottieView> animation = praise->praiseAnimation();
    ASSERT_NE(animation, nullptr);
    // The size has to differ from the 240 by 135 set above, as an unchanged size sends no resize
    // event.
    student->setFixedSize(480, 270);
    EXPECT_EQ(praise->praiseAnimation(), nullptr);
    EXPECT_TRUE(animation->isHidden());
    ASSERT_TRUE(waitUntil([&] { return animation.isNull(); }));
}

}  // namespace
