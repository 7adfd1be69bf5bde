/*
 * Tests the whole public chat panel: its layout, sending and receiving by channel, mutes, the
 * emotion choice, the relax trigger and dragging. Most cases build the panel with groupPanel(),
 * act on its child views or call its setters, and then compare two records. texts() gives the
 * messages kept for one channel, and shown() gives the number of rows the QML list has for the
 * current one. What leaves for the session is read back from the fake facade with sentChats().
 * Input runs on a hand-moved clock, so a case that sends twice must advance now in between.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatEmotionView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "Common/ui/PUClickeWidget.h"
#include "Http/Global/HttpUiHooks.h"

namespace {

using Lyn::ChatDisplayView;
using Lyn::PublicChatView;

class PublicChatViewTest : public ChatTest::ChatFixture {
protected:
    // Replaces the members the base fixture set up. Student 8 and assistant 5 both lack the chat
    // bit, so a case can tell a sender judged by the bit from one let through by role.
    void SetUp() override {
        ChatFixture::SetUp();
        // Members with the right to speak (chat bit set) unless a case withdraws it.
        fake->setRemoteUsers({{2, member(2, 6, 3, Parlo::UserStateChat)},
                              {5, member(5, 12, 0, 0)},
                              {7, member(7, 6, 7, Parlo::UserStateChat)},
                              {8, member(8, 6, 3, 0)}});
    }
    void TearDown() override {
        // The hooks are process-wide, so they are reset here to keep one case from affecting the
        // next.
        Lyn::HttpUiHooks::reset();
        ChatFixture::TearDown();
    }
    static Parlo::UserInfo member(uint32_t uid, uint32_t role, uint32_t group, uint32_t bits) {
        return RoomModelTest::member(uid, role, group, bits);
    }
    // The panel of a group course whose teacher stands in channel 0.
    std::unique_ptr<PublicChatView> groupPanel(bool teacher) {
        // The course record comes before the panel, because a panel gets its group bar only in a
        // group course.
        groupCourse(3, QStringLiteral("第一组"));
        // The panel has both a parent and a unique_ptr. This works because the pointer is local to
        // the test and deletes the panel before window, a fixture member, is destroyed.
        auto panel = std::make_unique<PublicChatView>(&window);
        panel->setIdentity(teacher);
        panel->inputView()->setClock([this] { return now; });
        return panel;
    }
    // Flattens the kept messages to "uid|type|text". In these tests type 1 is the own text, 2 a
    // received one and 3 a system notice with uid -1.
    static QStringList texts(const PublicChatView& panel, uint32_t group) {
        QStringList out;
        for (const auto& m : panel.displayView()->groupMessages(group))
            out << QStringLiteral("%1|%2|%3").arg(m.uid).arg(int(m.type)).arg(m.text);
        return out;
    }
    // Asks the QML list for its row count, which covers the current channel only, unlike texts().
    static int shown(const PublicChatView& panel) {
        return panel.displayView()->qmlProperty(ChatDisplayView::kListObjectName, "count").toInt();
    }
    void type(PublicChatView& panel, const QString& text) {
        // Replaces the whole content, so text left behind by a refused send does not mix with the
        // new one.
        panel.inputView()->setPlainText(text);
        QTest::keyClick(panel.inputView(), Qt::Key_Return);
    }

    QWidget window;
    uint32_t now = 1000;
};

// The prefix texts() gives a system notice: uid -1, type 3.
const QString kSys = QStringLiteral("-1|3|");

TEST_F(PublicChatViewTest, BuildsThePanelOfAGroupCourse) {
    auto panel = groupPanel(true);
    EXPECT_EQ(panel->size(), QSize(272, 412));
    EXPECT_EQ(panel->objectName(), QStringLiteral("PublicChatView"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("聊天"));
    EXPECT_FALSE(panel->isWindow());
    EXPECT_EQ(panel->inputView()->pos(), QPoint(14, 352));
    EXPECT_EQ(panel->displayView()->pos(), QPoint(1, 55));
    EXPECT_EQ(panel->toolbarView()->pos(), QPoint(1, 312));
    // The picker is a child of the message list, so the position checked next is relative to the
    // list and not to the panel.
    EXPECT_EQ(panel->emotionView()->parentWidget(), panel->displayView());
    EXPECT_EQ(panel->emotionView()->pos(), QPoint(3, 127));
    EXPECT_TRUE(panel->emotionView()->isHidden());
    ASSERT_NE(panel->groupFilterView(), nullptr);
    EXPECT_EQ(panel->groupFilterView()->geometry(), QRect(1, 31, 263, 30));
    EXPECT_EQ(panel->closeButton()->geometry(), QRect(247, 8, 16, 16));
    EXPECT_EQ(panel->focusProxy(), panel->inputView());
    EXPECT_TRUE(panel->toolbarView()->prohibitButton() != nullptr);

    panel->show();
    // window is never shown, so isVisible() would stay false. isHidden() reports the panel's own
    // state.
    EXPECT_FALSE(panel->isHidden());
    // Closing only hides the panel; the object lives on and can be shown again.
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(PublicChatViewTest, NoGroupBarOutsideGroupCourses) {
    PublicChatView panel(&window);
    EXPECT_EQ(panel.groupFilterView(), nullptr);
    // Channel 0 is the current one when there is no bar to choose another.
    EXPECT_EQ(panel.currentGroup(), 0u);
    // Outside group courses a text of another channel is neither shown nor kept.
    panel.insertMessage(2, QStringLiteral("x"), 3);
    EXPECT_EQ(shown(panel), 0);
    panel.insertMessage(2, QStringLiteral("y"), 0);
    EXPECT_EQ(shown(panel), 1);
}

TEST_F(PublicChatViewTest, SendsIntoTheCurrentChannelAndListsTheOwnText) {
    auto panel = groupPanel(true);
    type(*panel, QStringLiteral("hi [:5:]"));
    auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, 0);
    EXPECT_EQ(sent[0].json.value("data").toObject().value("msg").toString(), QStringLiteral("hi [:5:]"));
    EXPECT_EQ(texts(*panel, 0), QStringList{QStringLiteral("1|1|hi [:5:]")});

    // Channel 3, picked on the bar: the text goes there, and the list shows that channel.
    panel->groupFilterView()->slotClickGroup(1, 3, QStringLiteral("第一组"));
    ASSERT_EQ(panel->currentGroup(), 3u);
    // Two seconds clear the teacher's gap of one. Without this step the text would end up as a
    // "too fast" notice.
    now += 2;
    type(*panel, QStringLiteral("第一组好"));
    sent = sentChats();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].group, 3);
    EXPECT_EQ(texts(*panel, 3), QStringList{QStringLiteral("1|1|第一组好")});
    // One row, although two texts have been sent by now: the one in channel 0 is kept but not
    // listed.
    EXPECT_EQ(shown(*panel), 1);

    // Too fast: nothing leaves, a notice does.
    type(*panel, QStringLiteral("again"));
    EXPECT_EQ(sentChats().size(), 2u);
    // The notice goes into the channel being viewed, not into channel 0.
    EXPECT_EQ(texts(*panel, 3).last(), kSys + QStringLiteral("发送过快！"));

    // Refused by the session: the notice, not the text.
    fake->setResult("send_chat_message", -1);
    now += 2;
    type(*panel, QStringLiteral("lost"));
    EXPECT_EQ(texts(*panel, 3).last(), kSys + QStringLiteral("发送失败！"));
    // The text sent, the "too fast" notice and the failure notice. Neither "again" nor "lost" was
    // added.
    EXPECT_EQ(texts(*panel, 3).size(), 3);
}

TEST_F(PublicChatViewTest, ReceivedTextsGoToTheirChannelAndMutedSendersAreDropped) {
    auto panel = groupPanel(true);
    panel->insertMessage(2, QStringLiteral("hi [:5:]"), 3);
    panel->insertMessage(7, QStringLiteral("zero"), 0);
    EXPECT_EQ(texts(*panel, 3), QStringList{QStringLiteral("2|2|hi [:5:]")});
    EXPECT_EQ(texts(*panel, 0), QStringList{QStringLiteral("7|2|zero")});
    // The text for channel 3 was kept without being listed, since channel 0 is the current one.
    EXPECT_EQ(shown(*panel), 1);  // channel 0 only

    // Member 8 lost the right to speak; the assistant (5) never loses it; a stranger cannot be checked.
    panel->insertMessage(8, QStringLiteral("forged"), 0);
    panel->insertMessage(5, QStringLiteral("assistant"), 0);
    panel->insertMessage(99, QStringLiteral("stranger"), 0);
    // "forged" is missing because member 8 is known and has no chat bit. Uid 99 is not among the
    // members, so there is no bit to check and the text is let through.
    EXPECT_EQ(texts(*panel, 0),
              (QStringList{QStringLiteral("7|2|zero"), QStringLiteral("5|2|assistant"), QStringLiteral("99|2|stranger")}));

    // The whole room muted: students' texts go, the teacher's side still hears the assistant.
    panel->setGlobalProhibit(true, false);
    panel->insertMessage(7, QStringLiteral("muted"), 0);
    panel->insertMessage(5, QStringLiteral("still"), 0);
    // Skips the three earlier entries. Member 7 still has the chat bit, so it is the room mute
    // that drops "muted".
    EXPECT_EQ(texts(*panel, 0).mid(3), (QStringList{kSys + QStringLiteral("全体成员已禁言"), QStringLiteral("5|2|still")}));
}

// Without force a notice appears only when the state changes. With force, as on entering the room,
// a muted room is announced even if the state is the same, and an unmuted one stays silent even if
// it changed.
TEST_F(PublicChatViewTest, RoomMuteNotices) {
    struct Step {
        bool muted;
        bool force;
        const char* notice;  // null: none
    };
    // Entry unmuted, repeat, change, repeat, entry muted again, entry unmuted, change back.
    const Step steps[] = {{false, true, nullptr},      {false, false, nullptr}, {true, false, "全体成员已禁言"},
                          {true, false, nullptr},      {true, true, "全体成员已禁言"},   {false, true, nullptr},
                          {true, false, "全体成员已禁言"}, {false, false, "全体成员可发言"}};
    for (bool teacher : {false, true}) {
        // A fresh panel for each role, so its list and the expected count both start at 0.
        auto panel = groupPanel(teacher);
        int expected = 0;
        for (const Step& step : steps) {
            panel->setGlobalProhibit(step.muted, step.force);
            const QStringList list = texts(*panel, 0);
            // Four of the eight steps carry a notice: the third, fifth, seventh and eighth. The
            // sixth lifts the mute silently yet still records it, which is why the seventh counts
            // as a change.
            if (step.notice) ++expected;
            ASSERT_EQ(list.size(), expected) << teacher << step.muted << step.force;
            if (step.notice) {
                EXPECT_EQ(list.last(), kSys + QString::fromUtf8(step.notice));
            }
            // A teacher's box stays usable; the all-mute button shows the state.
            EXPECT_EQ(panel->inputView()->isEnabled(), teacher || !step.muted);
            // A student's bar has no all-mute button, so the pointer may be used for the teacher
            // only.
            if (teacher) {
                EXPECT_EQ(panel->toolbarView()->prohibitButton()->isChecked(), step.muted);
            }
        }
    }
}

// The member's own mute and the room's mute are two separate states, and the box opens only when
// both are off. The case lifts them in both orders, so neither may overwrite the other.
TEST_F(PublicChatViewTest, BothMutesMustEndBeforeAStudentSpeaks) {
    auto panel = groupPanel(false);
    panel->inputView()->setPlainText(QStringLiteral("draft"));
    panel->setProhibit(false);  // a repeated state keeps the draft
    EXPECT_EQ(panel->inputView()->toPlainText(), QStringLiteral("draft"));
    panel->setProhibit(true);
    panel->setGlobalProhibit(true, false);
    EXPECT_FALSE(panel->inputView()->isEnabled());
    // A muted panel gives up its focus proxy, so focus is not passed on to the disabled box.
    EXPECT_EQ(panel->focusProxy(), nullptr);
    EXPECT_FALSE(panel->toolbarView()->toolButton(Lyn::ChatToolbarView::EmotionButton)->isEnabled());
    // The own mute has ended but the room's is still on.
    panel->setProhibit(false);
    EXPECT_FALSE(panel->inputView()->isEnabled());
    panel->setProhibit(true);
    panel->setGlobalProhibit(false, false);
    // Now the other way round: the room is open while the member's own mute still holds.
    EXPECT_FALSE(panel->inputView()->isEnabled());
    panel->setProhibit(false);
    EXPECT_TRUE(panel->inputView()->isEnabled());
    EXPECT_EQ(panel->focusProxy(), panel->inputView());
    EXPECT_TRUE(panel->toolbarView()->toolButton(Lyn::ChatToolbarView::EmotionButton)->isEnabled());

    // The teacher's all-mute button is the panel's signal.
    auto teacher = groupPanel(true);
    teacher->setProhibit(true);
    // Even a mute aimed at the member leaves a teacher's box usable.
    EXPECT_TRUE(teacher->inputView()->isEnabled());
    QSignalSpy mute(teacher.get(), &PublicChatView::prohibitButtonClicked);
    QTest::mouseClick(teacher->toolbarView()->prohibitButton(), Qt::LeftButton);
    ASSERT_EQ(mute.count(), 1);
    EXPECT_TRUE(mute.at(0).at(0).toBool());
}

// The class window takes the trigger through the panel's signal (ClassroomWindowTest and the classroom
// drivers show the game it opens).
TEST_F(PublicChatViewTest, RelaxTriggerStartsTheGameHidesThePanelAndListsTheText) {
    auto panel = groupPanel(false);
    int relaxes = 0;
    // Serves only as the context object of the connection, and hides the fixture's window within
    // this case.
    QObject window;
    // The connected receiver is what makes the trigger act. The next case leaves it out, and there
    // the panel stays open.
    QObject::connect(panel.get(), &PublicChatView::relaxRequested, &window, [&relaxes] { ++relaxes; });
    panel->show();
    type(*panel, QStringLiteral("轻松一下"));
    EXPECT_EQ(relaxes, 1);
    EXPECT_TRUE(panel->isHidden());
    // The trigger text is still sent and listed like any other line.
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(texts(*panel, 0), QStringList{QStringLiteral("1|1|轻松一下")});
    // Not the exact text: an ordinary message.
    now += 10;
    // The panel was hidden by the trigger, so it is shown again to let the last check tell whether
    // it stayed open.
    panel->show();
    type(*panel, QStringLiteral("轻松一下吧"));
    EXPECT_EQ(relaxes, 1);
    EXPECT_FALSE(panel->isHidden());
}

// The same text as above with nothing connected to relaxRequested: it is sent and listed, and the
// panel does not hide.
TEST_F(PublicChatViewTest, WithoutAWindowToTakeItTheTriggerIsAnOrdinaryLine) {
    auto panel = groupPanel(false);
    panel->show();
    type(*panel, QStringLiteral("轻松一下"));
    EXPECT_FALSE(panel->isHidden());
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(texts(*panel, 0), QStringList{QStringLiteral("1|1|轻松一下")});
}

TEST_F(PublicChatViewTest, EmotionChoiceBySignal) {
    auto panel = groupPanel(false);
    panel->show();
    QPushButton* emotion = panel->toolbarView()->toolButton(Lyn::ChatToolbarView::EmotionButton);
    QTest::mouseClick(emotion, Qt::LeftButton);
    EXPECT_TRUE(panel->isChoosingEmotion());
    // Emitting the picker's signal stands in for a click on a cell. It inserts the emotion and
    // ends the choice.
    emit panel->emotionView()->emotionChosen(5);
    EXPECT_FALSE(panel->isChoosingEmotion());
    EXPECT_EQ(panel->inputView()->buildChatMessage(panel->inputView()->toHtml()), QStringLiteral("[:5:]"));

    // A press outside: nothing inserted.
    QTest::mouseClick(emotion, Qt::LeftButton);
    // -1 reports that no emotion was picked, so the message keeps its single token.
    emit panel->emotionView()->emotionChosen(-1);
    EXPECT_EQ(panel->inputView()->buildChatMessage(panel->inputView()->toHtml()), QStringLiteral("[:5:]"));
    // A late report after the choice ended changes nothing.
    emit panel->emotionView()->emotionChosen(7);
    // The previous report had already ended the choice, so number 7 is ignored rather than
    // inserted.
    EXPECT_EQ(panel->inputView()->buildChatMessage(panel->inputView()->toHtml()), QStringLiteral("[:5:]"));

    // A mute ends the choice (hiding and deleting the panel meanwhile: the display test, on a real screen).
    QTest::mouseClick(emotion, Qt::LeftButton);
    panel->setProhibit(true);
    EXPECT_FALSE(panel->isChoosingEmotion());
}

TEST_F(PublicChatViewTest, OnlyTheTopStripDrags) {
    auto panel = groupPanel(false);
    panel->move(100, 100);
    panel->show();
    QTest::mousePress(panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // Built by hand so that the event carries the held left button and both the local and the
    // global position.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), QPointF(panel->mapToGlobal(QPoint(80, 30))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &move);
    // The pointer went from (50, 10) to (80, 30), so the panel moves by (30, 20) from (100, 100).
    EXPECT_EQ(panel->pos(), QPoint(130, 120));
    // Ends the first drag, so the next move is judged by its own press point alone.
    QTest::mouseRelease(panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 30));
    // Below the strip (the frame's own area between bar and list) nothing moves.
    QTest::mousePress(panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 40));
    QMouseEvent below(QEvent::MouseMove, QPointF(60, 90), QPointF(panel->mapToGlobal(QPoint(60, 90))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &below);
    // A drag from here would have shifted the panel by (55, 50). It stays where the first drag
    // left it.
    EXPECT_EQ(panel->pos(), QPoint(130, 120));
}

}  // namespace
