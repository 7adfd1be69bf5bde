// The canvas's room events over the recording fake facade: the local member's set-up, enter and leave
// toasts, rights, chat, hand-ups, like tips, a share ended by lost authorisation, and smart-pen samples.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <random>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/Canvas/Main/MainBottombarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/Device/PenData.h"
#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ui/ToastWidget.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// Counts the pen events that reach the canvas, with their actions.
class PenSpy : public QObject {
public:
    // Returning false lets the event go on to the canvas, so watching changes nothing. The type is
    // checked first because the cast to PenEvent is unchecked.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == PenEvent::kType) actions.append(static_cast<PenEvent*>(event)->getAction());
        return false;
    }
    QVector<int> actions;
};

// The tests call the canvas's event handlers directly, as the room would, and set what the fake
// facade reports about members. What a handler does therefore depends on both its arguments and
// the records set before the call.
class CanvasRoomEventsTest : public CanvasTest::HostedCanvasFixture<CanvasView> {
protected:
    void SetUp() override {
        // The chat panel's QML imports the classroom's types, as the application object registers them.
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        // The base set-up comes after the registration, since QML that imports a type not yet
        // registered fails to load.
        HostedCanvasFixture::SetUp();
        clearCalls();
    }
    // Lines the chat panel's list shows.
    int shownChatLines() const {
        // Reads the count from the QML list itself, so a line counts when it has reached the panel
        // and not just the C++ side.
        return canvas->GetChatView()->displayView()->qmlProperty(ChatDisplayView::kListObjectName, "count").toInt();
    }
    void TearDown() override {
        // The widgets go before the sharing flag is cleared and the base fixture is torn down.
        host.reset();
        PCourseManager::getInstance()->setMeSharingScreen(false);
        HostedCanvasFixture::TearDown();
    }
    // A join with no coursewares and no total state. It is enough to mark the room's state as
    // received, which the enter and leave toasts wait for.
    void joinEmptyRoom() { canvas->HandleInitCWCmd({}, {}, nullptr); }
    // n students in the room besides the local teacher.
    void roomWithStudents(int n) {
        // The uids start at 1000: 30 students are 1000 to 1029, clear of the members the tests add
        // by hand, such as 2000.
        std::map<unsigned int, Parlo::UserInfo> members;
        for (int i = 0; i < n; ++i) {
            const unsigned uid = 1000 + static_cast<unsigned>(i);
            members[uid] = BoardTest::member(uid, Role::Student, "s" + std::to_string(i));
        }
        setRemoteMembers(members);
    }
    QByteArray chatJson(quint32 uid, const QByteArray& text) {
        ChatEvent chat;
        chat.uid = uid;
        // qstrncpy copies at most one byte less than the limit and ends the text with a zero, so a
        // longer text is cut at a byte and not at a character.
        qstrncpy(chat.msg, text.constData(), ChatEvent::kMaxMsgBytes);
        return ConvertSyncCmdToJson(&chat);
    }
};

// The cases run on one canvas in turn, so each set-up also has to undo the one before: the admin,
// coming after the teacher, must find the teacher's toolbar button hidden again.
TEST_F(CanvasRoomEventsTest, LocalMemberSetUpFollowsTheIdentity) {
    // The columns can differ for one identity: an admin gets the teacher's chat controls but
    // neither the teacher's toolbar nor the teacher's gadgets.
    const struct {
        uint32_t identity;
        bool toolbarTeacher;
        bool chatTeacher;
        GadgetsIdentity gadget;
    } cases[] = {{Parlo::ezone_observer, false, false, GadgetsObserver},
                 {Parlo::ezone_student, false, false, GadgetsStudent},
                 {Parlo::ezone_teacher, true, true, GadgetsTeacher},
                 {Parlo::ezone_admin, false, true, GadgetsObserver}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        Parlo::UserInfo info = BoardTest::member(BoardTest::kOwnUid, Role::Student, "me");
        // The identity and the state bits overwrite what the helper filled in for a student, so
        // chat is the one right left.
        info.identity = c.identity;
        info.state_bits = Parlo::UserStateChat;
        canvas->OnAddLocalUser(info);
        // isHidden reads the widget's own flag. isVisible would be false for every button while
        // the host isn't shown.
        EXPECT_EQ(!canvas->toolbarView()->button(MainToolbarView::ToolPKButton)->isHidden(), c.toolbarTeacher);
        const auto* prohibit = canvas->GetChatView()->findChild<QPushButton*>(QStringLiteral("ChatProhibitButton"));
        // A missing button counts as not shown, so the check holds whether the panel hides it or
        // never makes it.
        EXPECT_EQ(prohibit && !prohibit->isHidden(), c.chatTeacher);
        EXPECT_EQ(GadgetsManager::getInstance()->identity(), c.gadget);
        EXPECT_EQ(GadgetsManager::getInstance()->container(), canvas);
        EXPECT_FALSE(canvas->GetChatView()->isProhibited());
        EXPECT_FALSE(canvas->bottombarView()->isHidden());
        EXPECT_EQ(canvas->isOperable(), c.identity == Parlo::ezone_teacher);
    }
    // Authorised but without the chat right: the two are separate, so the canvas can be operated
    // while chat is prohibited.
    Parlo::UserInfo muted = BoardTest::member(BoardTest::kOwnUid, Role::AuthorizedStudent, "me");
    canvas->OnAddLocalUser(muted);
    EXPECT_TRUE(canvas->GetChatView()->isProhibited());
    EXPECT_TRUE(canvas->isOperable());

    CanvasView replay(ClassModeReplay, nullptr);
    replay.OnAddLocalUser(muted);  // no bars, no chat: nothing to set up
    EXPECT_FALSE(replay.isOperable());
}

TEST_F(CanvasRoomEventsTest, EnterAndLeaveToastOnlyAfterTheJoinAndInRoomsOfAtMostThirtyStudents) {
    // 30 is the largest room that still gets toasts; the 31 further down is the first that
    // doesn't.
    roomWithStudents(30);
    Parlo::UserInfo comer = BoardTest::member(2000, Role::Student, "<b>小明</b>");
    // The name carries markup, so the plain-text check below means something: as rich text the
    // tags would vanish from the toast.
    canvas->OnAddRemoteUser(comer);
    EXPECT_TRUE(toasts().isEmpty()) << "before the room's courseware state";
    joinEmptyRoom();
    canvas->OnAddRemoteUser(comer);
    canvas->OnRemoveRemoteUser(comer);
    EXPECT_EQ(toasts(), (QStringList{QStringLiteral("<b>小明</b> 进入了会议"), QStringLiteral("<b>小明</b> 离开了会议")}));
    for (ToastWidget* toast : canvas->findChildren<ToastWidget*>()) {
        EXPECT_EQ(toast->label()->textFormat(), Qt::PlainText);
        EXPECT_EQ(toast->y(), 20);
        EXPECT_EQ(toast->x(), (canvas->width() - toast->width()) / 2);
    }
    // Deletes the toasts at once, without waiting for them to time out, so the next check sees new
    // ones only.
    qDeleteAll(canvas->findChildren<ToastWidget*>());
    roomWithStudents(31);
    canvas->OnAddRemoteUser(comer);
    canvas->OnRemoveRemoteUser(comer);
    EXPECT_TRUE(toasts().isEmpty()) << "31 students";
    Parlo::UserInfo nobody;  // uid 0 concerns no one
    // The room is small again, so its size can't be what keeps the toast for uid 0 away.
    roomWithStudents(1);
    canvas->OnAddRemoteUser(nobody);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(CanvasRoomEventsTest, RightsChangeOnlyForTheLocalMember) {
    becomes(Role::Student);
    Parlo::UserInfo me = BoardTest::member(BoardTest::kOwnUid, Role::Student, "me");
    fake()->setLocalUser(me);
    canvas->SetOperable(0, false);
    // The record already grants the right when the other member's event arrives. If the handler
    // didn't compare the uid, it would take up the right here and the check would fail.
    me.state_bits = Parlo::UserStateAuth;
    fake()->setLocalUser(me);
    canvas->OnUserAuthStateChange(4242, true);
    EXPECT_FALSE(canvas->isOperable()) << "another member's authorisation";
    canvas->OnUserAuthStateChange(BoardTest::kOwnUid, true);
    EXPECT_TRUE(canvas->isOperable());
    // Taking the authorisation away also ends the pen right, which gives the pen checks below a
    // clean start.
    me.state_bits = 0;
    fake()->setLocalUser(me);
    canvas->OnUserAuthStateChange(BoardTest::kOwnUid, false);
    ASSERT_FALSE(canvas->isPenOperable());
    // The pen bit stands alone here: pen rights come without authorisation.
    me.state_bits = Parlo::UserStatePen;
    fake()->setLocalUser(me);
    canvas->OnUserPenStateChange(4242, true);
    EXPECT_FALSE(canvas->isPenOperable());
    canvas->OnUserPenStateChange(BoardTest::kOwnUid, true);
    EXPECT_TRUE(canvas->isPenOperable());
    // For chat the flag in the call decides: the record holds just the pen bit throughout, and yet
    // the call with true further down lifts the prohibition.
    canvas->OnUserChatStateChange(BoardTest::kOwnUid, false);
    EXPECT_TRUE(canvas->GetChatView()->isProhibited());
    canvas->OnUserChatStateChange(4242, true);
    EXPECT_TRUE(canvas->GetChatView()->isProhibited());
    canvas->OnUserChatStateChange(BoardTest::kOwnUid, true);
    EXPECT_FALSE(canvas->GetChatView()->isProhibited());
    fake()->setLocalUser(std::nullopt);  // unreadable record: nothing changes
    canvas->OnUserChatStateChange(BoardTest::kOwnUid, false);
    EXPECT_FALSE(canvas->GetChatView()->isProhibited());
}

TEST_F(CanvasRoomEventsTest, ChatShowsTheSessionSenderAndDropsBadBytes) {
    // A lecture has no channels: its members' texts come in group 0.
    canvas->OnChatMessage(55, 0, 0, chatJson(55, "你好"), 0);
    canvas->OnChatMessage(56, 0, 0, chatJson(99, "<i>x</i>"), 0);  // the payload claims another uid
    EXPECT_EQ(shownChatLines(), 2);
    // Lines that arrive while the window is hidden are counted on the bottom bar's button.
    EXPECT_EQ(canvas->bottombarView()->chatCount(), 2) << "the chat window is hidden";
    // Text that is no JSON, nothing at all, JSON cut off in the middle, and bytes that are not
    // UTF-8. The last needs its length given, because it contains a zero byte.
    const QByteArray bad[] = {QByteArray("not json"), QByteArray(), QByteArray("{\"type\":1,\"msg\":"),
                              QByteArray("\xff\xfe\x00", 3)};
    for (const QByteArray& bytes : bad) canvas->OnChatMessage(57, 0, 0, bytes, 3);
    EXPECT_EQ(shownChatLines(), 2);
    CanvasView replay(ClassModeReplay, nullptr);
    replay.OnChatMessage(55, 0, 0, chatJson(55, "hi"), 3);  // no chat window: nothing to show
}

TEST_F(CanvasRoomEventsTest, MangledChatBytesNeverCrashAndNeverShowMoreThanArrived) {
    // Seeded, so a failure repeats: cut, flipped, stretched and retyped forms of a well-formed line.
    std::mt19937 rng(51);
    // The line break, the markup and the long tail give the edits different things to hit.
    // chatJson cuts the text to the message limit.
    const QByteArray good = chatJson(7, QByteArray("第一行\n<script>x</script>") + QByteArray(300, 'y'));
    // Repeated keys, a number of 4000 digits, an escaped zero character and a broken UTF-8 pair,
    // put in at any position.
    const QByteArray fillers[] = {QByteArray("\"msg\":"), QByteArray("\"type\":1,"), QByteArray(4000, '9'),
                                  QByteArray("\\u0000"), QByteArray("\xc3\x28")};
    int fed = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 3);
        // A cut at position 0 leaves nothing, and the next edit would then take a remainder by 0,
        // so the loop ends on empty bytes.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = static_cast<int>(rng() % static_cast<unsigned>(bytes.size()));
            switch (rng() % 4) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes.truncate(at); break;
                case 2: bytes.insert(at, fillers[rng() % 5]); break;
                default: bytes.remove(at, 1 + static_cast<int>(rng() % 16)); break;
            }
        }
        canvas->OnChatMessage(static_cast<uint>(rng()), 0, 0, bytes, static_cast<uint>(rng()));
        ++fed;
    }
    // Some mangled lines are still valid and are shown, so only the upper bound is fixed. The main
    // result is that all 1500 rounds return.
    EXPECT_LE(shownChatLines(), fed);
}

TEST_F(CanvasRoomEventsTest, HandUpRaisesThePanelOnTheTeachersClientOnly) {
    setRemoteMembers({{31, BoardTest::member(31, Role::Student, "s")}});
    canvas->OnUserHandup(99);  // unknown member
    EXPECT_TRUE(canvas->handupView()->isHidden());
    canvas->OnUserHandup(31);
    EXPECT_FALSE(canvas->handupView()->isHidden());
    // Hidden by hand, so that a panel raised by the next hand-up would be noticed.
    canvas->handupView()->hide();
    becomes(Role::Student);
    canvas->OnUserHandup(31);
    EXPECT_TRUE(canvas->handupView()->isHidden());
}

TEST_F(CanvasRoomEventsTest, LikeTipsSkipOnStageMembersOnAStudentsClient) {
    Parlo::UserInfo onStage = BoardTest::member(41, Role::Student, "on");
    onStage.state_bits = Parlo::UserStateStage;
    PUserManager::getInstance()->on_remote_user_add(onStage);
    PUserManager::getInstance()->on_remote_user_add(BoardTest::member(42, Role::Student, "off"));
    becomes(Role::Student);
    canvas->onUserDataChanged(41, PUser::ChangePraised, QVariant());
    canvas->onUserDataChanged(43, PUser::ChangePraised, QVariant());  // not in the room
    // The tips view is made with the first tip, so a null pointer shows that neither call above
    // got that far.
    EXPECT_EQ(canvas->giveLikesView(), nullptr);
    canvas->onUserDataChanged(42, PUser::ChangePraised, QVariant());
    ASSERT_NE(canvas->giveLikesView(), nullptr);
    EXPECT_EQ(canvas->giveLikesView()->tips().size(), 1);
    becomes(Role::Teacher);
    // The same on-stage member who was skipped for the student now gives a tip, the second in the
    // same view.
    canvas->onUserDataChanged(41, PUser::ChangePraised, QVariant());
    EXPECT_EQ(canvas->giveLikesView()->tips().size(), 2);
    // The tips belong to the window and not to the canvas, so they don't move along with the
    // canvas by themselves.
    EXPECT_EQ(canvas->giveLikesView()->parentWidget(), canvas->window());
}

TEST_F(CanvasRoomEventsTest, LikeTipsFollowTheChatButtonWhenTheCanvasIsResized) {
    PUserManager::getInstance()->on_remote_user_add(BoardTest::member(42, Role::Student, "s"));
    canvas->onUserDataChanged(42, PUser::ChangePraised, QVariant());
    ASSERT_NE(canvas->giveLikesView(), nullptr);
    MainBottombarView* bar = canvas->bottombarView();
    ASSERT_NE(bar, nullptr);
    // Both positions are taken before the resize. The test compares how far each one moved, so it
    // needs no knowledge of the bar's layout.
    const QPoint tipsBefore = canvas->giveLikesView()->pos();
    const QPoint buttonBefore = bar->mapButtonPosition(2, nullptr);
    host->resize(1200, 700);
    canvas->resize(1200, 700);
    // A hidden widget gets its resize event when shown; the class window's canvas is shown.
    QResizeEvent resized(QSize(1200, 700), QSize(1600, 900));
    // sendEvent handles the event before it returns and doesn't take ownership, so an event on the
    // stack will do.
    QCoreApplication::sendEvent(canvas, &resized);
    const QPoint moved = bar->mapButtonPosition(2, nullptr) - buttonBefore;
    ASSERT_NE(moved, QPoint(0, 0)) << "the bar keeps to the bottom-right corner";
    EXPECT_EQ(canvas->giveLikesView()->pos(), tipsBefore + moved);
}

TEST_F(CanvasRoomEventsTest, LosingAuthorisationWhileSharingEndsTheShare) {
    becomes(Role::AuthorizedStudent);
    PCourseManager::getInstance()->setMeSharingScreen(true);
    // The event carries no value, so the canvas looks up the right itself: the identical call at
    // the end of the test, made after the role has changed, ends the share.
    canvas->onUserDataChanged(BoardTest::kOwnUid, PUser::ChangeAuth, QVariant());
    EXPECT_TRUE(PCourseManager::getInstance()->isMeSharingScreen()) << "still authorised";
    canvas->onUserDataChanged(4242, PUser::ChangeAuth, QVariant());
    becomes(Role::Student);
    EXPECT_TRUE(PCourseManager::getInstance()->isMeSharingScreen()) << "another member";
    canvas->onUserDataChanged(BoardTest::kOwnUid, PUser::ChangeAuth, QVariant());
    EXPECT_FALSE(PCourseManager::getInstance()->isMeSharingScreen());
}

TEST_F(CanvasRoomEventsTest, PenSamplesInTheBackgroundAreDroppedDownAndUpAreNot) {
    PenSpy spy;
    canvas->installEventFilter(&spy);
    PenData sample;
    sample.touching = 1;
    sample.width = 3;
    sample.from = {10, 10};
    sample.to = {20, 20};
    canvas->SetOperable(0, false);
    canvas->OnPenDown();
    canvas->OnPenData(sample);
    // Pen events reach the canvas through the event queue. Without this an empty list would prove
    // nothing, as they might still be waiting.
    QCoreApplication::sendPostedEvents(canvas);
    EXPECT_TRUE(spy.actions.isEmpty()) << "no pen rights";

    canvas->SetOperable(0, true);
    ASSERT_TRUE(canvas->isPenOperable());
    // No active window stands for an application in the background. Down and up still pass, so a
    // stroke begun earlier gets its end, while the movement between them is dropped.
    QApplication::setActiveWindow(nullptr);
    canvas->OnPenDown();
    canvas->OnPenData(sample);
    canvas->OnPenUp();
    QCoreApplication::sendPostedEvents(canvas);
    EXPECT_EQ(spy.actions, (QVector<int>{PenEvent::PenDown, PenEvent::PenUp}));

    spy.actions.clear();
    host->show();
    QApplication::setActiveWindow(host.get());
    // The checks above have already run by now; a platform that can't activate a window skips just
    // the foreground part.
    if (!QApplication::activeWindow()) GTEST_SKIP() << "the platform gives no active window";
    canvas->OnPenData(sample);
    // The same sample gives writing while the pen touches and hovering when it doesn't.
    sample.touching = 0;
    canvas->OnPenData(sample);
    QCoreApplication::sendPostedEvents(canvas);
    EXPECT_EQ(spy.actions, (QVector<int>{PenEvent::PenWriting, PenEvent::PenHovering}));
}

}  // namespace
