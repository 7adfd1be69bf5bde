// The stage seats and the rotation over the session bridge (recording fake facade), with the room
// answering every accepted request.
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

#include "RoomModelTestSupport.h"
#include "TestWait.h"

using namespace RoomModelTest;

namespace {

constexpr uint kTeacher = 1;
constexpr uint S = Parlo::UserStateStage;

class PStageManagerTest : public RoomModelFixture {
protected:
    // A teacher and students of the given uids (the first `staged` on the stage).
    void classOf(int haveGroup, int stageCount, const QList<uint>& students, int staged, uint32_t localIdentity = 9) {
        course(haveGroup, stageCount);
        joinLocal(member(kTeacher, localIdentity, 0, localIdentity == 9 ? S : 0));
        for (int i = 0; i < students.size(); ++i) join(member(students[i], 6, 0, i < staged ? S : 0));
        clearCalls();
    }
    // One rotation step as the period timer makes it, the room's answers, and the put-back.
    void step() {
        stage->doRotate();
        settle();
    }
    void settle() {
        echo();
        QCoreApplication::processEvents();
        echo();
    }
};

TEST_F(PStageManagerTest, ShuffleOrderIsFixedBySeed) {
    QList<int> six{0, 1, 2, 3, 4, 5};
    PStageManager::shuffleList(six, 12345);
    EXPECT_EQ(six, (QList<int>{2, 0, 1, 3, 5, 4}));
    QList<int> one{7};
    PStageManager::shuffleList(one, 12345);
    EXPECT_EQ(one, QList<int>{7});
    // A seed that reduces to 0 starts the generator at 1.
    QList<int> a{0, 1, 2, 3, 4, 5};
    QList<int> b = a;
    PStageManager::shuffleList(a, 1);
    PStageManager::shuffleList(b, 2147483647u * 2u);
    EXPECT_EQ(a, (QList<int>{0, 4, 3, 2, 1, 5}));
    EXPECT_EQ(a, b);
}

TEST_F(PStageManagerTest, SeatRulesAndErrorCodes) {
    classOf(0, 4, {11, 12, 13, 14}, 3);
    QSignalSpy errors(stage, &PStageManager::sigRotateErrorHappend);
    EXPECT_EQ(rotatedUids(), (QList<uint>{11, 12, 13}));
    // Error 1: nobody of that uid.
    EXPECT_FALSE(stage->setUserStage(99, true));
    EXPECT_EQ(stage->getAddStageInfo(99, Parlo::UserStateStage).errorType, 1);
    // Error 3: three seats taken, the rotation off.
    EXPECT_FALSE(stage->setUserStage(14, true));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 3);
    EXPECT_TRUE(ctrlCalls().isEmpty());
    // The teacher's big head takes the first seat.
    EXPECT_TRUE(stage->setUserHeadState(14, true));
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{12, 13, 14}));
    EXPECT_TRUE(users->getUser(14)->IsBigHead());
    EXPECT_EQ(errors.size(), 1);
    // The microphone of a student off the stage brings the student on with it (a free seat now? no: 3).
    EXPECT_FALSE(stage->setUserStage(11, true));
    EXPECT_EQ(errors.last()[0].toInt(), 3);
    // Clearing never refuses, and takes the group stage along.
    clearCalls();
    EXPECT_TRUE(stage->setUserStage(12, false));
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{13, 14}));
    EXPECT_TRUE(stage->setUserStage(11, true));
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{11, 13, 14}));

    // Error 5: no seat at all.
    users->uninitialize();
    classOf(0, 1, {11, 12}, 0);
    errors.clear();
    EXPECT_FALSE(stage->setUserStage(11, true));
    EXPECT_EQ(errors.last()[0].toInt(), 5);

    // Error 2: a student asks.
    users->uninitialize();
    classOf(0, 4, {11, 12}, 0, 6);
    EXPECT_EQ(stage->getAddStageInfo(12, Parlo::UserStateStage).errorType, 2);

    // Error 4: an eighth big head in a group class.
    users->uninitialize();
    course(1, 4);
    joinLocal(member(kTeacher, 9));
    for (uint uid = 20; uid < 27; ++uid) join(member(uid, 6, 2, S | Parlo::UserStateHead));
    join(member(27, 6, 2));
    errors.clear();
    EXPECT_EQ(stage->setState(27, Parlo::UserStateHead, true), 4);
    EXPECT_EQ(errors.last()[0].toInt(), 4);
    QSignalSpy reachMax(stage, &PStageManager::sigReachMaxBigHead);
    EXPECT_FALSE(stage->setUserHeadState(27, true));
    EXPECT_EQ(reachMax.size(), 1);
    // Other flags are never refused to the teacher in a group class.
    EXPECT_EQ(stage->setState(27, Parlo::UserStateStage, true), 0);
}

TEST_F(PStageManagerTest, AuthorisationOnlyOnStage) {
    classOf(0, 4, {11, 12}, 1);
    stage->setUserAuthorizeState(12, true);
    EXPECT_TRUE(ctrlCalls().isEmpty());
    stage->setUserAuthorizeState(11, true);
    EXPECT_EQ(ctrlCalls().size(), 1);
    stage->setUserAuthorizeState(99, true);
    EXPECT_EQ(ctrlCalls().size(), 1);
}

TEST_F(PStageManagerTest, RingSingleMovesOneStudentAStep) {
    classOf(0, 4, {11, 12, 13, 14, 15, 16}, 3);
    stage->setIsRotatingStage(true, false);
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{11, 12, 13}));  // no seat free: the first step waits a period
    const QList<QList<uint>> expected{{12, 13, 14}, {13, 14, 15}, {14, 15, 16}, {11, 15, 16}};
    for (const QList<uint>& seats : expected) {
        step();
        EXPECT_EQ(onStage(), seats);
    }
}

TEST_F(PStageManagerTest, SwitchingOnFillsEveryFreeSeatAtOnce) {
    classOf(0, 4, {11, 12, 13, 14, 15, 16}, 0);
    QSignalSpy rotating(stage, &PStageManager::sigRotatingChanged);
    stage->setIsRotatingStage(true, true);
    EXPECT_EQ(rotating.size(), 1);
    EXPECT_EQ(fake->callsNamed("kv_set").size(), 1u);
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{11, 12, 13}));
    step();
    EXPECT_EQ(onStage(), (QList<uint>{12, 13, 14}));
    // Settings: a value outside the choices changes nothing.
    stage->setLoopTimeType(20);
    EXPECT_EQ(stage->getLoopTimeType(), 15);
    stage->setIsRotatingStage(false, true);
    EXPECT_EQ(fake->callsNamed("kv_delete").size(), 1u);
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{12, 13, 14}));  // without groups nobody moves
    clearCalls();
    stage->setLoopType(1);  // off: waits for the next run
    settle();
    EXPECT_TRUE(ctrlCalls().isEmpty());
}

TEST_F(PStageManagerTest, BatchPutsTheStayingStudentBackLater) {
    classOf(0, 4, {11, 12, 13, 14, 15}, 3);
    stage->setLoopObjectType(PStageManager::LoopObjectMulti);
    stage->setIsRotatingStage(true, false);
    settle();
    clearCalls();
    stage->doRotate();
    // 14 and 15 come on and 11 stays, but 11 leaves the stage for a moment first and all three come on
    // together after it; 12 and 13 leave: every request that frees a seat comes before every one that
    // takes one.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        echo();
        return onStage() == (QList<uint>{11, 14, 15});
    }));
    int lastOff = -1;
    int firstOn = -1;
    QList<qint64> offs, ons;
    const QList<QList<qint64>> calls = ctrlCalls();
    for (int i = 0; i < calls.size(); ++i) {
        if (!(calls[i][2] & S)) continue;
        if (calls[i][0] == 4) {
            lastOff = i;
            offs << calls[i][1];
        } else if (calls[i][0] == 3) {
            if (firstOn < 0) firstOn = i;
            ons << calls[i][1];
        }
    }
    std::sort(offs.begin(), offs.end());
    std::sort(ons.begin(), ons.end());
    EXPECT_EQ(offs, (QList<qint64>{11, 12, 13}));
    EXPECT_EQ(ons, (QList<qint64>{11, 14, 15}));
    EXPECT_LT(lastOff, firstOn);
}

TEST_F(PStageManagerTest, AStudentWhoLeftBeforeThePutBackIsSkipped) {
    classOf(0, 4, {11, 12, 13, 14, 15}, 3);
    stage->setLoopObjectType(PStageManager::LoopObjectMulti);
    stage->setIsRotatingStage(true, false);
    settle();
    stage->doRotate();
    // The room's answers and the departure with no turn of the event loop between: the put-back's timer
    // has not fired yet, however long they take.
    echo();
    leave(11);  // it was to come back after the pause
    clearCalls();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        echo();
        return onStage() == (QList<uint>{14, 15});
    }));
    for (const auto& call : ctrlCalls()) EXPECT_NE(call[1], 11) << call[0];
    EXPECT_EQ(rotatedUids(), (QList<uint>{14, 15}));
}

// A group class's switch-off takes every unlocked student off the stage; a put-back that was waiting then
// brings nobody back.
TEST_F(PStageManagerTest, APutBackWaitingWhenAGroupClassSwitchesTheRotationOffBringsNobodyBack) {
    course(1, 4);
    joinLocal(member(kTeacher, 9));
    for (uint uid = 11; uid <= 19; ++uid) join(member(uid, 6, 3));
    auto groupOnStage = [&] {
        QList<uint> uids;
        for (const auto& user : users->getAllUsers()) {
            if (user->IsGroupStage()) uids << user->getInfo().uid;
        }
        return uids;
    };
    stage->setLoopObjectType(PStageManager::LoopObjectMulti);
    stage->setIsRotatingStage(true, false);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        echo();
        return groupOnStage().size() == 7;
    }));
    // The next batch keeps five of them: they leave the stage now and were to come back after the pause.
    stage->doRotate();
    echo();
    // Fires after the put-back: its timer is started later and runs longer.
    bool pastThePutBack = false;
    QTimer::singleShot(2 * PStageManager::kPutBackDelayMs, [&pastThePutBack] { pastThePutBack = true; });
    stage->setIsRotatingStage(false, false);
    echo();
    EXPECT_TRUE(groupOnStage().isEmpty());
    clearCalls();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return pastThePutBack; }));
    echo();
    for (const auto& call : ctrlCalls()) EXPECT_NE(call[0], 3) << "uid " << call[1] << " put on, bits " << call[2];
    EXPECT_TRUE(groupOnStage().isEmpty());
}

// Six seats during an answer sheet: the pen holder is held on the stage by the pen and is never a rotate-off,
// so nobody asks for its pen and the teacher gets no notice. A rotate-off the session refuses frees no seat:
// the newcomer it was for waits and has the next turn, and the stage never holds a seventh.
TEST_F(PStageManagerTest, ASixSeatRotationDuringAnAnswerSheetNeverSeatsASeventh) {
    constexpr uint kPenHolder = 11;
    const uint32_t onStageBits = S | Parlo::UserStateMic;
    struct Step {
        bool rotateOffRefused;
        QList<uint> seats;
    };
    struct Case {
        const char* name;
        PStageManager::LoopObjectType object;
        int order;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"one at a time, in turn",
         PStageManager::LoopObjectSingle,
         0,
         {{true, {11, 12, 13, 14, 15, 16}},
          {false, {11, 13, 14, 15, 16, 17}},
          {false, {11, 14, 15, 16, 17, 18}},
          {true, {11, 14, 15, 16, 17, 18}},
          {false, {11, 12, 15, 16, 17, 18}}}},
        // 17, 18 and three staying students come, 15 and 16 are to go: 15 stays, so 18 waits; the next
        // batch starts with it.
        {"in batches, in turn",
         PStageManager::LoopObjectMulti,
         0,
         {{true, {11, 12, 13, 14, 15, 17}}, {false, {11, 12, 13, 14, 16, 18}}}},
        // The queue is 17, 18: 17 waits, and comes before 18.
        {"one at a time, at random",
         PStageManager::LoopObjectSingle,
         1,
         {{true, {11, 12, 13, 14, 15, 16}},
          {false, {11, 12, 14, 15, 16, 17}},
          {true, {11, 12, 14, 15, 16, 17}},
          {false, {11, 12, 14, 16, 17, 18}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        users->uninitialize();
        course(0, 7);
        joinLocal(member(kTeacher, 9, 0, S));
        for (uint uid = 11; uid <= 18; ++uid) {
            const uint32_t pen = uid == kPenHolder ? static_cast<uint32_t>(Parlo::UserStatePen) : 0u;
            join(member(uid, 6, 0, uid <= 16 ? onStageBits | pen : 0));
        }
        stage->setSeedSource([] { return 12345u; });
        stage->setLoopType(c.order);
        stage->setLoopObjectType(c.object);
        QSignalSpy notices(bridge, &Lyn::ZoneFrameWrapper::signal_answer_sheet_authorization_error);
        bridge->SetRoomAnswerSheetFlag(true);
        stage->setIsRotatingStage(true, false);
        settle();
        clearCalls();
        for (int i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            // The step's first request is the rotate-off of a student who leaves.
            if (s.rotateOffRefused) refuseNextCtrl();
            stage->doRotate();
            echo();
            // The put-back of the step, and with it every newcomer, comes before this.
            bool pastThePutBack = false;
            QTimer::singleShot(2 * PStageManager::kPutBackDelayMs, [&pastThePutBack] { pastThePutBack = true; });
            EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return pastThePutBack; }));
            settle();
            EXPECT_EQ(onStage(), s.seats);
            EXPECT_EQ(rotatedUids().size(), 6);
        }
        const auto penHolder = users->getUser(kPenHolder);
        EXPECT_TRUE(penHolder->IsOnStage());
        EXPECT_TRUE(penHolder->IsPenAuthorized());
        for (const auto& call : ctrlCalls()) EXPECT_NE(call[1], kPenHolder) << call[0] << " " << call[2];
        EXPECT_EQ(notices.count(), 0);
        bridge->SetRoomAnswerSheetFlag(false);
        stage->setIsRotatingStage(false, false);
    }
}

// The teacher's big head at the seat limit takes the first seat; during an answer sheet that seat's pen
// holder cannot leave, so the big head is refused (with the sheet's notice) and nobody else is seated.
TEST_F(PStageManagerTest, ABigHeadAtTheSeatLimitWhosePenHolderCannotLeaveSeatsNobody) {
    constexpr uint kPenHolder = 11;
    constexpr uint kNewcomer = 17;
    const uint32_t onStageBits = S | Parlo::UserStateMic;
    struct Case {
        const char* name;
        bool rotating;
        uint32_t othersLock;  // every seat locked leaves the big head only the first one, rotation or not
    };
    const Case cases[] = {
        {"rotation off", false, 0},
        {"rotation off, every seat locked", false, Parlo::UserStateAuth},
        {"rotation on, every seat locked", true, Parlo::UserStateAuth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        users->uninitialize();
        course(0, 7);
        joinLocal(member(kTeacher, 9, 0, S));
        join(member(kPenHolder, 6, 0, onStageBits | Parlo::UserStatePen));
        for (uint uid = 12; uid <= 16; ++uid) join(member(uid, 6, 0, onStageBits | c.othersLock));
        join(member(kNewcomer, 6));
        if (c.rotating) stage->setIsRotatingStage(true, false);
        settle();
        QSignalSpy notices(bridge, &Lyn::ZoneFrameWrapper::signal_answer_sheet_authorization_error);
        bridge->SetRoomAnswerSheetFlag(true);
        clearCalls();
        EXPECT_FALSE(stage->setUserHeadState(kNewcomer, true));
        settle();
        EXPECT_EQ(notices.count(), 1);
        EXPECT_EQ(onStage(), (QList<uint>{11, 12, 13, 14, 15, 16}));
        EXPECT_TRUE(users->getUser(kPenHolder)->IsPenAuthorized());
        EXPECT_FALSE(users->getUser(kNewcomer)->IsBigHead());
        EXPECT_TRUE(ctrlCalls().isEmpty());
        // Once the sheet is over a seat is freed for the big head as before.
        bridge->SetRoomAnswerSheetFlag(false);
        EXPECT_TRUE(stage->setUserHeadState(kNewcomer, true));
        settle();
        EXPECT_EQ(onStage().size(), 6);
        EXPECT_TRUE(onStage().contains(kNewcomer));
        EXPECT_TRUE(users->getUser(kNewcomer)->IsBigHead());
        stage->setIsRotatingStage(false, false);
    }
}

TEST_F(PStageManagerTest, ADepartureFillsTheSeatAtOnce) {
    classOf(0, 4, {11, 12, 13, 14, 15}, 3);
    stage->setIsRotatingStage(true, false);
    settle();
    leave(12);
    settle();
    EXPECT_EQ(onStage(), (QList<uint>{11, 13, 14}));
}

TEST_F(PStageManagerTest, UnknownMembersAreRefused) {
    classOf(0, 4, {11}, 0);
    EXPECT_EQ(stage->setState(99, Parlo::UserStateStage, true), 1);
    EXPECT_FALSE(stage->setUserStage(99, true));
    EXPECT_FALSE(stage->setUserHeadState(99, true));
    EXPECT_TRUE(ctrlCalls().isEmpty());
}

TEST_F(PStageManagerTest, RandomOrderTakesTheSeededQueue) {
    classOf(0, 2, {11, 12, 13, 14}, 1);
    stage->setSeedSource([] { return 12345u; });
    stage->setLoopType(1);
    stage->setIsRotatingStage(true, false);
    settle();
    // The queue is 12, 13, 14 shuffled with seed 12345: 14, 13, 12.
    step();
    EXPECT_EQ(onStage(), QList<uint>{14});
    // 13 comes on another way before its turn: it is dropped from the queue.
    stage->setUserStage(14, false);
    settle();
    emit bridge->signal_on_user_stage_state_change(13, true);
    step();
    EXPECT_EQ(onStage(), QList<uint>{12});
}

TEST_F(PStageManagerTest, GroupsComeInTurnAndAnEmptyGroupIsPassedOver) {
    course(1, 4);
    joinLocal(member(kTeacher, 9));
    const QList<QPair<uint, uint32_t>> students{{11, 3}, {12, 5}, {13, 3}, {14, 8}, {15, 5}};
    for (const auto& s : students) join(member(s.first, 6, s.second));
    stage->setLoopObjectType(PStageManager::LoopObjectGroup);
    stage->setTimeScale(0.01);
    stage->setIsRotatingStage(true, false);
    auto groupOnStage = [&] {
        QList<uint> uids;
        for (const auto& user : users->getAllUsers()) {
            if (user->IsGroupStage()) uids << user->getInfo().uid;
        }
        return uids;
    };
    // The first group comes at the delayed first step.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return groupOnStage() == (QList<uint>{11, 13}); }));
    EXPECT_EQ(stage->getCurrentGroupId(), 3u);
    stage->setTimeScale(1.0);
    stage->doRotate();
    EXPECT_EQ(groupOnStage(), (QList<uint>{12, 15}));
    stage->doRotate();
    EXPECT_EQ(groupOnStage(), QList<uint>{14});
    // Group 3 leaves: the next step passes it over to 5.
    leave(11);
    leave(13);
    stage->doRotate();
    EXPECT_EQ(groupOnStage(), (QList<uint>{12, 15}));
    EXPECT_EQ(stage->getCurrentGroupId(), 5u);
    // Switching off takes every unlocked student off.
    stage->setIsRotatingStage(false, false);
    EXPECT_TRUE(groupOnStage().isEmpty());
}

TEST_F(PStageManagerTest, ANonTeacherNeverSteps) {
    classOf(0, 4, {11, 12, 13, 14}, 0, 6);
    stage->setIsRotatingStage(true, false);
    EXPECT_TRUE(stage->IsRotatingStage());
    stage->doRotate();
    stage->onTimeout();
    stage->doFirstRotate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ctrlCalls().isEmpty());
    EXPECT_TRUE(fake->callsNamed("kv_set").empty());
}

TEST_F(PStageManagerTest, DepartureMovesTheCursor) {
    struct Case {
        int students;
        int cursor;
        uint leaving;  // index of the student who leaves
        int after;
    };
    const Case cases[] = {{5, 3, 1, 2}, {5, 3, 3, 3}, {5, 3, 4, 3}, {4, 3, 3, 0}, {5, 0, 0, 0}};
    for (const Case& c : cases) {
        users->uninitialize();
        QList<uint> uids;
        for (int i = 0; i < c.students; ++i) uids << 11 + i;
        // One seat: every ring step moves the cursor on by one.
        classOf(0, 2, uids, 0);
        stage->setIsRotatingStage(true, false);
        settle();
        for (int i = 1; i < c.cursor; ++i) step();
        if (c.cursor == 0) {
            stage->setIsRotatingStage(false, false);
            users->uninitialize();
            classOf(0, 2, uids, 0);
        }
        ASSERT_EQ(stage->getRotateIndex(), c.cursor) << c.students << "/" << c.leaving;
        stage->setIsRotatingStage(false, false);
        leave(11 + c.leaving);
        EXPECT_EQ(stage->getRotateIndex(), c.after) << c.students << "/" << c.leaving;
    }
}

TEST_F(PStageManagerTest, RotationSwitchedByTheRoomOnEveryClient) {
    classOf(0, 4, {11, 12}, 0, 6);
    const auto student = users->getUser(11);
    QSignalSpy changes(student.data(), &PUser::sigDataChanged);
    // The classroom window applies the room's key-value entry this way.
    stage->setIsRotatingStage(true, false);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(static_cast<int>(changes[0][1].value<PUser::ChangeTypes>()), PUser::ChangeVisible);
    stage->setIsRotatingStage(true, false);
    EXPECT_EQ(changes.size(), 1);
}

}  // namespace
