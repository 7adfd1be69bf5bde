// Connection, member, device and video-channel notifications through the class window: the closing
// conditions (one box, the room left, later traffic ignored), the passing notices, the member count,
// the id block request, the capture sizes and a share that goes on through a loss of the video channel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DispatchTestSupport.h"
#include "FakeZoneFrame.h"
#include "model/course/PCourseManager.h"

namespace DispatchTest {
namespace {

// The text the session bridge gives an error code.
QString errorText(uint code) { return Lyn::ZoneFrameWrapper::GetInstance()->GetErrorCodeDetail(code); }

class DispatchSessionTest : public DispatchFixture {
protected:
    // Counts since the last clearCalls(), so a test clears right before the step it measures.
    size_t calls(const char* name) const { return fake()->callsNamed(name).size(); }
};

// Each fatal condition: its words in the one box, the room left; a second fatal report adds no box and
// later room traffic changes nothing.
TEST_F(DispatchSessionTest, AFatalConditionLatchesClosingWithOneBox) {
    // The expected words are functions, so the texts are looked up at the check and not while the
    // table is built.
    struct Row {
        const char* name;
        std::function<void(Lyn::ClassroomWindow*)> report;
        std::function<QString()> words;
    };
    const Row rows[] = {
        {"enter failed", [](Lyn::ClassroomWindow* w) { w->OnConnectNotify(101); },
         [] { return Lyn::Locale::Text("IDS_ENTER_CLASSROOM_FAILED") + QStringLiteral(", ") + errorText(101); }},
        {"kicked out", [](Lyn::ClassroomWindow* w) { w->OnKickoutNotify(3); },
         [] { return Lyn::Locale::Text("IDS_KICKED_OUT_ROOM"); }},
        {"room locked", [](Lyn::ClassroomWindow* w) { w->OnLockNotify(); },
         [] { return Lyn::Locale::Text("IDS_ROOM_LOCKED"); }},
        {"error 100", [](Lyn::ClassroomWindow* w) { w->OnError(100); },
         [] { return errorText(100); }},
        {"error 108 has no text of its own", [](Lyn::ClassroomWindow* w) { w->OnError(108); },
         [] { return Lyn::Locale::Text("IDS_UNKOWN_ERROR"); }},
        {"error 110", [](Lyn::ClassroomWindow* w) { w->OnError(110); },
         [] { return errorText(110); }},
    };
    for (const Row& row : rows) {
        // A latched window stays latched, so each row needs a fresh one. The box list is compared
        // whole, which also relies on no box being left from the row before.
        openWindow();
        row.report(window());
        EXPECT_TRUE(window()->IsClosingLatched()) << row.name;
        EXPECT_EQ(boxTexts(), QStringList{row.words()}) << row.name;
        EXPECT_EQ(calls("leave_room"), 1u) << row.name;
        // A second fatal report, then room traffic: nothing more.
        fake()->clearCalls();
        // From here on, any call or toast belongs to the late traffic. The boxes are not cleared,
        // which is why their count below stays at 1 instead of 0.
        clearLog();
        // Other tests in this file show what an open window does with such reports: a remote
        // microphone starts an audio player, a picture starts a video player, a reconnect shows a
        // toast. The silence checked below is therefore the latch at work.
        window()->OnError(102);
        window()->OnKickoutNotify(0);
        window()->OnOpenRemoteMicNotify(kStudentUid);
        window()->OnVchStartPlay(kStudentUid, 0);
        window()->OnAtomicIdNotify(0, 1000, 2000);
        window()->OnReconnectNotify(1);
        Lyn::HandupCmd handup;
        // The uid is the sender's own, as a valid handup needs; with another one it would be
        // dropped even by an open window.
        handup.uid = kStudentUid;
        QSignalSpy handups(Lyn::ZoneFrameWrapper::GetInstance(), &Lyn::ZoneFrameWrapper::signal_on_user_handup);
        window()->OnCtrlMessage(kStudentUid, 0, 0, json(handup));
        EXPECT_EQ(boxTexts().size(), 1) << row.name;
        EXPECT_TRUE(fake()->calls().empty()) << row.name;
        EXPECT_TRUE(toasts().isEmpty()) << row.name;
        EXPECT_TRUE(handups.isEmpty()) << row.name;
    }
}

TEST_F(DispatchSessionTest, AnEnteredRoomNeedsNothingFurther) {
    // Code 0 means the room was entered; the same notification with 101 closes the window in the
    // test above.
    window()->OnConnectNotify(0);
    EXPECT_FALSE(window()->IsClosingLatched());
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(calls("leave_room"), 0u);
}

TEST_F(DispatchSessionTest, OtherErrorsAndReconnectProgressOnlyToast) {
    // 99 and 111 lie right next to 100 and 110, which close the window, so a range check off by
    // one fails here.
    for (const uint code : {99u, 111u, 126u, 900u, 901u, 902u, 1000u}) {
        clearLog();
        window()->OnError(code);
        EXPECT_EQ(toasts(), QStringList{errorText(code) + QStringLiteral("@3000")}) << code;
        EXPECT_EQ(logLines(QStringLiteral("Server return error: %1 detail: ").arg(code)).size(), 1) << code;
    }
    clearLog();
    // Code 0 announces the attempt and 7 the success. The two toasts are compared in order.
    window()->OnReconnectNotify(0);
    window()->OnReconnectNotify(7);
    EXPECT_EQ(toasts(), (QStringList{Lyn::Locale::Text("IDS_RECONNECTING") + QStringLiteral("@1000"),
                                     Lyn::Locale::Text("IDS_RECONNECT_SUCCEED") + QStringLiteral("@1000")}));
    EXPECT_FALSE(window()->IsClosingLatched());
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(calls("leave_room"), 0u);
}

TEST_F(DispatchSessionTest, AuthorisationRequestsAnIdBlockOnlyForTheLocalStudentWithoutOne) {
    struct Row {
        const char* name;
        BoardTest::Role role;
        unsigned int uid;
        bool set;
        bool hasBlock;
        size_t requests;
    };
    // The first row is the one case that asks for a block. Each row after it changes a single
    // condition (uid, set, held block, role), so a failure points at the condition that was
    // missed.
    const Row rows[] = {
        {"local student authorised", BoardTest::Role::Student, BoardTest::kOwnUid, true, false, 1},
        {"another member authorised", BoardTest::Role::Student, kStudentUid, true, false, 0},
        {"local student's authorisation withdrawn", BoardTest::Role::Student, BoardTest::kOwnUid, false, false, 0},
        {"local student already holding a block", BoardTest::Role::Student, BoardTest::kOwnUid, true, true, 0},
        {"local teacher", BoardTest::Role::Teacher, BoardTest::kOwnUid, true, false, 0},
    };
    for (const Row& row : rows) {
        becomes(row.role);
        // The board data is shared by the whole process: without the reset, a block given in one
        // row would still be held in the next.
        Lyn::BoardGlobalData::getInstance()->reset();
        if (row.hasBlock) Lyn::BoardGlobalData::getInstance()->setObjectIdBaseLimitValue(1000, 2000);
        fake()->clearCalls();
        window()->OnUserAuthStateChange(row.uid, row.set);
        EXPECT_EQ(calls("request_atomic_id"), row.requests) << row.name;
    }
    // Repeats the asking case to look at its arguments. The last row left the local member a
    // teacher, so role, board data and calls are all set up anew.
    becomes(BoardTest::Role::Student);
    Lyn::BoardGlobalData::getInstance()->reset();
    fake()->clearCalls();
    window()->OnUserAuthStateChange(BoardTest::kOwnUid, true);
    // Fatal on purpose: the next line indexes the first call.
    ASSERT_EQ(calls("request_atomic_id"), 1u);
    EXPECT_EQ(fake()->callsNamed("request_atomic_id")[0].args, (std::vector<int64_t>{0, 1000}));
}

TEST_F(DispatchSessionTest, CaptureSizesFollowTheLocalRoleAndBigHead) {
    struct Row {
        const char* name;
        BoardTest::Role role;
        unsigned int stateBits;
        std::vector<int64_t> rect;
    };
    // A teacher and a student with the head bit are captured at 320 by 240, a plain student at 180
    // by 136.
    const Row rows[] = {
        {"teacher", BoardTest::Role::Teacher, 0, {0, 0, 320, 240}},
        {"student", BoardTest::Role::Student, 0, {0, 0, 180, 136}},
        {"student with a big head", BoardTest::Role::Student, Parlo::UserStateHead, {0, 0, 320, 240}},
    };
    for (const Row& row : rows) {
        becomes(row.role);
        Parlo::UserInfo local = BoardTest::member(BoardTest::kOwnUid, row.role, "me");
        // Adds the bit to whatever state member() already gives the role.
        local.state_bits |= row.stateBits;
        fake()->setLocalUser(local);
        fake()->clearCalls();
        // Both pictures are reported, but only picture 0 is the camera: a second camera start for
        // picture 1 would make the count 2.
        window()->OnVchStartRecord(0);
        window()->OnVchStartRecord(1);
        ASSERT_EQ(calls("start_camera_recorder"), 1u) << row.name;
        EXPECT_EQ(fake()->callsNamed("start_camera_recorder")[0].args, row.rect) << row.name;
    }
    // A head change: the local member's own only; a teacher stays big.
    becomes(BoardTest::Role::Student);
    // Not cleared again before the list is read, so the changes below add up in order.
    fake()->clearCalls();
    window()->OnUserHeadStateChange(kStudentUid, true);
    EXPECT_EQ(calls("change_camera_recorder_res"), 0u);
    window()->OnUserHeadStateChange(BoardTest::kOwnUid, true);
    window()->OnUserHeadStateChange(BoardTest::kOwnUid, false);
    // The role changes between two otherwise equal notifications: switching the head off shrinks
    // the student's picture to 180 by 136 but leaves the teacher's at 320 by 240.
    becomes(BoardTest::Role::Teacher);
    window()->OnUserHeadStateChange(BoardTest::kOwnUid, false);
    const auto changes = fake()->callsNamed("change_camera_recorder_res");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].args, (std::vector<int64_t>{0, 0, 320, 240}));
    EXPECT_EQ(changes[1].args, (std::vector<int64_t>{0, 0, 180, 136}));
    EXPECT_EQ(changes[2].args, (std::vector<int64_t>{0, 0, 320, 240}));
}

// The count shows the students only: the local teacher and the remote teacher and admin are not counted.
TEST_F(DispatchSessionTest, TheTitleBarCountsTheRoomsStudents) {
    ASSERT_NE(window()->titleBar(), nullptr);
    auto* count = window()->titleBar()->findChild<QLabel*>(QStringLiteral("StudentCountLabel"));
    ASSERT_NE(count, nullptr);
    // The fixture's room has two students, the plain and the authorised one, hence 2.
    window()->OnAddLocalUser(BoardTest::member(BoardTest::kOwnUid, BoardTest::Role::Teacher, "me"));
    EXPECT_EQ(count->text(), QStringLiteral("2"));
    EXPECT_FALSE(count->isHidden());
    std::map<unsigned int, Parlo::UserInfo> members = {{kTeacherUid, roomMember(kTeacherUid, Parlo::ezone_teacher)},
                                                       {kStudentUid, roomMember(kStudentUid, Parlo::ezone_student)}};
    // The member list changes first and the notification follows, so a count taken from the list
    // during the notification is already the new one. With the authorised student gone, 2 becomes
    // 1.
    setRemoteMembers(members);
    window()->OnDelUser(roomMember(kAuthorisedUid, Parlo::ezone_student));
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    // A teacher leaving must not lower the count, which a plain minus one per departure would do.
    members.erase(kTeacherUid);
    setRemoteMembers(members);
    window()->OnDelUser(roomMember(kTeacherUid, Parlo::ezone_teacher));
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    // Needs a uid not yet in the map, since insert() leaves an existing entry alone.
    members.insert({kAdminUid + 1, roomMember(kAdminUid + 1, Parlo::ezone_student)});
    setRemoteMembers(members);
    window()->OnAddRemoteUser(roomMember(kAdminUid + 1, Parlo::ezone_student));
    EXPECT_EQ(count->text(), QStringLiteral("2"));
}

TEST_F(DispatchSessionTest, AudioAndVideoNotificationsDriveTheSessionLibrary) {
    window()->OnOpenLocalMicNotify();
    window()->OnCloseLocalMicNotify();
    window()->OnOpenRemoteMicNotify(kStudentUid);
    window()->OnCloseRemoteMicNotify(kStudentUid);
    window()->OnVchStartPlay(kStudentUid, 1);
    window()->OnVchStopPlay(kStudentUid, 1);
    window()->OnVchStopRecord(0);
    window()->OnVchStopRecord(1);
    // There is no picture 2, and it must stop nothing: nine notifications lead to eight calls.
    window()->OnVchStopRecord(2);
    std::vector<std::string> names;
    for (const auto& call : fake()->calls()) names.push_back(call.name);
    // The whole sequence is compared, so an extra call or a changed order fails too. It also
    // relies on no call being on record when the test starts.
    EXPECT_EQ(names, (std::vector<std::string>{"start_audio_recorder", "stop_audio_recorder", "start_audio_player",
                                               "stop_audio_player", "start_video_player", "stop_video_player",
                                               "stop_camera_recorder", "stop_screen_recorder"}));
    EXPECT_EQ(fake()->callsNamed("start_video_player")[0].args, (std::vector<int64_t>{kStudentUid, 1}));

    // A video-channel error stops every picture and says so; a disconnect stops them silently.
    for (const bool error : {true, false}) {
        // Both passes need a clean record, or the toast of the error would show up in the silent
        // disconnect.
        fake()->clearCalls();
        clearLog();
        if (error) {
            window()->OnVchErrorNotify(5);
        } else {
            window()->OnVchDisconnectNotify();
        }
        names.clear();
        for (const auto& call : fake()->calls()) names.push_back(call.name);
        EXPECT_EQ(names, (std::vector<std::string>{"stop_video_players", "stop_video_recorders", "stop_local_video"}));
        EXPECT_EQ(fake()->callsNamed("stop_local_video")[0].args, (std::vector<int64_t>{0}));
        EXPECT_EQ(toasts(), error ? QStringList{Lyn::Locale::Text("IDS_VIDEO_ERROR") + QStringLiteral("@3000")}
                                  : QStringList());
    }
}

// Another member's shared screen as the session reports it: the player of picture 1 starts and stops, and
// the canvas opens its view before the player runs (no first frame without a receiver) and closes it.
TEST_F(DispatchSessionTest, APlayReportOfTheSharedScreenStartsThePlayerAndTheCanvasView) {
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    Lyn::CanvasView* canvas = window()->canvasView();
    ASSERT_TRUE(canvas);
    // Sent through the bridge and not by calling the window, so that the window and the canvas
    // both hear it through their own connections.
    emit bridge->signal_on_vch_start_play(kTeacherUid, 1);
    std::vector<std::string> names;
    for (const auto& call : fake()->calls()) names.push_back(call.name);
    // The order is the point: the filter that hands the frames to the view is registered before
    // the player starts.
    EXPECT_EQ(names, (std::vector<std::string>{"add_remote_video_filter", "start_video_player"}));
    EXPECT_EQ(fake()->callsNamed("start_video_player")[0].args, (std::vector<int64_t>{kTeacherUid, 1}));
    EXPECT_TRUE(canvas->screenShareView());
    EXPECT_TRUE(PCourseManager::getInstance()->isOtherSharingScreen());

    fake()->clearCalls();
    emit bridge->signal_on_vch_stop_play(kTeacherUid, 1);
    ASSERT_EQ(calls("stop_video_player"), 1u);
    EXPECT_EQ(fake()->callsNamed("stop_video_player")[0].args, (std::vector<int64_t>{kTeacherUid, 1}));
    EXPECT_FALSE(canvas->screenShareView());
    EXPECT_FALSE(PCourseManager::getInstance()->isOtherSharingScreen());

    // A camera picture starts its player and opens nothing on the canvas.
    fake()->clearCalls();
    // The same signal with picture 0; the missing filter call shows that the canvas left it alone.
    emit bridge->signal_on_vch_start_play(kStudentUid, 0);
    ASSERT_EQ(calls("start_video_player"), 1u);
    EXPECT_EQ(fake()->callsNamed("start_video_player")[0].args, (std::vector<int64_t>{kStudentUid, 0}));
    EXPECT_EQ(calls("add_remote_video_filter"), 0u);
    EXPECT_FALSE(canvas->screenShareView());
}

// This client shares its screen when the video channel is lost: the loss stops every recorder, and once
// the channel is back the share's publish notice starts the screen recorder again on the chosen region,
// while the sharing window stays open.
TEST_F(DispatchSessionTest, AShareThroughALossOfTheVideoChannelRecordsAgainWhenItIsPublishedAgain) {
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    Lyn::CanvasView* canvas = window()->canvasView();
    ASSERT_TRUE(canvas);
    emit bridge->signal_on_vch_start_record(1, 0);
    // A QPointer becomes null if the window is deleted, so the comparison after the loss can't
    // pass on a stale address.
    QPointer<Lyn::ScreenShareSelectWnd> share = canvas->screenShareSelectWnd();
    ASSERT_TRUE(share);
    // The region is set before the click because the recorder's arguments from this first start
    // are the reference for the second.
    share->setShareRegion(QRect(0, 0, 640, 360));
    share->OnClickStartShare();
    // A copy, since clearCalls() below empties the fake's record.
    const auto started = fake()->callsNamed("start_screen_recorder");
    ASSERT_EQ(started.size(), 1u);

    fake()->clearCalls();
    emit bridge->signal_on_vch_error_notify(1);
    emit bridge->signal_on_vch_connect_notify(0);
    // The same notice that opened the selection window at first. With a share running it starts
    // the recorder again, without a second click.
    emit bridge->signal_on_vch_start_record(1, 0);
    std::vector<std::string> names;
    for (const auto& call : fake()->calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"stop_video_players", "stop_video_recorders", "stop_local_video",
                                               "stop_screen_recorder", "start_screen_recorder"}));
    ASSERT_EQ(calls("start_screen_recorder"), 1u);
    EXPECT_EQ(fake()->callsNamed("start_screen_recorder")[0].args, started[0].args);
    // The very same window, not a new one that happens to be open.
    EXPECT_EQ(canvas->screenShareSelectWnd(), share.data()) << "the share goes on";
    // The share ends with its window: closing it makes the canvas let go of it.
    share->close();
    EXPECT_FALSE(canvas->screenShareSelectWnd());
}

TEST_F(DispatchSessionTest, RoomModeSetsTheMicrophoneSwitch) {
    // Of the two room modes, bit 9 opens the microphones and bit 8 does not.
    window()->OnRoomStateInitNotify(1, 1u << 9, 2);
    EXPECT_TRUE(PCourseManager::getInstance()->getCurrentCourse()->getInfo().openAllMicState);
    // Starts from the open state set above, so the false below has really been written and is no
    // default.
    window()->OnRoomStateChangeNotify(1, 1u << 8, 2);
    EXPECT_FALSE(PCourseManager::getInstance()->getCurrentCourse()->getInfo().openAllMicState);
}

}  // namespace
}  // namespace DispatchTest
