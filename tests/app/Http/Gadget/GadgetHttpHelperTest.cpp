/*
 * Drives the class-tool HTTP helper without a server: canned JSON goes into its parse methods, a
 * signal spy catches what each parse emits, and the record carried by the signal is compared with
 * the expected values. The reply slots are run only with senders that are no replies, where they
 * must stay silent. The student key comes from the local user that the zone facade reports, so its
 * tests set up the facade with a fake frame first and take it down afterwards.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Gadget/GadgetHttpHelper.h"

using namespace Lyn;

namespace {

// Text that does not parse gives an empty object and no error, so a typo in a case reads like a
// reply without fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

struct StateCase {
    const char* name;
    const char* reply;
    GadgetsInitialState expected;
};

// The arguments follow the order sifter result, choice, last time, prepare time, remain, counter
// length, counter remain, uids. A reply without any gadget is therefore state(-1, 0, 0, 0, -1, 0,
// -1): the sifter result and both remains are -1, the rest is 0.
GadgetsInitialState state(qint32 sifter, qint32 choice, qint32 last, qint32 prepare, qint32 remain, qint32 cnt,
                          qint32 counterRemain, QList<int> uids = {}) {
    GadgetsInitialState s;
    s.sifter_result = sifter;
    s.preempt_choice = choice;
    s.preempt_last_time = last;
    s.preempt_prepare_time = prepare;
    s.preempt_remain = remain;
    s.last_counter_cnt = cnt;
    s.counter_remain = counterRemain;
    s.preempt_uids = uids;
    return s;
}

TEST(GadgetHttpHelperTest, StateRepliesReadAsTheGadgetsAtJoin) {
    // The two cases with choice 77 differ in the prepare time alone. With 3, the choice_flag of -1
    // turns the choice into -1; with -1, the flag is not applied, 77 stays and the time itself
    // becomes 0. Both objects lack preempt_remain, which then reads 0 and not -1, because the
    // object is not empty. An unreadable uid becomes 0 but keeps its place in the list.
    const StateCase cases[] = {
        // A gadget the reply leaves out is not open (not a dice on face 1, a finished timer, a race to judge).
        {"no gadget objects", R"({"code":0})", state(-1, 0, 0, 0, -1, 0, -1)},
        {"empty objects", R"({"code":0,"sifter":{},"preempt_answer":{},"counter":{}})", state(-1, 0, 0, 0, -1, 0, -1)},
        {"all three",
         R"({"code":0,"sifter":{"sifter_result":4},"preempt_answer":{"preempt_choice":0,"preempt_last_time":5,
            "preempt_prepare_time":3,"preempt_remain":6,"preempt_uids":[10002,10003]},
            "counter":{"last_counter_cnt":90,"counter_remain":42}})",
         state(4, 0, 5, 3, 6, 90, 42, {10002, 10003})},
        {"no choice marks nobody",
         R"({"code":0,"preempt_answer":{"preempt_prepare_time":3,"preempt_choice":77,"choice_flag":-1}})",
         state(-1, -1, 0, 3, 0, 0, -1)},
        {"no prepare time keeps the choice",
         R"({"code":0,"preempt_answer":{"preempt_prepare_time":-1,"preempt_choice":77,"choice_flag":-1}})",
         state(-1, 77, 0, 0, 0, 0, -1)},
        {"negative durations count as the defaults",
         R"({"code":0,"preempt_answer":{"preempt_last_time":-4,"preempt_prepare_time":-2,"preempt_remain":1},
            "counter":{"last_counter_cnt":-60,"counter_remain":0}})",
         state(-1, 0, 0, 0, 1, 0, 0)},
        // Integers are whole JSON numbers; a numeric text or a fraction reads as 0.
        {"numeric strings are no numbers",
         R"({"code":0,"sifter":{"sifter_result":"3"},"counter":{"last_counter_cnt":1.5,"counter_remain":"9"},
            "preempt_answer":{"preempt_remain":2,"preempt_uids":["10002",10003,null]}})",
         state(0, 0, 0, 0, 2, 0, 0, {0, 10003, 0})},
        {"objects of the wrong kind", R"({"code":0,"sifter":[1],"preempt_answer":5,"counter":"x"})",
         state(-1, 0, 0, 0, -1, 0, -1)},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        GadgetHttpHelper helper(QStringLiteral("900001"));
        QSignalSpy prepared(&helper, &GadgetHttpHelper::gadgetsStatePrepared);
        helper.parseGadgetsState(json(c.reply));
        ASSERT_EQ(prepared.size(), 1);
        const GadgetsInitialState got = prepared.at(0).at(0).value<GadgetsInitialState>();
        // Both records are compared as their log text, which makes a mismatch readable; a field is
        // checked only if toLogString() writes it out.
        EXPECT_EQ(got.toLogString().toStdString(), c.expected.toLogString().toStdString());
    }
}

TEST(GadgetHttpHelperTest, ValidityIsCodeZeroOnly) {
    GadgetHttpHelper helper(QString{});
    EXPECT_TRUE(helper.isVaildStatus(json(R"({"code":0})")));
    // A plain toInt() would give 0 for the missing code, the text "0", null and 0.5 alike, so the
    // check has to look at the kind of value as well.
    for (const char* reply : {R"({})", R"({"code":5})", R"({"code":"0"})", R"({"code":null})", R"({"code":0.5})"}) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(helper.isVaildStatus(json(reply)));
    }
}

TEST(GadgetHttpHelperTest, KeysSplitAtTheFirstSlash) {
    // Only the first slash separates: "12/a/b" is uid 12 with the name "a/b". Without a slash
    // there is no student, so "12" gives uid 0. A uid that is no unsigned number also reads as 0,
    // but the name is kept. 4294967295 is the largest uid that fits in 32 bits.
    const struct {
        const char* key;
        quint32 uid;
        const char* name;
    } cases[] = {
        {"1234/xy", 1234, "xy"},
        {"12/a/b", 12, "a/b"},
        {"12", 0, ""},
        {"12/", 12, ""},
        {"/x", 0, "x"},
        {"ab/x", 0, "x"},
        {"-5/x", 0, "x"},
        {"4294967295/m", 4294967295u, "m"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const StudentKey key = GadgetHttpHelper::parseKey(QString::fromUtf8(c.key));
        EXPECT_EQ(key.uid, c.uid);
        EXPECT_EQ(key.name, QString::fromUtf8(c.name));
    }
}

TEST(GadgetHttpHelperTest, AnswerCardReadsEveryStudentsAnswers) {
    GadgetHttpHelper helper(QString{});
    QSignalSpy updated(&helper, &GadgetHttpHelper::answercardStatusUpdated);
    // The timestamps arrive partly as numbers and partly as decimal text, and both forms must give
    // the same value. They exceed 32 bits, so reading them as int would lose them.
    helper.parseAnswerCardStatus(json(R"({"card_flag":1,"card_start_ts":"1700000000000","server_now_ts":1700000005000,
        "card_option":["ABCD","AB"],"card_result":["A",7],
        "user_answers":[{"answer":"A","answer_ts":1700000001000},{"answer":"B","answer_ts":"1700000002000"},3],
        "user_answers_map":{"12/b":[{"answer":"C","answer_ts":5}],"12/a":[{"answer":"D","answer_ts":6}],
                            "7/名/字":[{"answer":"A","answer_ts":7}]}})"));
    ASSERT_EQ(updated.size(), 1);
    const auto status = updated.at(0).at(0).value<AnswerCardGadgetStatus>();
    EXPECT_EQ(status.card_flag, 1);
    EXPECT_EQ(status.card_start_ts, 1700000000000LL);
    EXPECT_EQ(status.server_now_ts, 1700000005000LL);
    EXPECT_EQ(status.card_option, (std::vector<QString>{"ABCD", "AB"}));
    // The number 7 is no text and reads as an empty string; it still takes its slot, so the
    // entries keep their index.
    EXPECT_EQ(status.card_result, (std::vector<QString>{"A", ""}));
    ASSERT_EQ(status.user_answers.size(), 3u);
    EXPECT_EQ(status.user_answers[1].answer_ts, 1700000002000LL);
    // The bare 3 in the list is no object, yet it yields an entry with an empty answer.
    EXPECT_EQ(status.user_answers[2].answer, QString());
    // Three keys give two entries, because students are told apart by uid alone. QJsonObject hands
    // out its keys sorted, so "12/a" comes before "12/b" although the text has them the other way
    // round.
    ASSERT_EQ(status.user_answers_map.size(), 2u);
    // "12/a" sorts first: its name stays, the answers are those of "12/b".
    const auto twelve = status.user_answers_map.find(StudentKey{12, {}});
    ASSERT_NE(twelve, status.user_answers_map.end());
    EXPECT_EQ(twelve->first.name, QStringLiteral("a"));
    ASSERT_EQ(twelve->second.size(), 1u);
    EXPECT_EQ(twelve->second[0].answer, QStringLiteral("C"));
    const auto seven = status.user_answers_map.find(StudentKey{7, {}});
    ASSERT_NE(seven, status.user_answers_map.end());
    EXPECT_EQ(seven->first.name, QStringLiteral("名/字"));
}

TEST(GadgetHttpHelperTest, MissingAnswerCardStillGivesAStatus) {
    GadgetHttpHelper helper(QString{});
    QSignalSpy updated(&helper, &GadgetHttpHelper::answercardStatusUpdated);
    helper.parseAnswerCardStatus(QJsonObject());
    ASSERT_EQ(updated.size(), 1);
    const auto status = updated.at(0).at(0).value<AnswerCardGadgetStatus>();
    EXPECT_EQ(status.card_flag, 0);
    EXPECT_TRUE(status.user_answers.empty());
    EXPECT_TRUE(status.user_answers_map.empty());
}

TEST(GadgetHttpHelperTest, ReplySlotsIgnoreOtherSenders) {
    GadgetHttpHelper helper(QString{});
    QSignalSpy ok(&helper, &GadgetHttpHelper::gadgetOperationOk);
    QSignalSpy error(&helper, &GadgetHttpHelper::gadgetOperationError);
    QSignalSpy prepared(&helper, &GadgetHttpHelper::gadgetsStatePrepared);
    // A slot learns its sender from the signal being delivered. Connecting a plain object's name
    // change to the three slots gives them a sender that is no reply.
    QObject other;
    QObject::connect(&other, &QObject::objectNameChanged, &helper, &GadgetHttpHelper::onGadgetOperationResponse);
    QObject::connect(&other, &QObject::objectNameChanged, &helper, &GadgetHttpHelper::destroyGadgetStatusReply);
    QObject::connect(&other, &QObject::objectNameChanged, &helper, &GadgetHttpHelper::fetchAllGadgetStatusReply);
    // All objects live in this thread, so the connections are direct and the three slots have run
    // when this call returns.
    other.setObjectName(QStringLiteral("not a reply"));
    helper.onGadgetOperationResponse();  // no sender at all
    EXPECT_EQ(ok.size() + error.size() + prepared.size(), 0);
    EXPECT_FALSE(helper.isRetrying());
}

class StudentKeyTest : public ::testing::Test {
protected:
    // The factory is reset before Init(), so the frame a test gets from FakeZoneFrame::current()
    // is not left over from an earlier one.
    void SetUp() override {
        SkyvaneTest::FakeZoneFrame::resetFactory();
        ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp"));
    }
    void TearDown() override {
        // UnInit() is reached through the instance and so has to come before DestroyInstance().
        ZoneFrameWrapper::GetInstance()->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        SkyvaneTest::FakeZoneFrame::resetFactory();
    }
};

TEST_F(StudentKeyTest, OnlyStudentsSendAKey) {
    auto* fake = SkyvaneTest::FakeZoneFrame::current();
    ASSERT_NE(fake, nullptr);
    Parlo::UserInfo me;
    me.uid = 1234;
    me.nick_name = "xy";
    me.identity = 6;
    fake->setLocalUser(me);
    EXPECT_EQ(GadgetHttpHelper::getStringKey(), QStringLiteral("1234/xy"));
    me.nick_name = "小/明";
    fake->setLocalUser(me);
    // A name with a slash survives the round trip: "1234/小/明" is split at the first slash only.
    EXPECT_EQ(GadgetHttpHelper::parseKey(GadgetHttpHelper::getStringKey()).name, QStringLiteral("小/明"));
    // Of the identities tried here, 6 alone gives a key; for the others the key is empty although
    // uid and name are set.
    for (const uint32_t identity : {3u, 9u, 12u}) {
        me.identity = identity;
        fake->setLocalUser(me);
        EXPECT_EQ(GadgetHttpHelper::getStringKey(), QString()) << identity;
    }
    // No local member record: the facade answers -1.
    fake->setLocalUser(std::nullopt);
    EXPECT_EQ(GadgetHttpHelper::getStringKey(), QString());
}

// Uses no fixture, so nothing has called Init() for it; asking for the key must then give an empty
// string.
TEST(StudentKeyWithoutFacadeTest, NoFacadeSendsNoKey) { EXPECT_EQ(GadgetHttpHelper::getStringKey(), QString()); }

}  // namespace
