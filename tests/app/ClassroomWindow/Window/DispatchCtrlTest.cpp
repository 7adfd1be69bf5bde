// Control messages through the class window: every command kind from a teacher, an administrator, a
// student, an authorised student and a stranger, and where each one that may be applied goes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>
#include <vector>

#include "Base/Locale.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DispatchTestSupport.h"
#include "FakeZoneFrame.h"

namespace DispatchTest {
namespace {

// The table test sends each row's message from every one of these, so a uid added here must also
// be refused by the rows that don't name it in their applied list. The stranger is in no such
// list.
const std::vector<unsigned int> kSenders = {kTeacherUid, kAdminUid, kStudentUid, kAuthorisedUid, kStrangerUid};

// effectsOf() turns one message into a list of words, so a test compares everything the message
// did in one go: an effect too many fails just like a missing one.
class DispatchCtrlTest : public DispatchFixture {
protected:
    // What the message did: the bridge's signals, the facade's camera call, the gadget hand-on, the
    // canvas's trigger lookup and the echo toast, as short words.
    QStringList effectsOf(unsigned int sender, const QByteArray& body) {
        // The bridge is a single shared object, so the spies are local to the call: they start at
        // zero and let go of it again on return.
        Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
        QSignalSpy handup(bridge, &Lyn::ZoneFrameWrapper::signal_on_user_handup);
        QSignalSpy praised(bridge, &Lyn::ZoneFrameWrapper::signal_on_user_praised);
        // The command records are no meta-types: counted through direct connections.
        int card = 0;
        int score = 0;
        // Context object of the two counting connections. Declared after the counters, it is
        // destroyed before them, and Qt drops its connections then, so no later signal can write
        // through the captured references.
        QObject receiver;
        QObject::connect(bridge, &Lyn::ZoneFrameWrapper::signal_sync_answer_card, &receiver,
                         [&card](const Lyn::AnswerCardSyncCmd&) { ++card; });
        QObject::connect(bridge, &Lyn::ZoneFrameWrapper::signal_sync_score, &receiver,
                         [&score](const Lyn::ScoreSyncCmd&) { ++score; });
        QSignalSpy afk(bridge, &Lyn::ZoneFrameWrapper::signal_on_user_afk_state_changed);
        QSignalSpy devAuth(bridge, &Lyn::ZoneFrameWrapper::signal_on_user_dev_auth_state_changed);
        // Half of the effects below are read back from recorded calls and log lines. Without both
        // clears, what an earlier message left behind would be counted for this one.
        fake()->clearCalls();
        clearLog();
        window()->OnCtrlMessage(sender, 0, 0, body);
        // The words come in the fixed order of the lines below, not in the order things happened.
        // Signals add one word per emission, so a praise sent on twice gives two words and fails;
        // the later checks only tell whether something happened at all.
        QStringList effects;
        for (const auto& args : handup) effects << QStringLiteral("handup %1").arg(args.at(0).toUInt());
        for (const auto& args : praised) effects << QStringLiteral("praised %1").arg(args.at(0).toUInt());
        for (int i = 0; i < card; ++i) effects << QStringLiteral("card");
        for (int i = 0; i < score; ++i) effects << QStringLiteral("score");
        for (const auto& args : afk)
            effects << QStringLiteral("afk %1 %2").arg(args.at(0).toUInt()).arg(args.at(1).toUInt());
        for (const auto& args : devAuth)
            effects << QStringLiteral("devauth %1 %2").arg(args.at(0).toUInt()).arg(args.at(1).toUInt());
        if (!fake()->callsNamed("pre_open_video_device").empty()) effects << QStringLiteral("preopen");
        // The evidence is a log line, so its wording belongs to the test: reword it in the window
        // and the effect disappears here. Gadget commands share this word, which shows the hand-on
        // but not which gadget was meant.
        if (!logLines(QStringLiteral("gadget command type=")).isEmpty()) effects << QStringLiteral("gadget");
        // No slide view is open for the courseware id the trigger names, so the failed lookup is
        // the visible sign that the command got through to the canvas.
        if (!logLines(QStringLiteral("Can't find the target ppt view")).isEmpty()) effects << QStringLiteral("trigger");
        if (toasts().contains(Lyn::Locale::Text("IDS_REPORT_ECHO_TIP") + QStringLiteral("@3000")))
            effects << QStringLiteral("echo");
        return effects;
    }
};

// Cmd has to be named by the caller, since it can't be deduced from a lambda passed as a
// std::function. Fields that fill leaves alone keep the command's own defaults.
template <typename Cmd>
QByteArray body(const std::function<void(Cmd&)>& fill = {}) {
    Cmd cmd;
    // Calling an empty std::function throws, and rows such as "score" pass no fill.
    if (fill) fill(cmd);
    return json(cmd);
}

// Another client kind sends these two; this program only reads them, so their bodies are written here.
QByteArray afkBody(unsigned int uid) {
    // The state is fixed at 1 and only the uid varies, which is why the table expects "afk <uid>
    // 1".
    return QStringLiteral(R"({"data":{"state":1,"uid":%1},"to_uid":0,"type":43,"ver":1})").arg(uid).toUtf8();
}

// One message and its rule. A row whose applied list is empty is refused from everybody.
struct Row {
    const char* name;
    // The body a sender sends (some name their sender).
    std::function<QByteArray(unsigned int sender)> make;
    // The senders whose message is applied, and what it does for one of them.
    std::vector<unsigned int> applied;
    // Called only for senders in the applied list. It may be null when that list is empty; with a
    // sender listed, a null one would throw.
    std::function<QStringList(unsigned int sender)> effect;
};

QStringList one(const QString& word) { return {word}; }

// An authorised student is not among these: the rows that let him through name him themselves, as
// the slide trigger does.
const std::vector<unsigned int> kPrivileged = {kTeacherUid, kAdminUid};
const std::vector<unsigned int> kMembers = {kTeacherUid, kAdminUid, kStudentUid, kAuthorisedUid};

std::vector<Row> rows() {
    using namespace Lyn;
    // Two things to keep when adding rows. A uid that stands for another member, such as
    // kStudentUid + 7, must match no sender in kSenders, or that sender would be speaking for
    // itself. And an effect that returns an empty list differs from an empty applied list: the
    // echo report to another member is accepted and merely shows nothing here, so no "dropped"
    // line is demanded for it.
    return {
        {"handup of the sender", [](unsigned s) { return body<HandupCmd>([s](HandupCmd& c) { c.uid = s; }); }, kMembers,
         [](unsigned s) { return one(QStringLiteral("handup %1").arg(s)); }},
        {"handup for another member", [](unsigned) { return body<HandupCmd>([](HandupCmd& c) { c.uid = kStudentUid + 7; }); },
         {}, nullptr},
        {"praise", [](unsigned) { return body<PraiseCmd>([](PraiseCmd& c) { c.uid = kStudentUid; }); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("praised %1").arg(kStudentUid)); }},
        {"echo report to the local member",
         [](unsigned) { return body<ReportEchoCmd>([](ReportEchoCmd& c) { c.uid = BoardTest::kOwnUid; }); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("echo")); }},
        {"echo report to another member",
         [](unsigned) { return body<ReportEchoCmd>([](ReportEchoCmd& c) { c.uid = kStudentUid; }); }, kPrivileged,
         [](unsigned) { return QStringList(); }},
        {"answer card published", [](unsigned) { return body<AnswerCardSyncCmd>([](AnswerCardSyncCmd& c) { c.type = 0; }); },
         kPrivileged, [](unsigned) { return one(QStringLiteral("card")); }},
        {"answer card answered", [](unsigned) { return body<AnswerCardSyncCmd>([](AnswerCardSyncCmd& c) { c.type = 1; }); },
         {kStudentUid, kAuthorisedUid}, [](unsigned) { return one(QStringLiteral("card")); }},
        {"answer card stopped", [](unsigned) { return body<AnswerCardSyncCmd>([](AnswerCardSyncCmd& c) { c.type = 2; }); },
         kPrivileged, [](unsigned) { return one(QStringLiteral("card")); }},
        {"answer card closed", [](unsigned) { return body<AnswerCardSyncCmd>([](AnswerCardSyncCmd& c) { c.type = 3; }); },
         kPrivileged, [](unsigned) { return one(QStringLiteral("card")); }},
        {"score", [](unsigned) { return body<ScoreSyncCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("score")); }},
        {"gadget destroyed", [](unsigned) { return body<GadgetDestroyCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"dice played", [](unsigned) { return body<DiceGadgetPlayCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"race started by the teacher",
         [](unsigned) { return body<RaceGadgetStartCmd>([](RaceGadgetStartCmd& c) { c.uid = kStudentUid; }); },
         kPrivileged, [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"race entered by the student it names",
         [](unsigned) {
             // With the flag at 1 the message is a student's own entry, and it counts only if the
             // uid is the sender's. The authorised student is refused in this row because the
             // entry names somebody else; the next test lets him in under his own uid.
             return body<RaceGadgetStartCmd>([](RaceGadgetStartCmd& c) {
                 c.uid = kStudentUid;
                 c.student = 1;
             });
         },
         {kStudentUid}, [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"race finished", [](unsigned) { return body<RaceGadgetFinishCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"timer started", [](unsigned) { return body<TimerGadgetStartCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("gadget")); }},
        {"slide trigger", [](unsigned) { return body<PPTTriggerSyncCommand>([](PPTTriggerSyncCommand& c) { c.cw_id = 42; }); },
         {kTeacherUid, kAdminUid, kAuthorisedUid}, [](unsigned) { return one(QStringLiteral("trigger")); }},
        {"away state of the sender",
         [](unsigned s) { return afkBody(s); },
         kMembers, [](unsigned s) { return one(QStringLiteral("afk %1 1").arg(s)); }},
        {"away state of another member",
         [](unsigned) { return afkBody(kStudentUid + 7); },
         {}, nullptr},
        {"device rights, always the sender's",
         [](unsigned) { return QByteArray(R"({"data":{"state_bits":5},"to_uid":0,"type":45,"ver":1})"); },
         kMembers, [](unsigned s) { return one(QStringLiteral("devauth %1 5").arg(s)); }},
        {"camera opened ahead", [](unsigned) { return body<PreOpenCameraCmd>(); }, kPrivileged,
         [](unsigned) { return one(QStringLiteral("preopen")); }},
    };
}

TEST_F(DispatchCtrlTest, EachCommandIsAppliedOnlyFromTheMembersWhoMaySendIt) {
    // The whole table runs on one window, so a row also meets whatever state the rows before it
    // left.
    for (const Row& row : rows()) {
        for (const unsigned int sender : kSenders) {
            const bool applies = std::find(row.applied.begin(), row.applied.end(), sender) != row.applied.end();
            const QStringList expected = applies ? row.effect(sender) : QStringList();
            EXPECT_EQ(effectsOf(sender, row.make(sender)), expected)
                << row.name << " from " << sender << ": " << toasts().join(QLatin1Char('|')).toStdString();
            // An empty effect list alone would also fit a message that was never understood. The
            // "dropped" line shows it was refused; it is still there because effectsOf() clears
            // the log at its start, not at its end.
            if (!applies) {
                EXPECT_FALSE(logLines(QStringLiteral("dropped")).isEmpty()) << row.name << " from " << sender;
            }
        }
    }
}

// Only a student races: an entry in the sender's own name counts from a student, authorised or not, and
// from nobody else, an observer included.
TEST_F(DispatchCtrlTest, ARaceEntryCountsOnlyFromTheStudentItNames) {
    constexpr unsigned int kObserverUid = 3001;
    // The observer has to be a known member, so that the refusal comes from the role and not from
    // an unknown uid.
    setRemoteMembers({{kTeacherUid, roomMember(kTeacherUid, Parlo::ezone_teacher)},
                      {kAdminUid, roomMember(kAdminUid, Parlo::ezone_admin)},
                      {kStudentUid, roomMember(kStudentUid, Parlo::ezone_student)},
                      {kAuthorisedUid, roomMember(kAuthorisedUid, Parlo::ezone_student, Parlo::UserStateAuth)},
                      {kObserverUid, roomMember(kObserverUid, Parlo::ezone_observer)}});
    const struct {
        unsigned int sender;
        bool applied;
    } cases[] = {
        {kTeacherUid, false}, {kAdminUid, false}, {kObserverUid, false}, {kStudentUid, true}, {kAuthorisedUid, true}};
    for (const auto& c : cases) {
        // Each sender names itself, so a uid mismatch can't be the reason for a refusal: the
        // teacher's entry carries the teacher's uid and is still dropped.
        const QByteArray entry = body<Lyn::RaceGadgetStartCmd>([&c](Lyn::RaceGadgetStartCmd& cmd) {
            cmd.uid = c.sender;
            cmd.student = 1;
        });
        EXPECT_EQ(effectsOf(c.sender, entry), c.applied ? one(QStringLiteral("gadget")) : QStringList()) << c.sender;
        if (!c.applied) {
            EXPECT_FALSE(logLines(QStringLiteral("dropped")).isEmpty()) << c.sender;
        }
    }
    // An entry flag other than a student's own is no entry either: nobody sends it.
    const QByteArray odd = body<Lyn::RaceGadgetStartCmd>([](Lyn::RaceGadgetStartCmd& cmd) {
        // The same uid is accepted from the student with the flag at 1, and from the teacher with
        // the flag left at its default, so the 2 is what stops both.
        cmd.uid = kStudentUid;
        cmd.student = 2;
    });
    for (const unsigned int sender : {kTeacherUid, kStudentUid}) {
        EXPECT_TRUE(effectsOf(sender, odd).isEmpty()) << sender;
    }
}

TEST_F(DispatchCtrlTest, UnreadableAndUnhandledMessagesDoNothing) {
    // Broken JSON, an object without a type, two type numbers that yield no command, and no bytes
    // at all: all five end in the same single parse failure line.
    const QByteArray cases[] = {QByteArray("{not json"), QByteArray(R"({"ver":1,"to_uid":0,"data":{}})"),
                                QByteArray(R"({"ver":1,"type":19,"to_uid":0,"data":{}})"),
                                QByteArray(R"({"ver":1,"type":25,"to_uid":0,"data":{}})"), QByteArray()};
    for (const QByteArray& bytes : cases) {
        EXPECT_TRUE(effectsOf(kTeacherUid, bytes).isEmpty()) << bytes.constData();
        EXPECT_EQ(logLines(QStringLiteral("parse ctrl json data failed: ")).size(), 1) << bytes.constData();
    }
    // A known kind the window has no branch for is logged as received and goes nowhere.
    EXPECT_TRUE(effectsOf(kTeacherUid, body<Lyn::WindowStateSyncCmd>()).isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("base_cmd->type=3")).size(), 1);
}

TEST_F(DispatchCtrlTest, AReplayWindowTakesNoEchoReport) {
    // The teacher's echo report to the local member does show its toast in the table test, so the
    // empty result here comes from the replay mode and not from the sender or the uid.
    openWindow(Lyn::ClassModeReplay);
    const QByteArray echo = body<Lyn::ReportEchoCmd>([](Lyn::ReportEchoCmd& c) { c.uid = BoardTest::kOwnUid; });
    EXPECT_TRUE(effectsOf(kTeacherUid, echo).isEmpty());
}

}  // namespace
}  // namespace DispatchTest
