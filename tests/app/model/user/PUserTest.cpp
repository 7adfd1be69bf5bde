// The room member and the member list over the session bridge (recording fake facade): visibility,
// state changes with what reaches the room, the member list's bookkeeping and the praise road against
// the loopback course service.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>

#include <atomic>
#include <tuple>

#include "RoomModelTestSupport.h"
#include "TestWait.h"

using namespace RoomModelTest;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

constexpr uint kTeacher = 1;
constexpr uint kStudent = 11;

class PUserTest : public RoomModelFixture {};

TEST_F(PUserTest, VisibilityRules) {
    struct Case {
        const char* name;
        int haveGroup;
        bool live;
        uint32_t localIdentity;
        uint32_t localGroup;
        bool rotating;
        uint32_t identity;
        uint32_t group;
        uint32_t bits;
        bool visible;
    };
    const uint32_t S = Parlo::UserStateStage, G = Parlo::UserStateGroupStage, H = Parlo::UserStateHead,
                   A = Parlo::UserStateAuth;
    const Case cases[] = {
        {"teacher off stage", 0, true, 6, 0, false, 9, 0, 0, true},
        {"student off stage", 0, true, 9, 0, false, 6, 0, 0, false},
        {"admin on stage", 1, true, 6, 1, false, 12, 0, S, true},
        {"locked in a class without groups", 1 - 1, true, 6, 0, false, 6, 0, S | A, true},
        {"on stage without groups", 0, true, 6, 0, false, 6, 0, S, true},
        {"group: auth is no lock", 1, false, 9, 0, false, 6, 2, S | A, false},
        {"group replay, no big head", 1, false, 9, 0, false, 6, 2, S, false},
        {"group replay, big head", 1, false, 9, 0, false, 6, 2, S | H, true},
        {"group, local observer", 1, true, 3, 0, false, 6, 2, S, false},
        {"rotation, teacher, group stage", 1, true, 9, 0, true, 6, 2, S | G, true},
        {"rotation, teacher, no group stage", 1, true, 9, 0, true, 6, 2, S, false},
        {"rotation, student of the group", 1, true, 6, 2, true, 6, 2, S, true},
        {"rotation, student of another group", 1, true, 6, 3, true, 6, 2, S, false},
        {"no rotation, student of the group", 1, true, 6, 2, false, 6, 2, S, true},
        {"no rotation, student of another group", 1, true, 6, 3, false, 6, 2, S, false},
        {"no rotation, local teacher", 1, true, 9, 0, false, 6, 2, S, false},
    };
    for (const Case& c : cases) {
        users->uninitialize();
        PCourseManager::getInstance()->uninitialize();
        course(c.haveGroup, 4);
        PCourseManager::getInstance()->setCurrentCourseEnterType(c.live);
        joinLocal(member(100, c.localIdentity, c.localGroup));
        join(member(kStudent, c.identity, c.group, c.bits));
        stage->setIsRotatingStage(c.rotating, false);
        const auto user = users->getUser(kStudent);
        ASSERT_TRUE(user) << c.name;
        EXPECT_EQ(user->isVisible(), c.visible) << c.name;
        EXPECT_EQ(user->isRotated(), c.visible) << c.name;
    }
}

// A decision's trace line names the deciding function and its own place in the source, not a helper's.
TEST_F(PUserTest, DecisionPointsWriteTheirTraceLine) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    const auto user = users->getUser(kStudent);
    ASSERT_TRUE(user);
    auto traceLines = [](const SkyvaneNetTest::LogCapture& log) {
        QStringList found;
        for (const QString& line : log.lines()) {
            if (line.contains(QStringLiteral("break on this line"))) found << line;
        }
        return found;
    };
    {
        SkyvaneNetTest::LogCapture log;
        EXPECT_TRUE(user->isVisible());  // on stage in a class without groups
        const QStringList lines = traceLines(log);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("FUN:isVisible]"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("PUser.cpp]"))) << lines[0].toStdString();
    }
    // Each outcome of the flag check has a line of its own.
    QSet<QString> places;
    for (const auto& [flag, group, valid] :
         {std::make_tuple(Parlo::UserStateStage, true, true), std::make_tuple(Parlo::UserStateMic, false, true),
          std::make_tuple(Parlo::UserStateGroupStage, true, true), std::make_tuple(Parlo::UserStateHead, true, true),
          std::make_tuple(Parlo::UserStateMic, true, false)}) {
        SkyvaneNetTest::LogCapture log;
        EXPECT_EQ(PUser::isVisibleType(flag, group), valid) << flag;
        const QStringList lines = traceLines(log);
        ASSERT_EQ(lines.size(), 1) << flag;
        EXPECT_TRUE(lines[0].contains(QStringLiteral("FUN:isVisibleType]"))) << lines[0].toStdString();
        const int at = lines[0].indexOf(QStringLiteral("LN:"));
        ASSERT_GE(at, 0);
        places << lines[0].mid(at, lines[0].indexOf(QLatin1Char(']'), at) - at);
        const QString validText = valid ? QStringLiteral("true") : QStringLiteral("false");
        EXPECT_TRUE(log.contains(QStringLiteral("valid=%1").arg(validText))) << flag;
    }
    EXPECT_EQ(places.size(), 5);
}

TEST_F(PUserTest, UnstagingAStudentClearsMicHeadAndPen) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    const uint32_t bits = Parlo::UserStateStage | Parlo::UserStateMic | Parlo::UserStateHead | Parlo::UserStatePen;
    join(member(kStudent, 6, 0, bits));
    join(member(2, 9, 0, Parlo::UserStateStage | Parlo::UserStateMic));
    const auto user = users->getUser(kStudent);
    QSignalSpy changes(user.data(), &PUser::sigDataChanged);
    clearCalls();
    user->setState(Parlo::UserStateStage, false, true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(static_cast<int>(changes[0][1].value<PUser::ChangeTypes>()), 355);
    EXPECT_EQ(user->getInfo().state_bits, 0u);
    // The stage, microphone and big-head bits in one request; the pen bit through its own request.
    const auto calls = ctrlCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], (QList<qint64>{4, kStudent, Parlo::UserStatePen}));
    EXPECT_EQ(calls[1], (QList<qint64>{4, kStudent, Parlo::UserStateStage | Parlo::UserStateMic | Parlo::UserStateHead}));

    const auto teacher = users->getUser(2);
    teacher->setState(Parlo::UserStateStage, false, true);
    EXPECT_EQ(teacher->getInfo().state_bits, static_cast<uint32_t>(Parlo::UserStateMic));
}

TEST_F(PUserTest, SetStatesCases) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateKick));
    const auto user = users->getUser(kStudent);
    QSignalSpy changes(user.data(), &PUser::sigDataChanged);

    // Kicking a member already kicked still reports and sends it.
    user->setState(Parlo::UserStateKick, true, true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(static_cast<int>(changes[0][1].value<PUser::ChangeTypes>()), 264);

    // Nothing to change: no signal, nothing sent.
    clearCalls();
    user->setState(Parlo::UserStateMic, false, true);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(ctrlCalls().isEmpty());

    // Chat alone reports visibility only.
    user->SetChatState(true);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(static_cast<int>(changes[1][1].value<PUser::ChangeTypes>()), 256);

    // A room with every microphone open gives the microphone with the stage.
    PCourseManager::getInstance()->setRoomMicOpenState(true);
    user->setState(Parlo::UserStateStage, true, false);
    EXPECT_TRUE(user->IsMicOpen());
    EXPECT_TRUE(user->IsOnStage());
}

TEST_F(PUserTest, ARefusedChangeIsTakenBack) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    const auto user = users->getUser(kStudent);
    QSignalSpy changes(user.data(), &PUser::sigDataChanged);
    fake->setResult("set_ctrl", -1);
    user->setState(Parlo::UserStateMic, true, true);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][2].toUInt(), static_cast<uint>(Parlo::UserStateStage | Parlo::UserStateMic));
    EXPECT_EQ(changes[1][2].toUInt(), static_cast<uint>(Parlo::UserStateStage));
    EXPECT_FALSE(user->IsMicOpen());
    // Local changes (nothing sent) stay.
    user->setState(Parlo::UserStateMic, true, false);
    EXPECT_TRUE(user->IsMicOpen());
}

// During an answer sheet the bridge refuses the pen bit: the member record keeps what the room has, and
// the room's own reports bring the changes it did apply. An unstaging, which clears the pen with the stage,
// is refused whole: the room keeps the pen of a member every client would show without it otherwise.
TEST_F(PUserTest, APenChangeRefusedDuringAnAnswerSheetIsTakenBack) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    const uint32_t pen = Parlo::UserStatePen;
    const uint32_t onStage = Parlo::UserStateStage | Parlo::UserStateMic;
    struct Case {
        const char* name;
        uint uid;
        uint32_t bits;
        Parlo::UserStateFlag flag;
        bool set;
        uint32_t afterReports;  // the record once the room has reported what it applied
    };
    const Case cases[] = {
        {"pen off", 11, onStage | pen, Parlo::UserStatePen, false, onStage | pen},
        {"pen on", 12, onStage, Parlo::UserStatePen, true, onStage},
        // Unstaging clears the pen with the stage: nothing is asked of the room, and the member stays on
        // stage with the pen, as the room has it.
        {"unstaging", 13, onStage | pen, Parlo::UserStateStage, false, onStage | pen},
    };
    for (const Case& c : cases) join(member(c.uid, 6, 0, c.bits));
    QSignalSpy refused(bridge, &Lyn::ZoneFrameWrapper::signal_answer_sheet_authorization_error);
    bridge->SetRoomAnswerSheetFlag(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCalls();
        const auto user = users->getUser(c.uid);
        EXPECT_FALSE(user->setStates({c.flag}, c.set, true));
        EXPECT_EQ(user->getInfo().state_bits, c.bits) << "taken back";
        EXPECT_TRUE(ctrlCalls().isEmpty()) << "nothing reached the room";
        echo();
        EXPECT_EQ(user->getInfo().state_bits, c.afterReports);
    }
    EXPECT_EQ(refused.count(), 3);
    // Through the seat rules the refusal is an answer of its own.
    EXPECT_EQ(stage->setState(13, Parlo::UserStateStage, false), PStageManager::kRefusedBySession);
    EXPECT_EQ(users->getUser(13)->getInfo().state_bits, onStage | pen);
    // So is a rotate-off: the seat rules must not hand on a seat that was not freed.
    EXPECT_FALSE(users->getUser(13)->setRotated(false, true));
    EXPECT_EQ(users->getUser(13)->getInfo().state_bits, onStage | pen);
    bridge->SetRoomAnswerSheetFlag(false);
    // After the sheet the pen goes as before.
    clearCalls();
    const auto first = users->getUser(11);
    first->setState(Parlo::UserStatePen, false, true);
    EXPECT_EQ(ctrlCalls(), (QList<QList<qint64>>{{4, 11, pen}}));
    EXPECT_EQ(first->getInfo().state_bits, onStage);
}

// An unstaging whose pen the room took but whose stage it refused: the member keeps the pen cleared, as the
// room has it, and takes back only the rest.
TEST_F(PUserTest, AnUnstagingRefusedAfterItsPenKeepsThePenOff) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    const uint32_t pen = Parlo::UserStatePen;
    const uint32_t onStage = Parlo::UserStateStage | Parlo::UserStateMic;
    join(member(kStudent, 6, 0, onStage | pen));
    const auto user = users->getUser(kStudent);
    clearCalls();
    fake->setNextResults("set_ctrl", {0, -1});
    EXPECT_FALSE(user->setStates({Parlo::UserStateStage}, false, true));
    const QList<QList<qint64>> asked = ctrlCalls();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], (QList<qint64>{4, kStudent, pen})) << "the pen first, alone";
    EXPECT_EQ(user->getInfo().state_bits, onStage);
    EXPECT_TRUE(user->IsOnStage());
}

TEST_F(PUserTest, RotatedInAndOutOfGroupClasses) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    auto user = users->getUser(kStudent);
    clearCalls();
    user->setRotated(true, true);
    EXPECT_FALSE(user->IsOnStage());  // the room's report sets it
    EXPECT_EQ(ctrlCalls(), (QList<QList<qint64>>{{3, kStudent, Parlo::UserStateStage}}));
    echo();
    EXPECT_TRUE(user->IsOnStage());

    users->uninitialize();
    course(1, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 2));
    user = users->getUser(kStudent);
    clearCalls();
    user->setRotated(true, true);
    EXPECT_TRUE(user->IsOnStage());
    EXPECT_TRUE(user->IsGroupStage());
    user->setRotated(false, true);
    EXPECT_TRUE(user->IsOnStage());
    EXPECT_FALSE(user->IsGroupStage());
}

TEST_F(PUserTest, LeavingIsNoKickOutAndLogTexts) {
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage | Parlo::UserStateMic));
    const auto user = users->getUser(kStudent);
    EXPECT_TRUE(user->toStateBitLogString().endsWith(QStringLiteral("bin=00000011b ")));
    user->doLeave();
    EXPECT_FALSE(user->IsKickedOut());
    EXPECT_FALSE(user->isVisible());
    EXPECT_TRUE(user->toStateBitLogString().endsWith(QStringLiteral("bin=00000000b ")));
    EXPECT_EQ(PUserManager::getLogString(QStringLiteral("m_userList"), {users->getUser(kTeacher)}),
              QStringLiteral("m_userList=(<1,n1,00000000b,0>)"));
}

TEST_F(PUserTest, MemberListBookkeeping) {
    course(0, 4);
    EXPECT_EQ(users->getLocalUser()->getInfo().uid, 0u);
    EXPECT_FALSE(users->IsSelfTeacher());
    EXPECT_FALSE(users->getUser(0));
    QSignalSpy added(users, &PUserManager::sigUserAdd);
    QSignalSpy removed(users, &PUserManager::sigUserDel);
    QSignalSpy count(users, &PUserManager::sigStudentCountChanged);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    join(member(12, 6));
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(users->getStudentCount(), 2);
    // A second report of a member replaces its record in place.
    join(member(kStudent, 6, 0, Parlo::UserStateChat));
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(users->getUserIndex(kStudent), 1);
    EXPECT_TRUE(users->getUser(kStudent)->IsChatAllowed());
    // A reconnect's second local report replaces the entry.
    joinLocal(member(kTeacher, 9, 0, Parlo::UserStateStage));
    EXPECT_EQ(users->getAllUsers().size(), 3);
    EXPECT_EQ(users->getUser(kTeacher), users->getLocalUser());
    // A leave of an unknown uid still tells.
    leave(99);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toUInt(), 99u);
    EXPECT_FALSE(removed[0][1].toBool());
    leave(12);
    EXPECT_EQ(users->getStudentCount(), 1);
    // A member reported again with another role is counted by its new role.
    join(member(13, 6));
    EXPECT_EQ(users->getStudentCount(), 2);
    join(member(13, 3));
    EXPECT_EQ(users->getStudentCount(), 1);
    EXPECT_EQ(users->takeUser(13)->getInfo().uid, 13u);
    EXPECT_FALSE(users->getUser(13));
    EXPECT_EQ(users->getAllUsers().size(), 2);

    // The end of a room: members leave without a per-member departure.
    const auto student = users->getUser(kStudent);
    QSignalSpy memberChanges(student.data(), &PUser::sigDataChanged);
    removed.clear();
    users->uninitialize();
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(users->getAllUsers().isEmpty());
    EXPECT_EQ(users->getStudentCount(), 0);
    EXPECT_EQ(memberChanges.size(), 1);
    EXPECT_FALSE(student->IsKickedOut());
}

TEST_F(PUserTest, GroupCountsAndBigHeadLimit) {
    course(1, 4);
    joinLocal(member(100, 6, 2));
    join(member(11, 6, 2));
    join(member(12, 6, 3));
    join(member(13, 6, 3, Parlo::UserStateHead));
    EXPECT_EQ(users->getStudentCount(), 3);  // itself, its group mate, the big head
    EXPECT_TRUE(users->IsInMyGroup(11));
    EXPECT_FALSE(users->IsInMyGroup(12));

    users->uninitialize();
    QSignalSpy count(users, &PUserManager::sigStudentCountChanged);
    joinLocal(member(100, 3));
    join(member(11, 6, 2));
    EXPECT_EQ(users->getStudentCount(), 0);
    EXPECT_TRUE(count.isEmpty());

    for (uint uid = 20; uid < 26; ++uid) join(member(uid, 6, 2, Parlo::UserStateHead));
    EXPECT_TRUE(users->canBigHead());
    join(member(26, 6, 2, Parlo::UserStateHead));
    EXPECT_FALSE(users->canBigHead());
}

TEST_F(PUserTest, PraiseThroughTheCourseService) {
    std::atomic<int> giveCode{0};
    service().on("POST", "/course/praise", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok",
                                     {{"total", 10},
                                      {"praises", QJsonArray{QJsonObject{{"uid", 11}, {"praise", 5}},
                                                             QJsonObject{{"uid", 99}, {"praise", 1}},
                                                             QJsonObject{{"uid", 99}, {"praise", 4}}}}});
    });
    service().on("POST", "/course/praise/give", [&giveCode](const ServedRequest&) {
        return ServedReply::envelope(giveCode.load(), giveCode.load() == 0 ? "ok" : "refused");
    });
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    const auto student = users->getUser(kStudent);
    users->requestPraise();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return users->getPraiseTotalCount() == 10; }));
    EXPECT_EQ(student->getPraiseCount(), 5);
    EXPECT_TRUE(users->canPraise());  // 9 of 10

    // A refused record takes the count back.
    giveCode = 1;
    QSignalSpy changes(student.data(), &PUser::sigDataChanged);
    ASSERT_TRUE(users->praiseUser(kStudent));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(static_cast<int>(changes[0][1].value<PUser::ChangeTypes>()), PUser::ChangePraised);
    EXPECT_FALSE(users->praiseUser(kStudent));  // one at a time
    EXPECT_EQ(fake->callsNamed("send_ctrl_message").size(), 1u);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(static_cast<int>(changes[1][1].value<PUser::ChangeTypes>()), PUser::ChangePraiseCount);
    EXPECT_EQ(student->getPraiseCount(), 5);

    // A recorded praise uses the last of the quota.
    giveCode = 0;
    service().clearRequests();
    ASSERT_TRUE(users->praiseUser(kStudent));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return service().requestsTo("/course/praise/give").size() == 1; }));
    const QJsonObject body = QJsonDocument::fromJson(service().requestsTo("/course/praise/give")[0].body).object();
    EXPECT_EQ(body.value("uid").toInt(), static_cast<int>(kStudent));
    EXPECT_EQ(body.value("course_id").toString(), QStringLiteral("c1"));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return users->praiseUser(kStudent) || !users->canPraise(); }));
    EXPECT_EQ(student->getPraiseCount(), 6);
    EXPECT_FALSE(users->canPraise());

    // A praise the room did not take is not counted and does not block the next.
    users->uninitialize();
    joinLocal(member(kTeacher, 9));
    service().on("POST", "/course/praise", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"total", 10}});
    });
    users->requestPraise();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return users->getPraiseTotalCount() == 10; }));
    fake->setResult("send_ctrl_message", -1);
    EXPECT_FALSE(users->praiseUser(kStudent));
    fake->setResult("send_ctrl_message", 0);
    EXPECT_TRUE(users->praiseUser(kStudent));
    QCoreApplication::processEvents();
}

TEST_F(PUserTest, AnErrorPraiseListKeepsQuotaAndCounts) {
    std::atomic<int> code{0};
    service().on("POST", "/course/praise", [&code](const ServedRequest&) {
        return ServedReply::envelope(code.load(), code.load() ? "busy" : "ok",
                                     {{"total", 10}, {"praises", QJsonArray{QJsonObject{{"uid", 11}, {"praise", 2}}}}});
    });
    course(0, 4);
    joinLocal(member(kTeacher, 9));
    join(member(kStudent, 6));
    users->requestPraise();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return users->getPraiseTotalCount() == 10; }));
    code = 500;
    service().clearRequests();
    SkyvaneNetTest::LogCapture log;
    users->requestPraise();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return log.contains(QStringLiteral("request praise info is error")); }));
    EXPECT_EQ(users->getPraiseTotalCount(), 10);
    EXPECT_EQ(users->getUser(kStudent)->getPraiseCount(), 2);
}

}  // namespace
