// The answer card between a teacher and a student through the class-tool module of the loopback
// service: the card prepared, answered question by question, followed, ended and restarted; the
// batched status fetch; refusals and failed exchanges.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AccountTestSupport.h"
#include "AnswerCardTestSupport.h"
#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "ClassToolService.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerAnimationStacked.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardStudent.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerCardTeacher.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionChoiceWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerOptionSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerResultWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSettingWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsContentWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsSummary.h"
#include "ClassroomWindow/Gadget/AnswerCard/AnswerStatisticsWidget.h"
#include "ClassroomWindow/Gadget/AnswerCard/Common/AnswerHttpProxy.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "CourseService.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "TestWait.h"

using namespace Lyn;
using AnswerCardTest::member;
using AnswerCardTest::sentCards;
using SkyvaneServers::ClassToolService;
using SkyvaneServers::CourseService;
using SkyvaneTest::waitUntil;

namespace {

// These tests run real role objects against the loopback service, while the room's commands go to
// a recording fake. A command does not travel by itself: a test reads it back with sentCards and
// hands it to the other role through processSync. Only one account is signed in at a time, so
// become() must come before each part a role plays. Replies arrive through the event loop, hence
// the waits, and a closed window is checked for only after flush() has delivered its deferred
// deletion.
const QString kLecture = QString::fromLatin1(CourseService::kDemoLectureId);
const QString kTeacherPhone = QStringLiteral("13800000001");
const QString kStudentPhone = QStringLiteral("13800000002");
// A student's key is the uid, a slash and the nick, such as 10002/李明. The expected values below
// spell these keys out, so a changed uid or nick must be changed there too.
constexpr quint32 kTeacher = 10001;
constexpr quint32 kStudent = 10002;
constexpr quint32 kOtherStudent = 10003;

// Members depend on one another in declaration order: tools is built from accounts and courses,
// and courses from accounts. TearDown takes them down by hand in the reverse order.
class AnswerCardNetTest : public SkyvaneNetTest::AccountNetTest {
protected:
    // The base comes first because it provides the accounts and the service that both modules are
    // installed on. The fake's factory is reset before Init, and current() is read after it, so
    // that fake points at the instance this test's wrapper uses.
    void SetUp() override {
        AccountNetTest::SetUp();
        courses = std::make_unique<CourseService>(*accounts);
        courses->install(service());
        tools = std::make_unique<ClassToolService>(*accounts, *courses);
        tools->install(service());
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ASSERT_TRUE(ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp")));
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        canvas = std::make_unique<QWidget>();
        canvas->resize(900, 700);
    }
    void TearDown() override {
        // The canvas goes while the wrapper still exists, and deletions already posted are
        // delivered at once, so that no widget is destroyed later against a wrapper that is gone.
        canvas.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
        AccountNetTest::TearDown();  // the routes go first
        tools.reset();
        courses.reset();
    }

    // Signs in and takes that member's part in the room.
    void become(const QString& phone, quint32 uid, quint32 identity, const char* nick) {
        ASSERT_TRUE(loginAs(phone));
        fake->setLocalUser(member(uid, identity, nick));
        std::map<unsigned int, Parlo::UserInfo> others;
        for (const auto& m : {member(kTeacher, 9, "王芳"), member(kStudent, 6, "李明"), member(kOtherStudent, 6, "张伟"),
                              member(10099, 3, "observer")}) {
            // The local user must not appear among the remote ones. For the teacher the map ends
            // up with 10002, 10003 and 10099.
            if (m.uid != uid) others[m.uid] = m;
        }
        fake->setRemoteUsers(others);
    }
    // A template, so that teacher and student cards can share it. The default status stands for a
    // room with no card, and the short interval of 100 ms keeps the waits for a batched fetch
    // brief.
    template <typename Card>
    void enter(Card& card) {
        card.initStatus(AnswerCardGadgetStatus(), canvas.get());
        card.proxy()->setCourseId(kLecture);
        card.proxy()->setRequestIntervalMs(100);
    }
    // Reads the service's own state afresh at each call, not what a client believes. A missing
    // card gives an empty object, whose card_flag reads as 0, the same as a closed card.
    QJsonObject card() const { return tools->stateOf(kLecture).value(QStringLiteral("answer_card")).toObject(); }
    // Deferred deletes are not carried out by ordinary event processing at this nesting level in
    // every case, so they are sent explicitly; the null receiver covers all objects.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<CourseService> courses;
    std::unique_ptr<ClassToolService> tools;
    // Not owned here; it is valid only between Init in SetUp and UnInit in TearDown.
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    std::unique_ptr<QWidget> canvas;
};

// The assertions trace two sequences side by side: card_flag on the service goes 1, 2, 0 for
// running, ended and closed, and the command types go 0, 1, 2, 3 for prepare, committed, end and
// close.
TEST_F(AnswerCardNetTest, ACardFromSettingToRestart) {
    become(kTeacherPhone, kTeacher, 9, "王芳");
    AnswerCardTeacher teacher(nullptr);
    enter(teacher);
    teacher.showAnswerCard();
    AnswerSettingWidget* setting = teacher.settingWidget();
    ASSERT_NE(setting, nullptr);
    setting->page(0)->options()[1]->click();  // B
    setting->addButton()->click();
    // The clicks run against the order of the letters on purpose: the expected "AC" shows that the
    // answer follows the options' order, not the order of clicking.
    setting->page(1)->options()[2]->click();  // C, then A: "AC"
    setting->page(1)->options()[0]->click();
    setting->startButton()->click();
    // The statistics window appears only once the service has accepted the card, so its arrival
    // also marks the end of the exchange.
    ASSERT_TRUE(waitUntil([&] { return teacher.statisticsWidget() != nullptr; }));
    flush();
    EXPECT_EQ(teacher.settingWidget(), nullptr);
    const auto prepares = service().requestsTo(ClassToolService::kPrepareCardPath);
    ASSERT_EQ(prepares.size(), 1);
    // Only the two members of identity 6 are listed; the teacher and the observer 10099 are left
    // out.
    EXPECT_EQ(prepares[0].json().value("participants").toArray(), QJsonArray({"10002/李明", "10003/张伟"}));
    EXPECT_EQ(prepares[0].json().value("course_id").toString(), kLecture);
    EXPECT_EQ(card().value("card_flag").toInt(), 1);
    auto sent = sentCards(fake);
    ASSERT_EQ(sent.size(), 1u);
    // A copy, because sent is assigned again further down, and this command is played to the
    // student by hand.
    const AnswerCardSyncCmd prepare = sent[0];
    EXPECT_EQ(prepare.type, 0);
    EXPECT_EQ(prepare.options, QStringList({"ABCD", "ABCD"}));
    EXPECT_EQ(prepare.results, QStringList({"B", "AC"}));

    // The student answers question by question; each accepted commit tells the room.
    become(kStudentPhone, kStudent, 6, "李明");
    {
        // The block limits the first student's life, so that the second one below has to learn its
        // place from the service and cannot use anything remembered here.
        AnswerCardStudent student(nullptr);
        enter(student);
        student.processSync(prepare);
        AnswerChoiceWidget* choice = student.choiceWidget();
        ASSERT_NE(choice, nullptr);
        choice->page(0)->options()[1]->click();
        choice->commitButton()->click();
        // The page turns on the service's acceptance, not on the click. By then the log holds two
        // commands, the teacher's prepare and this commit.
        ASSERT_TRUE(waitUntil([&] { return choice->pages()->currentIndex() == 1; }));
        ASSERT_EQ(sentCards(fake).size(), 2u);
        EXPECT_EQ(sentCards(fake)[1].type, 1);
        // Another student's key is refused, and changes nothing.
        GadgetHttpHelper forger(kLecture);
        QSignalSpy refused(&forger, &GadgetHttpHelper::gadgetOperationError);
        // The login is still that of 10002, so the key put into the body names someone other than
        // the sender. The request goes through the bare helper because the choice window offers no
        // way to set a key.
        forger.sendGadgetRequest(ServerConfig::GetInstance().getUrl(ServerConfig::ToolCommitAnswer),
                                 [](QJsonObject& body) {
                                     body.insert("student_key", "10003/张伟");
                                     body.insert("answer", "A");
                                 });
        ASSERT_TRUE(waitUntil([&] { return refused.size() == 1; }));
        // The student leaves after one answer and comes back at question 2.
        student.destroy();
        flush();
    }
    AnswerCardStudent student(nullptr);
    student.initStatus(AnswerCardGadgetStatus(), canvas.get());
    student.proxy()->setCourseId(kLecture);
    // true asks for the status at once instead of at the next tick. The reply holds one stored
    // answer for two questions, which places the student on page index 1.
    student.proxy()->fetchAnswerCardStatus(true);
    ASSERT_TRUE(waitUntil([&] { return student.choiceWidget() != nullptr; }));
    AnswerChoiceWidget* choice = student.choiceWidget();
    EXPECT_EQ(choice->pages()->currentIndex(), 1);
    // A and C make "AC", the right answer to question 2, just as B was for question 1; the two
    // right icons checked later depend on it.
    choice->page(1)->options()[0]->click();
    choice->page(1)->options()[2]->click();
    choice->commitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return student.resultWidget() != nullptr; }));
    flush();
    EXPECT_EQ(student.choiceWidget(), nullptr);
    EXPECT_EQ(student.resultWidget()->caption()->text(), Locale::Text("IDS_WAIT_FOR_RESULTS"));
    const QJsonObject answers = card().value("user_answers_map").toObject();
    // One entry means that nothing was stored for 10003/张伟, which confirms that the refused
    // request left no trace.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.value("10002/李明").toArray().size(), 2);

    // The teacher follows: many committed commands, one status fetch on the next tick.
    become(kTeacherPhone, kTeacher, 9, "王芳");
    // Counted from a baseline, since the student's own fetch has already gone to the same path.
    const int fetchesBefore = service().requestsTo(ClassToolService::kStatePath).size();
    // The loop never returns to the event loop, so the timer cannot fire in the middle of it and
    // the count checked next must be unchanged. Index 1 is the student's first committed command.
    for (int i = 0; i < 10; ++i) teacher.processSync(sentCards(fake)[1]);
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), fetchesBefore);
    AnswerStatisticsSummary* summary = teacher.statisticsWidget()->page(0)->summary();
    // Student 10002 alone has answered, and B was right, so the page reads 1/1 and 100% although
    // two participants were listed in the preparation.
    ASSERT_TRUE(waitUntil([&] { return summary->countLabel()->text() == QStringLiteral("1/1"); }));
    // That tick's fetch took all ten: nothing is left for a later tick to send.
    EXPECT_FALSE(teacher.proxy()->isPending());
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), fetchesBefore + 1);
    EXPECT_EQ(summary->rateLabel()->text(), QStringLiteral("100%"));

    // End: the end command with the right answers; the student's waiting view fills in.
    teacher.statisticsWidget()->endButton()->click();
    // isVisibleTo asks whether the button would show if its window did, so the check does not
    // depend on the window being on screen.
    ASSERT_TRUE(waitUntil(
        [&] { return teacher.statisticsWidget()->restartButton()->isVisibleTo(teacher.statisticsWidget()); }));
    sent = sentCards(fake);
    ASSERT_EQ(sent.back().type, 2);
    EXPECT_EQ(sent.back().results, QStringList({"B", "AC"}));
    EXPECT_EQ(card().value("card_flag").toInt(), 2);
    // Both stored answers, B and "AC", equal the results in this command, hence a right icon for
    // each question.
    student.processSync(sent.back());
    EXPECT_EQ(student.resultWidget()->icons()[0]->objectName(), QStringLiteral("AnswerResultWidget_right"));
    EXPECT_EQ(student.resultWidget()->icons()[1]->objectName(), QStringLiteral("AnswerResultWidget_right"));

    // Restart: the card closes on the service, the close command goes out, a new setting window opens.
    teacher.statisticsWidget()->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return teacher.settingWidget() != nullptr; }));
    flush();
    EXPECT_EQ(teacher.statisticsWidget(), nullptr);
    // The log is read again because sentCards is called for a new result each time; back() is the
    // close command, the last thing sent.
    EXPECT_EQ(sentCards(fake).back().type, 3);
    EXPECT_EQ(card().value("card_flag").toInt(), 0);
    student.processSync(sentCards(fake).back());
    flush();
    EXPECT_EQ(student.resultWidget(), nullptr);
}

// One proxy serves the whole test, across both logins, and its spies are never cleared. The counts
// waited for therefore build on one another, and a step added in between shifts those after it.
TEST_F(AnswerCardNetTest, RefusalsAndFailedExchanges) {
    // A student cannot prepare a card.
    become(kStudentPhone, kStudent, 6, "李明");
    AnswerHttpProxy proxy(kLecture, nullptr);
    QSignalSpy prepared(&proxy, &AnswerHttpProxy::prepareCardResp);
    AnswerCardPrepareRequest request;
    request.options = {"AB"};
    request.results = {"A"};
    proxy.prepareCard(request);
    ASSERT_TRUE(waitUntil([&] { return prepared.size() == 1; }));
    // The first signal argument is the reply code. PermissionDenied, as opposed to InvalidParam,
    // shows that the role was the reason for the refusal.
    EXPECT_EQ(prepared[0][0].toInt(), ClassToolService::PermissionDenied);
    EXPECT_EQ(card().value("card_flag").toInt(), 0);

    // The end: a code, a body that is no JSON, an HTTP error, a dropped connection.
    become(kTeacherPhone, kTeacher, 9, "王芳");
    // Two outcomes are kept apart: an exchange that brought back a body reports through
    // endAnswerResp, with a code, while an HTTP error or a lost connection reports through
    // endAnswerNetError.
    QSignalSpy ended(&proxy, &AnswerHttpProxy::endAnswerResp);
    QSignalSpy endFailed(&proxy, &AnswerHttpProxy::endAnswerNetError);
    // The end request goes to kDestroyPath, so the faults are placed there. The code 5 must come
    // out of the signal unchanged.
    tools->setFault(ClassToolService::kDestroyPath, {ClassToolService::FaultMode::Code, 5, 0, 1});
    proxy.endAnswer();
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 1; }));
    EXPECT_EQ(ended[0][0].toInt(), 5);
    tools->setFault(ClassToolService::kDestroyPath, {ClassToolService::FaultMode::BadJson, 0, 0, 1});
    proxy.endAnswer();
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 2; }));
    // The exchange itself succeeded, so an unreadable body counts as a reply, with code -1, and
    // not as a network error.
    EXPECT_EQ(ended[1][0].toInt(), -1);
    for (const auto mode : {ClassToolService::FaultMode::Http500, ClassToolService::FaultMode::Drop}) {
        tools->setFault(ClassToolService::kDestroyPath, {mode, 0, 0, 1});
        // Taken anew in each pass, giving 0 and then 1. The spy named ended must stay at 2
        // throughout, as the next step waits for its third entry.
        const int before = endFailed.size();
        proxy.endAnswer();
        ASSERT_TRUE(waitUntil([&] { return endFailed.size() == before + 1; }));
    }
    // No card running: the service refuses the end.
    proxy.endAnswer();
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 3; }));
    EXPECT_EQ(ended[2][0].toInt(), ClassToolService::InvalidParam);

    // An immediate fetch goes at once and leaves the batch alone; a tick with nothing pending sends nothing.
    const int before = service().requestsTo(ClassToolService::kStatePath).size();
    proxy.setRequestIntervalMs(100);
    proxy.fetchAnswerCardStatus(true);
    EXPECT_FALSE(proxy.isPending());
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo(ClassToolService::kStatePath).size() == before + 1; }));
    // false only marks the fetch as pending; the request leaves with the next tick. The timer is
    // still active afterwards, so it repeats and is not started for each fetch.
    proxy.fetchAnswerCardStatus(false);
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo(ClassToolService::kStatePath).size() == before + 2; }));
    EXPECT_TRUE(proxy.requestTimer()->isActive());
    // One more tick, with nothing pending; an immediate fetch after it is then the only request more (what
    // that tick had sent would have come before it).
    QSignalSpy ticks(proxy.requestTimer(), &QTimer::timeout);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(ticks));
    EXPECT_FALSE(proxy.isPending());
    QSignalSpy statuses(&proxy, &AnswerHttpProxy::answercardStatusUpdated);
    // The total of three is this fetch, the earlier immediate one and the batched one. Waiting for
    // the status signal makes sure the request has been counted.
    proxy.fetchAnswerCardStatus(true);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(statuses));
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), before + 3);
    // The timer keeps running with nothing pending, so it has to be stopped explicitly.
    proxy.stopRequestTiemr();
    EXPECT_FALSE(proxy.requestTimer()->isActive());
}

}  // namespace
