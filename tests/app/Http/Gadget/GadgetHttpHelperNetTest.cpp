/*
 * Checks GadgetHttpHelper, the client for the dice, timer and race of a lecture, against
 * ClassToolService on the loopback service. Single operations go through operate(), which reduces
 * the client's signals to true or false; the tests then compare the request body and the service's
 * state for the lecture. The service's clock is moved by hand, so countdowns need no real waiting.
 * State fetches use a longer-lived helper, because it retries on its own until a valid reply
 * arrives. Faults are set per path and must be in place before the request they are meant for.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "AccountTestSupport.h"
#include "ClassToolService.h"
#include "CourseService.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::ClassToolService;
using SkyvaneServers::CourseService;
using SkyvaneTest::waitUntil;

namespace {

const QString kLecture = QString::fromLatin1(CourseService::kDemoLectureId);
// This account signs in as uid 10001 and the student's as 10002; the numbers in the tests below
// refer to them.
const QString kTeacher = QStringLiteral("13800000001");
const QString kStudent = QStringLiteral("13800000002");

// Stacks the class tools on the courses and the courses on the accounts of the base fixture. The
// later services hold on to the earlier ones, which fixes the order of setup and teardown.
class GadgetHttpHelperNetTest : public SkyvaneNetTest::AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        courses = std::make_unique<CourseService>(*accounts);
        courses->install(service());
        tools = std::make_unique<ClassToolService>(*accounts, *courses);
        // The service reads its time from toolsNowMs, so a test moves a countdown by adding
        // milliseconds and nothing runs down by itself.
        tools->setClock([this] { return toolsNowMs.load(); });
        tools->install(service());
    }
    void TearDown() override {
        AccountNetTest::TearDown();  // the routes go first
        // Released before courses, which it was built on.
        tools.reset();
        courses.reset();
    }

    // One operation through a client of its own, as the gadget commands make them; true for
    // gadgetOperationOk, false for gadgetOperationError.
    bool operate(const std::function<void(GadgetHttpHelper&)>& call) {
        // The spies are connected before the call, so an answer cannot be missed. If no signal
        // comes, the wait records a failure, so a caller that expects false does not pass on a
        // timeout.
        GadgetHttpHelper helper(kLecture);
        QSignalSpy ok(&helper, &GadgetHttpHelper::gadgetOperationOk);
        QSignalSpy error(&helper, &GadgetHttpHelper::gadgetOperationError);
        call(helper);
        EXPECT_TRUE(waitUntil([&] { return ok.size() + error.size() > 0; }));
        // Lets a second signal come through before the count: an operation must end in one ok or
        // one error, not both.
        QCoreApplication::processEvents();
        EXPECT_EQ(ok.size() + error.size(), 1);
        return ok.size() == 1;
    }

    // With no request on the path the result is an empty object, so the caller's comparison fails
    // instead of last() being called on an empty list.
    QJsonObject lastBody(const char* path) {
        const auto got = service().requestsTo(path);
        return got.isEmpty() ? QJsonObject() : got.last().json();
    }

    std::unique_ptr<CourseService> courses;
    std::unique_ptr<ClassToolService> tools;
    // Atomic because the service may ask for the time on another thread while a test moves it.
    std::atomic<qint64> toolsNowMs{1700000000000};
};

TEST_F(GadgetHttpHelperNetTest, TeacherOperationsAreRecorded) {
    ASSERT_TRUE(loginAs(kTeacher));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendDiceGadgetPlayRequest({4}); }));
    EXPECT_EQ(lastBody(ClassToolService::kDicePath), QJsonObject({{"course_id", kLecture}, {"number", 4}}));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendTimerGadgetStartRequest({10}); }));
    EXPECT_EQ(lastBody(ClassToolService::kTimerPath), QJsonObject({{"course_id", kLecture}, {"counter_cnt", 10}}));
    // Role 0 is the teacher starting a race; the same request with role 1 is a student's press.
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({0}); }));
    EXPECT_EQ(lastBody(ClassToolService::kRaceStartPath), QJsonObject({{"course_id", kLecture}, {"role", 0}}));
    const auto requests = service().requestsTo(ClassToolService::kDicePath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("lyn-uid"), QByteArray("10001"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json"));

    // After 4 s the timer of 10 has 6 left. The race has 4 left because it runs 8 s in all, the 3
    // s of preparation and 5 s of answering that the state fetch reports. The dice result does not
    // change with time.
    toolsNowMs += 4000;
    const QJsonObject state = tools->stateOf(kLecture);
    EXPECT_EQ(state["sifter"].toObject()["sifter_result"].toInt(), 4);
    EXPECT_EQ(state["counter"].toObject()["counter_remain"].toInt(), 6);
    EXPECT_EQ(state["preempt_answer"].toObject()["preempt_remain"].toInt(), 4);

    // Nobody pressed: the result is "nobody" with uid 0.
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetFinishRequest({-1, 0}); }));
    // The client takes the choice flag first and the uid second, so {-1, 0} is sent as choice_flag
    // -1 and uid 0.
    EXPECT_EQ(lastBody(ClassToolService::kRaceChoicePath),
              QJsonObject({{"course_id", kLecture}, {"uid", 0}, {"choice_flag", -1}}));
    EXPECT_EQ(tools->stateOf(kLecture)["preempt_answer"].toObject()["choice_flag"].toInt(), -1);
}

// The requests are well formed, so it is the caller's role that gets them refused. The service's
// state is read afterwards as well, because an error signal alone would not show that nothing was
// started.
TEST_F(GadgetHttpHelperNetTest, StudentsAreRefusedTheTeachersOperations) {
    ASSERT_TRUE(loginAs(kStudent));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendDiceGadgetPlayRequest({6}); }));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({0}); }));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendTimerGadgetStartRequest({30}); }));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetFinishRequest({1, 10002}); }));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.destroyGadget(GadgetTypeDice); }));
    // No race runs yet: a press is refused too.
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    // For all three tools -1 means that nothing has run. A dice result or a remaining time of 0 is
    // a real value and would fail here.
    const QJsonObject state = tools->stateOf(kLecture);
    EXPECT_EQ(state["sifter"].toObject()["sifter_result"].toInt(), -1);
    EXPECT_EQ(state["preempt_answer"].toObject()["preempt_remain"].toInt(), -1);
    EXPECT_EQ(state["counter"].toObject()["counter_remain"].toInt(), -1);
}

// The press sends a role but no uid, so the service takes the uid from the signed-in caller. The
// second press is accepted too, yet 10002 is listed once.
TEST_F(GadgetHttpHelperNetTest, PressesCountUnderTheCallersUidOnce) {
    ASSERT_TRUE(loginAs(kTeacher));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({0}); }));
    // Changes the account for the requests that follow. The race goes on, since the service keeps
    // it under the lecture and not under a client.
    ASSERT_TRUE(loginAs(kStudent));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    const QJsonArray uids = tools->stateOf(kLecture)["preempt_answer"].toObject()["preempt_uids"].toArray();
    EXPECT_EQ(uids, QJsonArray({10002}));
}

TEST_F(GadgetHttpHelperNetTest, TheServiceCountsDownAndForgets) {
    const QString student = kStudent;
    ASSERT_TRUE(loginAs(kTeacher));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendTimerGadgetStartRequest({10}); }));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({0}); }));
    toolsNowMs += 2500;
    QJsonObject state = tools->stateOf(kLecture);
    EXPECT_EQ(state["counter"].toObject()["counter_remain"].toInt(), 8);  // 7.5 s left, rounded up
    // 8 s less 2.5 s leaves 5.5 s, which is rounded up to 6.
    EXPECT_EQ(state["preempt_answer"].toObject()["preempt_remain"].toInt(), 6);
    ASSERT_TRUE(loginAs(student));
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    ASSERT_TRUE(loginAs(kTeacher));
    // A winner must have pressed.
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetFinishRequest({1, 10003}); }));
    // Accepted because 10002 pressed above; 10003 is refused since that uid did not.
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetFinishRequest({1, 10002}); }));
    // Brings the total to 10.5 s, past the timer's 10. A finished timer stays at 0 and goes to -1
    // only when it is destroyed.
    toolsNowMs += 8000;
    state = tools->stateOf(kLecture);
    EXPECT_EQ(state["counter"].toObject()["counter_remain"].toInt(), 0);  // finished
    EXPECT_EQ(state["preempt_answer"].toObject()["preempt_choice"].toInt(), 10002);
    EXPECT_EQ(state["preempt_answer"].toObject()["choice_flag"].toInt(), 1);
    // After the result no press counts.
    ASSERT_TRUE(loginAs(student));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendRaceGadgetStartRequest({1}); }));
    ASSERT_TRUE(loginAs(kTeacher));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.destroyGadget(GadgetTypeTimer); }));
    EXPECT_TRUE(operate([](GadgetHttpHelper& h) { h.destroyGadget(GadgetTypeRace); }));
    // 9 is no type the service knows, so it refuses even the teacher.
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.destroyGadget(static_cast<GadgetType>(9)); }));
    state = tools->stateOf(kLecture);
    EXPECT_EQ(state["counter"].toObject()["counter_remain"].toInt(), -1);
    EXPECT_EQ(state["counter"].toObject()["last_counter_cnt"].toInt(), 10);  // kept for the next timer
    EXPECT_EQ(state["preempt_answer"].toObject()["preempt_remain"].toInt(), -1);
    // Out-of-range values are refused.
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendTimerGadgetStartRequest({3600}); }));
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendDiceGadgetPlayRequest({7}); }));
}

// The order differs between the outcomes: on success the general ok comes before
// destroyGadgetSucceed, on failure destroyGadgetFailed comes before the general error. A receiver
// that closes the helper on the first signal would depend on this.
TEST_F(GadgetHttpHelperNetTest, DestroySignalsInOrder) {
    ASSERT_TRUE(loginAs(kTeacher));
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        // The fault answers with code 5, without delay, for one request.
        if (!accepted) tools->setFault(ClassToolService::kDestroyPath, {ClassToolService::FaultMode::Code, 5, 0, 1});
        GadgetHttpHelper helper(kLecture);
        QStringList order;
        QObject::connect(&helper, &GadgetHttpHelper::gadgetOperationOk, [&] { order << "ok"; });
        QObject::connect(&helper, &GadgetHttpHelper::gadgetOperationError, [&] { order << "error"; });
        QObject::connect(&helper, &GadgetHttpHelper::destroyGadgetSucceed, [&] { order << "succeed"; });
        QObject::connect(&helper, &GadgetHttpHelper::destroyGadgetFailed, [&] { order << "failed"; });
        helper.destroyGadget(GadgetTypeRace);
        ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
        EXPECT_EQ(order, accepted ? QStringList({"ok", "succeed"}) : QStringList({"failed", "error"}));
        // The race goes out as type 2, and the body is the same whether the service accepts it or
        // not.
        EXPECT_EQ(lastBody(ClassToolService::kDestroyPath), QJsonObject({{"course_id", kLecture}, {"type", 2}}));
    }
}

TEST_F(GadgetHttpHelperNetTest, OperationFailuresAreErrors) {
    ASSERT_TRUE(loginAs(kTeacher));
    using Mode = ClassToolService::FaultMode;
    // A refusing code, a status 500, a dropped connection and unreadable JSON all have to end in
    // the same single error signal. The fault is used up by one request and is therefore set again
    // in each round.
    for (const Mode mode : {Mode::Code, Mode::Http500, Mode::Drop, Mode::BadJson}) {
        SCOPED_TRACE(static_cast<int>(mode));
        tools->setFault(ClassToolService::kTimerPath, {mode, 5, 0, 1});
        EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendTimerGadgetStartRequest({10}); }));
    }
    // None of the four requests started a timer.
    EXPECT_EQ(tools->stateOf(kLecture)["counter"].toObject()["counter_remain"].toInt(), -1);
}

TEST_F(GadgetHttpHelperNetTest, StateFetchReadsAGzipReply) {
    ASSERT_TRUE(loginAs(kTeacher));
    // Rolls a 0 on purpose: it must arrive as 0 and not be confused with the -1 of a tool that has
    // not run.
    ASSERT_TRUE(operate([](GadgetHttpHelper& h) { h.sendDiceGadgetPlayRequest({0}); }));
    // The same state is fetched compressed and plain, and both have to give the same values.
    for (const bool gzip : {true, false}) {
        SCOPED_TRACE(gzip);
        tools->setGzipState(gzip);
        GadgetHttpHelper helper(kLecture);
        QStringList order;
        GadgetsInitialState got;
        QObject::connect(&helper, &GadgetHttpHelper::gadgetsStatePrepared, [&](const GadgetsInitialState& s) {
            order << "state";
            got = s;
        });
        QObject::connect(&helper, &GadgetHttpHelper::answercardStatusUpdated, [&] { order << "card"; });
        helper.fetchAllGadgetStatus();
        ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
        // The gadgets' state is announced before the answer card's, so a receiver of the second
        // signal can count on having the first.
        EXPECT_EQ(order, QStringList({"state", "card"}));
        EXPECT_EQ(got.sifter_result, 0);
        EXPECT_EQ(got.preempt_remain, -1);
        EXPECT_EQ(got.counter_remain, -1);
        EXPECT_EQ(got.preempt_last_time, 5);
        EXPECT_EQ(got.preempt_prepare_time, 3);
        // The teacher sends no student key.
        EXPECT_EQ(lastBody(ClassToolService::kStatePath),
                  QJsonObject({{"course_id", kLecture}, {"student_key", QString()}}));
    }
}

TEST_F(GadgetHttpHelperNetTest, StateFetchRetriesUntilTheFirstValidReply) {
    ASSERT_TRUE(loginAs(kTeacher));
    using Mode = ClassToolService::FaultMode;
    // 500, code 5, a dropped connection, then a good reply.
    tools->setFault(ClassToolService::kStatePath, {Mode::Http500, 5, 0, 1});
    GadgetHttpHelper helper(kLecture);
    // Long enough for the test to place the next fault between an answer and the retry that
    // follows it.
    helper.setRetryIntervalMs(150);
    QSignalSpy prepared(&helper, &GadgetHttpHelper::gadgetsStatePrepared);
    QSignalSpy updated(&helper, &GadgetHttpHelper::answercardStatusUpdated);
    helper.fetchAllGadgetStatus();
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo(ClassToolService::kStatePath).size() == 1; }));
    // The request's arrival does not mean that its answer was handled. Waiting for isRetrying
    // shows that the 500 was, and only then is the next fault set.
    ASSERT_TRUE(waitUntil([&] { return helper.isRetrying(); }));
    tools->setFault(ClassToolService::kStatePath, {Mode::Code, 5, 0, 1});
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo(ClassToolService::kStatePath).size() == 2; }));
    // The second fetch must be over before the drop is scripted, so that the drop meets the third.
    ASSERT_TRUE(waitUntil([&] { return !helper.isFetching(); }));
    tools->setFault(ClassToolService::kStatePath, {Mode::Drop, 5, 0, 1});
    ASSERT_TRUE(waitUntil([&] { return service().requestsTo(ClassToolService::kStatePath).size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return prepared.size() == 1; }));
    EXPECT_EQ(updated.size(), 1);
    EXPECT_FALSE(helper.isRetrying());
    // The three failures and the good reply make 4 requests, and only the last one produces
    // signals.
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), 4);
    // Nothing more comes: no fetch is out and no retry is due.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_FALSE(helper.isFetching());
    EXPECT_FALSE(helper.isRetrying());
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), 4);
    EXPECT_EQ(prepared.size(), 1);
}

TEST_F(GadgetHttpHelperNetTest, NeverTwoStateFetchesInFlight) {
    ASSERT_TRUE(loginAs(kTeacher));
    using Mode = ClassToolService::FaultMode;
    // One refusal starts the retry ticks (every 50 ms); the next fetch takes 800 ms to answer.
    tools->setFault(ClassToolService::kStatePath, {Mode::Code, 5, 0, 1});
    GadgetHttpHelper helper(kLecture);
    helper.setRetryIntervalMs(50);
    QSignalSpy prepared(&helper, &GadgetHttpHelper::gadgetsStatePrepared);
    helper.fetchAllGadgetStatus();
    // The second call comes while the first fetch is still out and sends nothing, as the final
    // count of requests shows.
    helper.fetchAllGadgetStatus();
    ASSERT_TRUE(waitUntil([&] { return helper.isRetrying(); }));
    // The answer takes 800 ms, so the 50 ms ticks would come due many times while it is out; none
    // of them may start another fetch.
    tools->setFault(ClassToolService::kStatePath, {Mode::Slow, 5, 800, 1});
    ASSERT_TRUE(waitUntil([&] { return prepared.size() == 1; }));
    // A fetch started beside the slow one would be answered by now; none is out and no retry is due.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_FALSE(helper.isFetching());
    EXPECT_FALSE(helper.isRetrying());
    // One refused fetch and one slow one.
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), 2);
    EXPECT_EQ(prepared.size(), 1);
}

// Unreadable JSON counts as a failed fetch and is retried, which makes two requests. The log must
// describe a reply by its size and code and not show the body, which would contain the answer
// card.
TEST_F(GadgetHttpHelperNetTest, ABadJsonStateIsRetriedAndTheLogHoldsNoAnswers) {
    ASSERT_TRUE(loginAs(kTeacher));
    tools->setFault(ClassToolService::kStatePath, {ClassToolService::FaultMode::BadJson, 5, 0, 1});
    SkyvaneNetTest::LogCapture log;
    GadgetHttpHelper helper(kLecture);
    helper.setRetryIntervalMs(100);
    QSignalSpy prepared(&helper, &GadgetHttpHelper::gadgetsStatePrepared);
    helper.fetchAllGadgetStatus();
    ASSERT_TRUE(waitUntil([&] { return prepared.size() == 1; }));
    EXPECT_EQ(service().requestsTo(ClassToolService::kStatePath).size(), 2);
    // Without this flag the checks in the loop would also pass if no response had been logged at
    // all.
    bool sawResponse = false;
    for (const QString& line : log.lines()) {
        if (!line.contains(QStringLiteral("response="))) continue;
        sawResponse = true;
        EXPECT_TRUE(line.contains(QStringLiteral(" bytes, code "))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("answer_card"))) << line.toStdString();
    }
    EXPECT_TRUE(sawResponse);
}

// No loginAs comes first, so the request belongs to no account. It must fail and leave the dice
// without a result.
TEST_F(GadgetHttpHelperNetTest, AClientWithoutSignInIsRefused) {
    EXPECT_FALSE(operate([](GadgetHttpHelper& h) { h.sendDiceGadgetPlayRequest({1}); }));
    EXPECT_EQ(tools->stateOf(kLecture)["sifter"].toObject()["sifter_result"].toInt(), -1);
}

}  // namespace
