// The session bridge over the recording fake facade: creation and release of the facade, the member
// queries, the room operations with the usage events that reach the loopback service, and the
// callbacks that the fake makes from its own thread.
#include <algorithm>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Base/Locale.h"
#include "Base/log/Log.h"
#include "Base/ServerConfig.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"

using Lyn::ZoneFrameWrapper;
using SkyvaneTest::FakeZoneFrame;
using SkyvaneTest::waitUntil;

namespace {

// Must stay equal to the uid in the login JSON that SetUp passes to the login manager. It comes
// back in two places of a usage event: as UID for a room-wide action such as switching chat, and
// as Param1 when the action concerns another member, whose uid then takes the UID field.
constexpr quint32 kSignedInUid = 777;
// The member whose kick follows a call that must post no usage event.
constexpr quint32 kSentinelUid = 4242;

// Builds a member record whose nickname follows from the uid, so member(5, ...) is called "n5".
// The defaults give group 0 and no state bits; a test that depends on a group or a bit has to pass
// it.
Parlo::UserInfo member(uint32_t uid, uint32_t identity, uint32_t group = 0, uint32_t bits = 0) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.group_id = group;
    info.state_bits = bits;
    info.nick_name = "n" + std::to_string(uid);
    return info;
}

// A fresh bridge over a fresh fake facade, signed in as kSignedInUid.
class ZoneFrameWrapperTest : public SkyvaneNetTest::NetTest {
protected:
    // The order matters. The old bridge is destroyed before the factory is reset, so nothing it
    // does to its facade lands in the new test's counts, which tests compare with absolute numbers
    // such as one creation and one destruction.
    void SetUp() override {
        NetTest::SetUp();
        // The locale is one instance for the whole process, so a table that an earlier test loaded
        // is kept and not read again.
        if (Lyn::Locale::GetInstance().size() == 0) {
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        }
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":777,"token":"t"})"));
        // The course manager outlives a test too. ConcernedMembers stores a course with
        // have_group_flag set, and without this reset a later test would start under the
        // group-class rules.
        PCourseManager::getInstance()->uninitialize();
        ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        bridge = ZoneFrameWrapper::GetInstance();
    }
    // The fake calls the bridge from its own thread, so that thread must be idle before the bridge
    // goes away, and signals already queued are delivered while it still exists. The facade may be
    // null here, as some tests end without one. UnInit may be a repeat, which does nothing.
    void TearDown() override {
        if (FakeZoneFrame* f = FakeZoneFrame::current()) f->waitIdle();
        QCoreApplication::processEvents();
        bridge->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        FakeZoneFrame::resetFactory();
        NetTest::TearDown();
    }

    // Gives a test a facade with an empty call record, so the log folder and init calls made by
    // Init don't show up in later comparisons. It uses EXPECT because ASSERT returns from the
    // function without a value and would not compile in one that returns a pointer.
    FakeZoneFrame* initialised() {
        EXPECT_TRUE(bridge->Init(QStringLiteral("/tmp/pen-logs")));
        FakeZoneFrame* f = FakeZoneFrame::current();
        EXPECT_NE(f, nullptr);
        if (f) f->clearCalls();
        return f;
    }

    // The usage events the loopback service received, as (EventID, UID, Param1), after waiting for n.
    QList<std::tuple<int, qint64, QString>> events(int n) {
        // The wait ends at n or more reports, and the list built below holds whatever has arrived
        // by then. A surplus report that is already in therefore makes the caller's comparison
        // fail, but one still on its way is not noticed; expectNoEvents exists for that case.
        EXPECT_TRUE(waitUntil([&] { return service().requestsTo("/event/report").size() >= n; }));
        QCoreApplication::processEvents();
        QList<std::tuple<int, qint64, QString>> out;
        for (const auto& request : service().requestsTo("/event/report")) {
            // A missing field reads as 0 or as an empty string, so an expected Param1 of ""
            // matches both an empty parameter and an absent one. UID goes through a double because
            // that is how QJsonValue hands out numbers.
            const QJsonObject o = QJsonDocument::fromJson(request.body).object();
            out.append({o.value("EventID").toInt(), static_cast<qint64>(o.value("UID").toDouble()),
                        o.value("Param1").toString()});
        }
        // Each report is a request of its own, and requests may travel on parallel connections: the
        // service sees them in any order.
        return sorted(out);
    }
    // Tuples compare by event id, then uid, then parameter. Duplicates are kept, so two equal
    // events must be expected twice. Expected lists with several entries need the same sorting
    // before they are compared with the result of events().
    static QList<std::tuple<int, qint64, QString>> sorted(QList<std::tuple<int, qint64, QString>> events) {
        std::sort(events.begin(), events.end());
        return events;
    }
    // What was just done posted no usage event: a later one (the kick of kSentinelUid) is posted, every
    // request queued until then is answered, and the kick's is the only event the service has seen.
    void expectNoEvents(FakeZoneFrame* f, const char* name) {
        // A case may have left set_ctrl failing with -1, and then the kick would post no event and
        // the wait would run out. Since this changes the scripted result and adds a set_ctrl call
        // to the record, callers check their own calls first. The service's requests must have
        // been cleared beforehand as well.
        f->setResult("set_ctrl", 0);
        ASSERT_EQ(bridge->SetUserCtlValue(kSentinelUid, {Parlo::UserStateKick}, true), 0) << name;
        // Waiting for one event would not be enough: reports can overtake each other, so the
        // kick's could arrive while a wrongly posted earlier one is still under way. Once no reply
        // is pending, such a stray has reached the service and shows up in the comparison.
        ASSERT_TRUE(waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; })) << name;
        EXPECT_EQ(events(1), (QList<std::tuple<int, qint64, QString>>{
                                 {10016, qint64(kSentinelUid), QString::number(kSignedInUid)}}))
            << name;
    }

    // Keeps the order of the calls and drops their names and data, so a whole sequence compares as
    // rows of numbers. A set_ctrl row reads operation, uid, value: {3, 42, 8} sets bit 8 for
    // member 42.
    static std::vector<std::vector<int64_t>> argsOf(const std::vector<FakeZoneFrame::Call>& calls) {
        std::vector<std::vector<int64_t>> out;
        for (const auto& c : calls) out.push_back(c.args);
        return out;
    }

    // Borrowed from the singleton: SetUp fetches it and TearDown destroys it, so tests never
    // delete it. It holds no facade until a test calls Init, directly or through initialised().
    ZoneFrameWrapper* bridge = nullptr;
};

// Follows one facade from creation to destruction. The pen log folder has to be set before init,
// which the two recorded calls check by position, and the count of two after the refused second
// Init shows that the facade was not touched again.
TEST_F(ZoneFrameWrapperTest, InitCreatesAndInitialisesTheFacadeOnce) {
    ASSERT_TRUE(bridge->Init(QStringLiteral("/tmp/pen-logs")));
    FakeZoneFrame* f = FakeZoneFrame::current();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bridge->GetZoneFrameInterface(), f);
    const auto calls = f->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "set_pen_log_dir");
    EXPECT_EQ(calls[0].data, "/tmp/pen-logs");
    EXPECT_EQ(calls[1].name, "init");
    EXPECT_EQ(calls[1].args, std::vector<int64_t>{Lyn::ServerConfig::GetInstance().GetEnv()});
    EXPECT_EQ(calls[1].data, Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::Tracking).toStdString());
    // One bridge object serves as three callback interfaces. Each cast picks the base that the
    // matching getter returns, so a registration left out or made with another object fails here.
    EXPECT_EQ(f->event(), static_cast<Parlo::IWBZoneEvent*>(bridge));
    EXPECT_EQ(f->deviceEvent(), static_cast<Parlo::IEndpointDevEventCB*>(bridge));
    EXPECT_EQ(f->currentDeviceEvent(), static_cast<Parlo::ICurrentDevEventCB*>(bridge));

    // A second Init neither creates nor initialises again.
    EXPECT_FALSE(bridge->Init(QStringLiteral("/elsewhere")));
    EXPECT_EQ(FakeZoneFrame::createCount(), 1);
    EXPECT_EQ(f->calls().size(), 2u);

    bridge->UnInit();
    EXPECT_EQ(bridge->GetZoneFrameInterface(), nullptr);
    EXPECT_EQ(FakeZoneFrame::destroyCount(), 1);
    // UnInit has destroyed the facade, so f dangles from here on. What it recorded up to its end
    // is read from the copy that the factory keeps.
    const auto last = FakeZoneFrame::destroyedCalls();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().name, "destroy");
    bridge->UnInit();  // nothing more
    EXPECT_EQ(FakeZoneFrame::destroyCount(), 1);
}

TEST_F(ZoneFrameWrapperTest, AFailedInitHoldsNoFacadeAndTheNextOneTriesAgain) {
    FakeZoneFrame::setCreateFails(true);
    EXPECT_FALSE(bridge->Init(QStringLiteral("/tmp")));
    EXPECT_EQ(bridge->GetZoneFrameInterface(), nullptr);
    // The types the signals carry are registered all the same.
    for (const char* name : {"QMultiMap<qint32, QByteArray>", "QVector<uint>", "VideoFrame", "UserInfo",
                             "QMap<unsigned, QByteArray>"}) {
        // Qt can't queue a signal between threads when an argument type is unregistered, and the
        // library's callbacks come from another thread. Checking after a failed creation shows
        // that the registration doesn't depend on getting a facade.
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    }

    // The library refuses to initialise: the facade is given back.
    FakeZoneFrame::setCreateFails(false);
    // The facade must exist before Init so that its init result can be scripted. The test relies
    // on Init picking up this same facade: a fresh one would not carry the -1, and Init would
    // succeed.
    Parlo::create_zone_frame();
    FakeZoneFrame::current()->setResult("init", -1);
    EXPECT_FALSE(bridge->Init(QStringLiteral("/tmp")));
    EXPECT_EQ(bridge->GetZoneFrameInterface(), nullptr);
    EXPECT_EQ(FakeZoneFrame::current(), nullptr);
    // The count is one although two attempts have failed by now: the first never got a facade, so
    // there was nothing to give back.
    EXPECT_EQ(FakeZoneFrame::destroyCount(), 1);

    EXPECT_TRUE(bridge->Init(QStringLiteral("/tmp")));
    EXPECT_NE(bridge->GetZoneFrameInterface(), nullptr);
}

// Code 108 gives the same unknown-error text as 1000 although its neighbour 107 has a text of its
// own, so a code without one does not borrow from the codes around it.
TEST_F(ZoneFrameWrapperTest, ErrorTexts) {
    EXPECT_EQ(bridge->GetErrorCodeDetail(108), QStringLiteral("未知错误"));
    EXPECT_EQ(bridge->GetErrorCodeDetail(1000), QStringLiteral("未知错误"));
    EXPECT_EQ(bridge->GetErrorCodeDetail(126), QStringLiteral("已达最大同时开麦限制"));
    EXPECT_EQ(bridge->GetErrorCodeDetail(100), QStringLiteral("连接超时"));
    EXPECT_EQ(bridge->GetErrorCodeDetail(902), QStringLiteral("禁止的请求"));
    EXPECT_EQ(bridge->GetErrorCodeDetail(107), QStringLiteral("会议还没开始"));
}

// The same expectations run twice: first with no facade at all, then with one whose member list
// and control requests fail. Only GetGroupMap tells the two passes apart. GetUserInfo must leave
// the caller's record alone when it fails, hence the uid 5 set beforehand.
TEST_F(ZoneFrameWrapperTest, WithoutAFacadeOrARoomEveryQueryFails) {
    Parlo::UserInfo info = member(5, Parlo::ezone_student);
    std::map<uint, std::string> groups;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(bridge->IsSelfTeacher());
        EXPECT_FALSE(bridge->IsSelfAdmin());
        EXPECT_FALSE(bridge->IsSelfStudent());
        EXPECT_FALSE(bridge->IsSelfAuthorized());
        EXPECT_FALSE(bridge->IsSelfPenAuthorized());
        EXPECT_EQ(bridge->GetStudentCount(), 0);
        EXPECT_FALSE(bridge->GetUserInfo(5, info));
        EXPECT_EQ(info.uid, 5u);  // untouched
        EXPECT_EQ(bridge->GetGroupMap(groups), pass == 1);  // true whenever a facade exists
        EXPECT_EQ(bridge->SetRoomState(1), -1);
        EXPECT_FALSE(bridge->SetHandup());
        if (pass == 0) {
            bridge->RequestBoardObjectIdBlock();  // nothing to call
            ASSERT_TRUE(bridge->Init(QStringLiteral("/tmp")));
            // Prepares the second pass. No local member is set, the remote list reports -1, and
            // set_ctrl returns -1 so that SetRoomState hands the same value back as it did without
            // a facade.
            FakeZoneFrame::current()->setRemoteUsers({}, -1);
            FakeZoneFrame::current()->setResult("set_ctrl", -1);
        }
    }
}

// Uid 1 is both the local member, a student of group 3, and a remote teacher of group 9, to show
// which record the bridge goes by. The whole-room count of 4 is local 1 plus remote 2, 3 and 5;
// remote 4 is a teacher. The group count drops 3, who sits in group 4.
TEST_F(ZoneFrameWrapperTest, MemberQueries) {
    FakeZoneFrame* f = initialised();
    f->setLocalUser(member(1, Parlo::ezone_student, 3, Parlo::UserStateAuth | Parlo::UserStatePen));
    f->setRemoteUsers({{1, member(1, Parlo::ezone_teacher, 9)},
                       {2, member(2, Parlo::ezone_student, 3)},
                       {3, member(3, Parlo::ezone_student, 4)},
                       {4, member(4, Parlo::ezone_teacher, 3)},
                       {5, member(5, Parlo::ezone_student, 3)}});
    EXPECT_TRUE(bridge->IsSelfStudent());
    EXPECT_FALSE(bridge->IsSelfTeacher());
    EXPECT_TRUE(bridge->IsSelfAuthorized());
    EXPECT_TRUE(bridge->IsSelfPenAuthorized());
    // The local record wins over a remote one of the same uid.
    Parlo::UserInfo info;
    ASSERT_TRUE(bridge->GetUserInfo(1, info));
    EXPECT_EQ(info.identity, Parlo::ezone_student);
    ASSERT_TRUE(bridge->GetUserInfo(3, info));
    EXPECT_EQ(info.group_id, 4u);
    EXPECT_FALSE(bridge->GetUserInfo(99, info));
    // Remote 1 is a teacher: it is never counted.
    EXPECT_EQ(bridge->GetStudentCount(), 4);
    EXPECT_EQ(bridge->GetStudentCount(true), 3);  // local, 2 and 5 of group 3
    f->setGroups({{3, "三组"}});
    std::map<uint, std::string> groups;
    EXPECT_TRUE(bridge->GetGroupMap(groups));
    EXPECT_EQ(groups.at(3), "三组");
}

// Walks through the rules in order, because the course and the local member set at one step stay
// in force for the next. Within a group class, a member of another group still concerns a student
// if the big-head bit is set or the member is a teacher.
TEST_F(ZoneFrameWrapperTest, ConcernedMembers) {
    FakeZoneFrame* f = initialised();
    f->setLocalUser(member(1, Parlo::ezone_student, 3));
    const Parlo::UserInfo otherGroup = member(2, Parlo::ezone_student, 4);
    const Parlo::UserInfo otherGroupBigHead = member(3, Parlo::ezone_student, 4, Parlo::UserStateHead);
    const Parlo::UserInfo sameGroup = member(5, Parlo::ezone_student, 3);
    const Parlo::UserInfo teacher = member(6, Parlo::ezone_teacher, 4);
    // Outside group classes everyone but uid 0 concerns the local user.
    EXPECT_TRUE(bridge->IsConcernedUid(otherGroup));
    EXPECT_FALSE(bridge->IsConcernedUid(member(0, Parlo::ezone_teacher)));

    PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{{"have_group_flag", 1}, {"my_group_id", 3}});
    EXPECT_FALSE(bridge->IsConcernedUid(otherGroup));
    EXPECT_TRUE(bridge->IsConcernedUid(otherGroupBigHead));
    EXPECT_TRUE(bridge->IsConcernedUid(sameGroup));
    EXPECT_TRUE(bridge->IsConcernedUid(teacher));
    // The overload taking a uid looks the record up first. Nobody has uid 99, so the zeroed record
    // has uid 0, which is refused just as it is outside group classes. Uid 5 passes once the
    // remote list holds it.
    EXPECT_FALSE(bridge->IsConcernedUid(99u));  // unknown: a zeroed record
    f->setRemoteUsers({{5, sameGroup}});
    EXPECT_TRUE(bridge->IsConcernedUid(5u));
    // A local teacher or admin is concerned with everyone.
    f->setLocalUser(member(1, Parlo::ezone_admin, 9));
    EXPECT_TRUE(bridge->IsConcernedUid(otherGroup));
    f->setLocalUser(member(1, Parlo::ezone_teacher, 9));
    EXPECT_TRUE(bridge->IsConcernedUid(otherGroup));
}

TEST_F(ZoneFrameWrapperTest, SetUserCtlValueTable) {
    using F = Parlo::UserStateFlag;
    // One call of SetUserCtlValue on member 42 with the outcome expected of it. setCtrlResult is
    // what the fake room answers, expectedReturn what the bridge tells its caller; they differ
    // when the bridge itself refuses, as for clearing the kick bit, where the room would say 0 and
    // the caller gets -1.
    struct Case {
        const char* name;
        QList<F> flags;
        bool on;
        bool answerSheet;
        int setCtrlResult;
        int expectedReturn;
        // Rows in the order sent: 3 sets bits and 4 clears them. Setting stage and microphone
        // travels as one request with 2 + 1 = 3, while clearing pen and head takes two requests,
        // 64 and then 32.
        std::vector<std::vector<int64_t>> setCtrl;
        // Events follow the flags and not the requests: stage and microphone set in one request
        // still post two equal events. Some flags post none, such as head and group stage.
        QList<std::tuple<int, qint64, QString>> events;
        int answerSheetSignals;
    };
    const QString me = QString::number(kSignedInUid);
    const Case cases[] = {
        {"kick", {Parlo::UserStateKick}, true, false, 0, 0, {{3, 42, 8}}, {{10016, 42, me}}, 0},
        // The kick-out bit cannot be cleared: nothing is sent and the caller hears so.
        {"unkick", {Parlo::UserStateKick}, false, false, 0, -1, {}, {}, 0},
        {"stage and mic", {Parlo::UserStateStage, Parlo::UserStateMic}, true, false, 0, 0, {{3, 42, 3}},
         {{10000, 42, me}, {10000, 42, me}}, 0},
        {"pen and head off", {Parlo::UserStatePen, Parlo::UserStateHead}, false, false, 0, 0, {{4, 42, 64}, {4, 42, 32}},
         {{10007, 42, me}}, 0},
        // The pen bit refused during a sheet refuses the call (the member record takes its change back);
        // the other bits still go.
        {"pen during a sheet", {Parlo::UserStatePen, Parlo::UserStateHead}, false, true, 0, -1, {{4, 42, 32}}, {}, 1},
        {"pen alone during a sheet", {Parlo::UserStatePen}, true, true, 0, -1, {}, {}, 1},
        {"pen alone refused by the room", {Parlo::UserStatePen}, true, false, -1, -1, {{3, 42, 64}}, {}, 0},
        {"pen alone", {Parlo::UserStatePen}, true, false, 0, 0, {{3, 42, 64}}, {{10006, 42, me}}, 0},
        // The authorisation bit goes through here even during an answer sheet.
        {"auth during a sheet", {Parlo::UserStateAuth}, true, true, 0, 0, {{3, 42, 16}}, {{10004, 42, me}}, 0},
        {"chat off", {Parlo::UserStateChat}, false, false, 0, 0, {{4, 42, 4}}, {{10011, 42, me}}, 0},
        {"group stage", {Parlo::UserStateGroupStage}, true, false, 0, 0, {{3, 42, 128}}, {}, 0},
        // A refused request posts no event.
        {"refused", {Parlo::UserStateStage}, true, false, -1, -1, {{3, 42, 2}}, {}, 0},
    };
    FakeZoneFrame* f = initialised();
    for (const Case& c : cases) {
        // The service gathers requests across cases, so each case starts by emptying it; otherwise
        // an earlier case's event would satisfy the wait or spoil the comparison.
        service().clearRequests();
        f->clearCalls();
        f->setResult("set_ctrl", c.setCtrlResult);
        bridge->SetRoomAnswerSheetFlag(c.answerSheet);
        // Setting the answer sheet flag sends a set_ctrl of its own, so the record is cleared once
        // more before the call under test. The spy is also new for each case and counts from zero.
        f->clearCalls();
        QSignalSpy refused(bridge, &ZoneFrameWrapper::signal_answer_sheet_authorization_error);
        EXPECT_EQ(bridge->SetUserCtlValue(42, c.flags, c.on), c.expectedReturn) << c.name;
        EXPECT_EQ(argsOf(f->callsNamed("set_ctrl")), c.setCtrl) << c.name;
        EXPECT_EQ(refused.count(), c.answerSheetSignals) << c.name;
        // An absence can't be waited for, so these cases go through the sentinel kick. It comes
        // last because it adds a set_ctrl call and overrides the scripted result. The kick works
        // during a sheet too, as the sheet holds back the pen bit and not this one.
        if (c.events.isEmpty()) {
            expectNoEvents(f, c.name);
        } else {
            EXPECT_EQ(events(c.events.size()), sorted(c.events)) << c.name;
        }
    }
    bridge->SetRoomAnswerSheetFlag(false);
}

// The single-purpose setters are stricter than SetUserCtlValue: SetUserAuthorizeState is refused
// during a sheet, whereas the table above lets the same bit through. Each refusal raises the
// signal once and sends nothing to the room.
TEST_F(ZoneFrameWrapperTest, AnswerSheetGuardsPenAndAuthorisation) {
    FakeZoneFrame* f = initialised();
    QSignalSpy refused(bridge, &ZoneFrameWrapper::signal_answer_sheet_authorization_error);
    bridge->SetRoomAnswerSheetFlag(true);
    EXPECT_EQ(argsOf(f->callsNamed("set_ctrl")), (std::vector<std::vector<int64_t>>{{5, 0, 4}}));
    f->clearCalls();
    bridge->SetUserAuthorizeState(42, true);
    bridge->SetUserPenState(42, true);
    EXPECT_EQ(refused.count(), 2);
    EXPECT_TRUE(f->callsNamed("set_ctrl").empty());
    // The room's own report ends the sheet.
    f->post([](Parlo::IWBZoneEvent* e) { e->on_room_state_notify(1, 0, 0); });
    // The report is made on the fake's thread. Without this wait the next call could still find
    // the sheet running and be refused.
    f->waitIdle();
    bridge->SetUserAuthorizeState(42, true);
    EXPECT_EQ(argsOf(f->callsNamed("set_ctrl")), (std::vector<std::vector<int64_t>>{{3, 42, 16}}));
    // value(0) gives a default tuple when the list is empty, so a missing event fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(events(1).value(0), std::make_tuple(10004, qint64(42), QString::number(kSignedInUid)));
    EXPECT_EQ(refused.count(), 2);
}

// Room bits are switched with 5 to set and 6 to clear. The chat bit works in reverse: turning chat
// off sets bit 1 and turning it on clears it. Turning the room's microphone on sets bit 2. Member
// switches use 3 with the member's uid.
TEST_F(ZoneFrameWrapperTest, RoomSwitchesAndTheirEvents) {
    FakeZoneFrame* f = initialised();
    bridge->SetRoomChatState(false);
    bridge->SetRoomChatState(true);
    EXPECT_EQ(bridge->SetRoomMicState(true), 0);
    EXPECT_EQ(bridge->SetRoomMode(7), 0);
    bridge->SetUserMicState(5, true);
    bridge->SetUserSpeakState(5, true);
    bridge->SetUserHeadState(5, true);
    EXPECT_EQ(argsOf(f->callsNamed("set_ctrl")),
              (std::vector<std::vector<int64_t>>{{5, 0, 1}, {6, 0, 1}, {5, 0, 2}, {2, 0, 7}, {3, 5, 1}, {3, 5, 4},
                                                 {3, 5, 32}}));
    const QString me = QString::number(kSignedInUid);
    // Seven calls yield four events: the room microphone, the room mode and the head bit post
    // none. The two chat switches carry the signed-in uid and no parameter, while microphone and
    // speech name member 5 and who acted.
    EXPECT_EQ(events(4), sorted(QList<std::tuple<int, qint64, QString>>{
                             {10013, kSignedInUid, ""}, {10014, kSignedInUid, ""}, {10002, 5, me}, {10012, 5, me}}));
}

// Covers both directions of a command. After a successful send the bridge raises the hand-up or
// praise signal itself, so the sender's own window reacts too; for a command that arrives, the
// OnUser functions raise the same signals.
TEST_F(ZoneFrameWrapperTest, CommandsGoOutAsJson) {
    FakeZoneFrame* f = initialised();
    f->setLocalUser(member(11, Parlo::ezone_teacher));
    QSignalSpy handup(bridge, &ZoneFrameWrapper::signal_on_user_handup);
    QSignalSpy praised(bridge, &ZoneFrameWrapper::signal_on_user_praised);
    EXPECT_TRUE(bridge->SetHandup());
    EXPECT_TRUE(bridge->GivePraise(12));
    bridge->ReportEcho(7);
    bridge->sendPreOpenCameraMsg(8);
    const auto sent = f->callsNamed("send_ctrl_message");
    ASSERT_EQ(sent.size(), 4u);
    // The whole text is compared, so the order of the keys and the absence of spaces are part of
    // what is checked. A change in how commands are serialised shows up here even if the JSON
    // means the same.
    EXPECT_EQ(sent[0].data, R"({"data":{"uid":11},"to_uid":0,"type":2,"ver":1})");
    EXPECT_EQ(sent[0].args, (std::vector<int64_t>{0, 0, int64_t(sent[0].data.size())}));
    EXPECT_EQ(sent[1].data, R"({"data":{"uid":12},"to_uid":0,"type":7,"ver":1})");
    EXPECT_EQ(sent[2].data, R"({"data":{"uid":7},"to_uid":0,"type":8,"ver":1})");
    // The addressee travels as an argument of the call: the echo goes to 7 and the camera request
    // to 8, yet to_uid inside the JSON stays 0 in both.
    EXPECT_EQ(sent[2].args[0], 7);
    EXPECT_EQ(sent[2].args[1], 1);
    EXPECT_EQ(sent[3].data, R"({"data":{},"to_uid":0,"type":46,"ver":1})");
    EXPECT_EQ(sent[3].args[0], 8);
    EXPECT_EQ(handup.count(), 1);
    EXPECT_EQ(handup.at(0).at(0).toUInt(), 11u);
    EXPECT_EQ(praised.count(), 1);
    EXPECT_EQ(praised.at(0).at(0).toUInt(), 12u);

    // Refused by the room: no echo.
    f->setResult("send_ctrl_message", -1);
    EXPECT_FALSE(bridge->SetHandup());
    EXPECT_FALSE(bridge->GivePraise(12));
    EXPECT_EQ(handup.count(), 1);
    EXPECT_EQ(praised.count(), 1);

    // Decoded commands handed back: the teacher's client counts a hand-up.
    bridge->OnUserHandup(30);
    bridge->OnUserPraised(31);
    bridge->handlePreOpenCameraMsg();
    EXPECT_EQ(handup.count(), 2);
    EXPECT_EQ(praised.count(), 2);
    EXPECT_EQ(f->callsNamed("pre_open_video_device").size(), 1u);
    // The hand-up that arrived posts the event with the raiser's uid 30 and no parameter. It is
    // the first in the sorted list, where an event 10015 for uid 11 from the member's own hand-up
    // would come before it.
    EXPECT_EQ(events(1).value(0), std::make_tuple(10015, qint64(30), QString()));
}

// Takes the outgoing paths that do not use set_ctrl: chat, the key-value store and id requests.
// The fake records a call even when it is scripted to fail, so the refused chat counts among the
// two calls but leaves just one chat event.
TEST_F(ZoneFrameWrapperTest, ChatKeyValuesAndAtomicIds) {
    FakeZoneFrame* f = initialised();
    f->setLocalUser(member(11, Parlo::ezone_student));
    Lyn::ChatEvent chat;
    chat.uid = 11;
    qstrcpy(chat.msg, "你好");
    EXPECT_EQ(bridge->SendChatMsg(0, 0, &chat, 3), 0);
    f->setResult("send_chat_message", -1);
    EXPECT_EQ(bridge->SendChatMsg(0, 0, &chat, 3), -1);  // refused: no event
    const auto chats = f->callsNamed("send_chat_message");
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0].data, std::string(R"({"data":{"msg":"你好","uid":11},"to_uid":0,"type":1,"ver":1})"));
    EXPECT_EQ(chats[0].args[3], 3);

    // Starting the rotation writes an entry under key 0x6000000 and stopping it deletes that
    // entry, so the store holds no "off" value. The 12 in the entry is also the parameter of both
    // rotation events.
    bridge->setRotatingStage(true);
    bridge->setRotatingStage(false);
    EXPECT_FALSE(bridge->IsRotatingStage());  // the flag is SetRotateStageState's alone
    const auto sets = f->callsNamed("kv_set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].args[0], 0x6000000);
    EXPECT_EQ(sets[0].data, R"({"data":{"is_on":true,"time":12},"to_uid":0,"type":10,"ver":1})");
    EXPECT_EQ(argsOf(f->callsNamed("kv_delete")), (std::vector<std::vector<int64_t>>{{0x6000000}}));
    f->setResult("kv_set", -1);
    Lyn::PraiseRankingData ranking;
    EXPECT_EQ(bridge->KVSet(0x0B000000, &ranking), -1);

    // The size of an id block depends on the local member's role at the time of the request: 1000
    // for a student and, after the switch below, 5000 for a teacher. The first argument separates
    // object ids, 0, from the z-order, 1, which is drawn singly.
    bridge->RequestBoardObjectIdBlock();
    bridge->RequestBoardObjectZOrder();
    f->setLocalUser(member(11, Parlo::ezone_teacher));
    bridge->RequestBoardObjectIdBlock();
    EXPECT_EQ(argsOf(f->callsNamed("request_atomic_id")),
              (std::vector<std::vector<int64_t>>{{0, 1000}, {1, 1}, {0, 5000}}));

    // The chat event names no text; rotation events carry the time.
    const QString me = QString::number(kSignedInUid);
    EXPECT_EQ(events(3), sorted(QList<std::tuple<int, qint64, QString>>{
                             {10010, kSignedInUid, ""}, {10017, kSignedInUid, "12"}, {10018, kSignedInUid, "12"}}));
}

// --- Incoming events.

struct Receiver : QObject {
    QStringList seen;
    QList<QByteArray> payloads;
    bool onGuiThread = true;
    // onGuiThread latches: one delivery on another thread turns it false for good. Passing the
    // receiver as the context of a connection makes Qt queue signals raised on the fake's thread
    // to the thread that created the receiver, so the lists need no lock.
    void note(const QString& what) {
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        seen << what;
    }
};

TEST_F(ZoneFrameWrapperTest, ConnectReportsTheLocalMemberAndTheRoomInOrder) {
    FakeZoneFrame* f = initialised();
    f->setLocalUser(member(11, Parlo::ezone_teacher));
    f->setRoomId(4242);
    Receiver r;
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, &r,
                     [&](uint result) { r.note(QStringLiteral("connect %1").arg(result)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_local_user_add, &r,
                     [&](const Parlo::UserInfo& u) { r.note(QStringLiteral("local %1").arg(u.uid)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_room_state_init_notify, &r,
                     [&](uint id, ushort mode, ushort state) {
                         r.note(QStringLiteral("room %1 %2 %3").arg(id).arg(mode).arg(state));
                     });
    // The mode arrives wider than the signal carries it: 0x10400 cut to 16 bits is 0x400, the 1024
    // expected below. The room id 4242 is not among the callback's arguments; the bridge asks the
    // facade for it.
    f->post([](Parlo::IWBZoneEvent* e) { e->on_connect_notify(0, 9, 3, 0x10400, 2); });
    f->post([](Parlo::IWBZoneEvent* e) { e->on_connect_notify(101, 9, 3, 0, 2); });
    f->waitIdle();
    // waitIdle ensures that the callbacks have been made, but their signals may still sit in the
    // receiver's queue. Four are due: three for the successful connect and a single one for the
    // failed one, which reports neither member nor room.
    ASSERT_TRUE(waitUntil([&] { return r.seen.size() == 4; }));
    EXPECT_EQ(r.seen, (QStringList{"connect 0", "local 11", "room 4242 1024 2", "connect 101"}));
    EXPECT_TRUE(r.onGuiThread);
    // Room mode 0x400: an answer sheet runs (the failed connect kept it).
    QSignalSpy refused(bridge, &ZoneFrameWrapper::signal_answer_sheet_authorization_error);
    bridge->SetUserPenState(5, true);
    EXPECT_EQ(refused.count(), 1);
}

TEST_F(ZoneFrameWrapperTest, CallbacksFromTheLibraryThreadArriveInOrderAsCopies) {
    FakeZoneFrame* f = initialised();
    Receiver r;
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, &r,
                     [&](uint from, uint to, uchar pri, const QByteArray& txt) {
                         r.note(QStringLiteral("ctrl %1 %2 %3").arg(from).arg(to).arg(pri));
                         r.payloads << txt;
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_chat_message, &r,
                     [&](uint from, uint, uchar, const QByteArray& txt, uint gid) {
                         r.note(QStringLiteral("chat %1 %2").arg(from).arg(gid));
                         r.payloads << txt;
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_mic_queue_notify, &r,
                     [&](const QVector<uint>& ids) { r.note(QStringLiteral("mics %1").arg(ids.size())); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_vch_start_play, &r,
                     [&](uint uid, uchar pic) { r.note(QStringLiteral("play %1 %2").arg(uid).arg(pic)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_dev_added, &r,
                     [&](const QString& name) { r.note(QStringLiteral("dev '%1'").arg(name)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_user_group_state_changed, &r,
                     [&](uint uid, bool set) { r.note(QStringLiteral("group %1 %2").arg(uid).arg(set)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_remote_user_add, &r,
                     [&](const Parlo::UserInfo& u) { r.note(QString::fromStdString("add " + u.nick_name)); });
    f->post([](Parlo::IWBZoneEvent* e) {
        // The library's buffer is reused and freed right after each call.
        auto* buffer = new unsigned char[8];
        std::memcpy(buffer, "first!!!", 8);
        // Passes six of the eight bytes and no terminator, so the bridge has to go by the length.
        // The buffer is overwritten before the queued signal is read: a kept pointer would show
        // X's instead of "first!".
        e->on_ctrl_message(1, 0, 0, buffer, 6);
        std::memcpy(buffer, "XXXXXXXX", 8);
        e->on_chat_message(2, 0, 1, buffer, 3, 4);
        delete[] buffer;
        const unsigned int ids[] = {5, 6};
        e->on_mic_queue_notify(ids, 2);
        e->on_mic_queue_notify(nullptr, 0);
        // The callback gives the picture number first and the uid second, while the signal has
        // them the other way round, hence "play 42 1".
        e->on_vch_start_play(1, 42);
        e->on_user_state_notify(1, 2);  // nothing
        e->on_user_group_state_change(7, true);
        Parlo::UserInfo u;
        u.uid = 9;
        u.nick_name = "小明";
        e->on_add_user(u);
    });
    f->postDevice([](Parlo::IEndpointDevEventCB* d) {
        d->on_dev_added(nullptr);
        d->on_dev_added("麦克风");
    });
    f->waitIdle();
    // Nine is seven room callbacks plus two device ones; the user state callback adds nothing. The
    // null device name arrives as an empty string, and the null microphone list of length 0 as an
    // empty vector.
    ASSERT_TRUE(waitUntil([&] { return r.seen.size() == 9; }));
    EXPECT_EQ(r.seen, (QStringList{"ctrl 1 0 0", "chat 2 4", "mics 2", "mics 0", "play 42 1", "group 7 1",
                                   "add 小明", "dev ''", "dev '麦克风'"}));
    EXPECT_EQ(r.payloads, (QList<QByteArray>{"first!", "XXX"}));
    EXPECT_TRUE(r.onGuiThread);
}

// The control message of type 7 is the counter-check: its text must be in the log, which proves
// that the capture works and that the missing chat text is not simply a silent log. Sending is
// covered as well as receiving, and the usage event must not carry the text either.
TEST_F(ZoneFrameWrapperTest, ChatTextAndBlobBytesStayOutOfTheLog) {
    FakeZoneFrame* f = initialised();
    SkyvaneNetTest::LogCapture log;
    f->post([](Parlo::IWBZoneEvent* e) {
        const char chat[] = R"({"data":{"msg":"secret words","uid":2},"to_uid":0,"type":1,"ver":1})";
        e->on_chat_message(2, 0, 0, reinterpret_cast<const unsigned char*>(chat), sizeof chat - 1, 0);
        unsigned char blob[] = "blob-bytes";
        e->on_blob_data(2, 0, 5, blob, 10);
        const char ctrl[] = R"({"data":{"uid":2},"to_uid":0,"type":7,"ver":1})";
        e->on_ctrl_message(2, 0, 0, reinterpret_cast<const unsigned char*>(ctrl), sizeof ctrl - 1);
    });
    f->waitIdle();
    Lyn::ChatEvent chat;
    qstrcpy(chat.msg, "my own secret");
    bridge->SendChatMsg(0, 0, &chat, 0);
    bool ctrlLogged = false;
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("blob-bytes"))) << line.toStdString();
        ctrlLogged = ctrlLogged || line.contains(QLatin1String(R"("type":7)"));
    }
    EXPECT_TRUE(ctrlLogged);
    const auto sent = events(1);
    EXPECT_EQ(std::get<2>(sent.value(0)), QString());
}

// The answer card's commands carry the right answers to every student from the moment the card opens:
// their log line names the command's type and size, for each of its actions. Other commands are logged
// whole (above).
TEST_F(ZoneFrameWrapperTest, TheAnswerCardsCommandsAreLoggedByTypeAndSize) {
    FakeZoneFrame* f = initialised();
    SkyvaneNetTest::LogCapture log;
    QList<QByteArray> cards;
    for (const int action : {0, 1, 2, 3}) {
        Lyn::AnswerCardSyncCmd card;
        card.type = action;
        card.options = QStringList{QStringLiteral("ABCD"), QStringLiteral("ABC")};
        card.results = QStringList{QStringLiteral("B"), QStringLiteral("AC")};
        cards << Lyn::ConvertSyncCmdToJson(&card);
    }
    // Spaced and reordered as another client could write it.
    cards << QByteArray(R"({ "data" : { "results" : ["B", "AC"], "options" : ["ABCD"], "type" : 0 }, "type" : 12 })");
    // The list is captured by value, as the callback runs on the fake's thread.
    f->post([cards](Parlo::IWBZoneEvent* e) {
        for (const QByteArray& card : cards) {
            e->on_ctrl_message(1, 0, 0, reinterpret_cast<const unsigned char*>(card.constData()),
                               static_cast<unsigned short>(card.size()));
        }
    });
    f->waitIdle();
    QStringList logged;
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("results"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("\"AC\""))) << line.toStdString();
        // The space after the number keeps senders such as 10 or 12 from matching, and the one
        // after txt_len below does the same for longer sizes. With one line per card, five lines
        // are expected.
        if (line.contains(QLatin1String("sender_id=1 "))) logged << line;
    }
    ASSERT_EQ(logged.size(), cards.size()) << logged.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_TRUE(logged[i].contains(QLatin1String("type=12"))) << logged[i].toStdString();
        EXPECT_TRUE(logged[i].contains(QStringLiteral("txt_len=%1 ").arg(cards[i].size()))) << logged[i].toStdString();
    }
}

// Entries are gathered until the completion status, which sends the map and starts an empty one.
// Graph entries may share a key and are all kept, while a later key-value entry replaces the
// earlier one, so 7 ends as "B".
TEST_F(ZoneFrameWrapperTest, SynchronisationMaps) {
    FakeZoneFrame* f = initialised();
    QList<QMultiMap<qint32, QByteArray>> graphs;
    QList<QMap<unsigned, QByteArray>> kvs;
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_graph_sync_data, qApp,
                     [&](const QMultiMap<qint32, QByteArray>& m) { graphs << m; });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, qApp,
                     [&](const QMap<unsigned, QByteArray>& m) { kvs << m; });
    auto bytes = [](const char* s) { return reinterpret_cast<unsigned char*>(const_cast<char*>(s)); };
    // Capturing by reference works because waitIdle below holds the test until the fake's thread
    // has run the callback.
    f->post([&](Parlo::IWBZoneEvent* e) {
        e->on_graph_sync_data(Parlo::kSyncStatusEntry, 5, bytes("A"), 1);
        e->on_graph_sync_data(Parlo::kSyncStatusEntry, 5, bytes("B"), 1);
        // The id is unsigned in the callback and signed in the map, so 0xFFFFFFFF becomes key -1
        // and sorts first. The next entry has another status and is left out, which is why 6 is
        // missing from the expected list.
        e->on_graph_sync_data(Parlo::kSyncStatusEntry, 0xFFFFFFFF, bytes("C"), 1);
        e->on_graph_sync_data(Parlo::kSyncStatusOther, 6, bytes("D"), 1);
        e->on_kv_sync_notify(Parlo::kSyncStatusEntry, 7, bytes("A"), 1);
        e->on_kv_sync_notify(Parlo::kSyncStatusEntry, 7, bytes("B"), 1);
        e->on_graph_sync_data(Parlo::kSyncStatusComplete, 0, nullptr, 0);
        e->on_kv_sync_notify(Parlo::kSyncStatusComplete, 0, nullptr, 0);
        // Interrupted by a new connect: the next room starts empty.
        e->on_kv_sync_notify(Parlo::kSyncStatusEntry, 8, bytes("old"), 3);
        e->on_graph_sync_data(Parlo::kSyncStatusEntry, 8, bytes("old"), 3);
        e->on_connect_notify(0, 6, 0, 0, 0);
        e->on_kv_sync_notify(Parlo::kSyncStatusEntry, 9, bytes("new"), 3);
        e->on_kv_sync_notify(Parlo::kSyncStatusComplete, 0, nullptr, 0);
        e->on_graph_sync_data(Parlo::kSyncStatusComplete, 0, nullptr, 0);
        // And a disconnect drops what was gathered too.
        e->on_kv_sync_notify(Parlo::kSyncStatusEntry, 10, bytes("x"), 1);
        e->on_disconnect_notify();
        e->on_kv_sync_notify(Parlo::kSyncStatusComplete, 0, nullptr, 0);
    });
    f->waitIdle();
    // Two graph completions and three key-value ones were made above. The last key-value map must
    // arrive empty and not be skipped, as the disconnect removed entry 10 but the completion still
    // reports.
    ASSERT_TRUE(waitUntil([&] { return graphs.size() == 2 && kvs.size() == 3; }));
    // QMultiMap iterates keys in ascending order and gives the latest value of a key first, so "B"
    // precedes "A" although it was added second.
    const QList<QPair<qint32, QByteArray>> expectedGraph = {{-1, "C"}, {5, "B"}, {5, "A"}};
    QList<QPair<qint32, QByteArray>> graph;
    for (auto it = graphs[0].cbegin(); it != graphs[0].cend(); ++it) graph.append({it.key(), it.value()});
    EXPECT_EQ(graph, expectedGraph);
    EXPECT_EQ(kvs[0], (QMap<unsigned, QByteArray>{{7, "B"}}));
    EXPECT_EQ(kvs[1], (QMap<unsigned, QByteArray>{{9, "new"}}));
    EXPECT_TRUE(graphs[1].isEmpty());
    EXPECT_TRUE(kvs[2].isEmpty());
}

TEST_F(ZoneFrameWrapperTest, TheLibrarysLogLinesGoToTheLog) {
    FakeZoneFrame* f = initialised();
    ASSERT_NE(f->logFunction(), nullptr);
    // The run's log in a folder of the test, each line written at once by the thread that logs it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Lyn::Log& runLog = Lyn::Log::GetInstance();
    ASSERT_TRUE(runLog.CreateLogFile(dir.path()));
    const QString path = runLog.logFilePath();
    runLog.SetSync(true);
    struct Case {
        Parlo::SdkLogLevel level;
        const char* text;
        const char* line;  // what follows the time stamp; null: no line
    };
    // Info, warning and error each give one line. Debug and values outside the known levels, above
    // or below, give none, and a null text must not stop an error line from being written.
    const Case cases[] = {
        {Parlo::kSdkLogInfo, "zone connected", "[INFO]:PARLO: zone connected"},
        {Parlo::kSdkLogWarning, "slow link", "[WARNING]:PARLO: slow link"},
        // The text is never a format: "%1" and "%s" stay as they are.
        {Parlo::kSdkLogError, "100% %1 %s", "[ERROR]:PARLO: 100% %1 %s"},
        {Parlo::kSdkLogError, nullptr, "[ERROR]:PARLO: "},
        {Parlo::kSdkLogInfo, "中文 行", "[INFO]:PARLO: 中文 行"},
        {Parlo::kSdkLogDebug, "dropped", nullptr},
        {static_cast<Parlo::SdkLogLevel>(9), "unknown level", nullptr},
        {static_cast<Parlo::SdkLogLevel>(-1), nullptr, nullptr},
    };
    QStringList expected;
    for (const Case& c : cases) {
        f->logFunction()(c.level, c.text);
        if (c.line) expected << QString::fromUtf8(c.line);
    }
    // The log is one instance for the process, so the direct writing is switched off again and the
    // file closed before it is read, and before the temporary folder is removed.
    runLog.SetSync(false);
    runLog.UnInit();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // "yyyy-MM-dd hh:mm:ss.zzz" and the level's bracket.
        const int bracket = line.indexOf(QLatin1Char('['));
        // The stamp takes 10 characters for the date, 1 space and 12 for the time, which puts the
        // bracket at index 23. The remainder is compared as a whole list, so any other line logged
        // in the meantime would fail the test.
        ASSERT_EQ(bracket, 23) << line.toStdString();
        lines << line.mid(bracket);
    }
    EXPECT_EQ(lines, expected);
}

// Both calls are made on the test's own thread, where the connection runs the lambda at once. Had
// the bridge queued the signal, the list would still be empty at the check. A null name gives an
// empty string, so the second entry starts with a space.
TEST_F(ZoneFrameWrapperTest, TheCurrentDeviceSignalIsDirect) {
    FakeZoneFrame* f = initialised();
    QStringList seen;
    QObject::connect(bridge, &ZoneFrameWrapper::sig_current_audio_device_changed, qApp,
                     [&](const QString& name, Parlo::EndpointDevFlow flow, int index) {
                         seen << QStringLiteral("%1 %2 %3").arg(name).arg(int(flow)).arg(index);
                     });
    f->currentDeviceEvent()->on_current_audio_device_changed("耳机", Parlo::kEndpointDevFlowRender, 2);
    f->currentDeviceEvent()->on_current_audio_device_changed(nullptr, Parlo::kEndpointDevFlowCapture, 0);
    // Delivered before the call returns: no event loop ran.
    EXPECT_EQ(seen, (QStringList{"耳机 0 2", " 1 0"}));
}

}  // namespace
