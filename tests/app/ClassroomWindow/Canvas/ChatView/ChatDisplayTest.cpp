// Shows the chat's parts on a real X display, as the chat panel lays them out, and leaves pictures in
// the build folder (classroom-display/chat-*.png) for a person to look at: own, received and system
// messages with badges and emotions, the new-message button, and the emotion picker open over the list.
#include <QDir>
#include <QPushButton>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatEmotionView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/ChatToolbarView.h"
#include "ClassroomWindow/Canvas/ChatView/Control/ChatGroupFilterView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "../PostedEvents.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

using Lyn::ChatDisplayView;

class ChatDisplayTest : public ChatTest::ChatFixture {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        ChatFixture::SetUp();
        groupCourse(3, QStringLiteral("第一组"));
        // The panel's frame: the parts at the places the chat panel gives them.
        window.setObjectName(QStringLiteral("ChatTestFrame"));
        window.setStyleSheet(QStringLiteral("QWidget#ChatTestFrame { background: #3C3C3C; }"));
        window.setAttribute(Qt::WA_StyledBackground);
        window.setFixedSize(272, 412);
        group = new Lyn::ChatGroupFilterView(&window);
        group->move(1, 31);
        list = new ChatDisplayView(&window);
        list->move(1, 55);
        toolbar = new Lyn::ChatToolbarView(&window);
        toolbar->move(1, 312);
        input = new Lyn::ChatInputView(&window);
        input->move(14, 352);
        picker = new Lyn::ChatEmotionView(list);
        picker->move(3, 127);
        picker->QWidget::hide();
        group->setIdentity(true);
        toolbar->setIdentity(true);
        input->setIdentity(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void shoot(const QString& name) {
        QTest::qWait(400);  // the entries' 250 ms grow-in and the pictures' loading
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(window.grab().save(dir + QLatin1Char('/') + name));
    }
    QObject* messages() const { return list->rootObject()->findChild<QObject*>(ChatDisplayView::kListObjectName); }
    void fill() {
        list->insertMessage(-1, ChatDisplayView::SystemChatMessage, QStringLiteral("全体成员已禁言"), 3, true);
        list->insertMessage(2, ChatDisplayView::PeerChatMessage, QStringLiteral("老师好 [:1:][:14:]"), 3, true);
        list->insertMessage(1, ChatDisplayView::MyChatMessage,
                            QStringLiteral("同学们好，今天我们讲分数的加法 [:5:]\n先看第一题"), 3, true);
        list->insertMessage(5, ChatDisplayView::PeerChatMessage, QStringLiteral("<b>标签照原样显示</b> [:0:] [:48:]"), 3,
                            true);
        list->insertMessage(-1, ChatDisplayView::SystemChatMessage, QStringLiteral("发送过快！"), 3, true);
    }

    QWidget window;
    Lyn::ChatGroupFilterView* group = nullptr;
    ChatDisplayView* list = nullptr;
    Lyn::ChatToolbarView* toolbar = nullptr;
    Lyn::ChatInputView* input = nullptr;
    Lyn::ChatEmotionView* picker = nullptr;
};

TEST_F(ChatDisplayTest, MessagesWithBadgesAndEmotions) {
    fill();
    input->insertPlainText(QStringLiteral("这是输入框 "));
    input->insertEmotion(9);
    ASSERT_NE(messages(), nullptr);
    EXPECT_EQ(messages()->property("count").toInt(), 5);
    shoot(QStringLiteral("chat-messages.png"));
}

TEST_F(ChatDisplayTest, ReceivedMessageWhileScrolledUpShowsTheNewMessageButton) {
    for (int i = 0; i < 20; ++i) {
        list->insertMessage(i % 2 ? 2 : 1, i % 2 ? ChatDisplayView::PeerChatMessage : ChatDisplayView::MyChatMessage,
                            QStringLiteral("第 %1 条消息").arg(i + 1), 3, true);
    }
    // Scrolled up to the first message once the entries have grown past the list's height.
    EXPECT_TRUE(SkyvaneTest::waitUntil([this] {
        QMetaObject::invokeMethod(messages(), "positionViewAtBeginning");
        return !messages()->property("atYEnd").toBool();
    }));
    EXPECT_FALSE(messages()->property("atYEnd").toBool());
    list->insertMessage(7, ChatDisplayView::PeerChatMessage, QStringLiteral("新来的消息"), 3, true);
    EXPECT_TRUE(messages()->property("newMessage").toBool());
    shoot(QStringLiteral("chat-new-message.png"));
    // An own message always goes to the end, and reaching the end clears the mark.
    list->insertMessage(1, ChatDisplayView::MyChatMessage, QStringLiteral("我也说一句"), 3, true);
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return !messages()->property("newMessage").toBool(); }));
    EXPECT_TRUE(messages()->property("atYEnd").toBool());
}

TEST_F(ChatDisplayTest, PickerOpensOverTheListAndReportsChoices) {
    fill();
    QSignalSpy chosen(picker, &Lyn::ChatEmotionView::emotionChosen);
    picker->show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return picker->isVisible(); }));
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return picker->rootObject()->property("rootScale").toReal() >= 1.0; }));
    EXPECT_EQ(QWidget::mouseGrabber(), picker);
    shoot(QStringLiteral("chat-emotion-picker.png"));

    // The wheel stays with the picker.
    QWheelEvent wheel(QPointF(100, 60), QPointF(picker->mapToGlobal(QPoint(100, 60))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.ignore();
    QApplication::sendEvent(picker, &wheel);
    EXPECT_TRUE(wheel.isAccepted());

    // The first cell of the grid (its centre: the box's margin plus half a cell).
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(13 + 15, 13 + 15));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    // The third cell of the second row is emotion 9.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(13 + 2 * 41 + 15, 13 + 33 + 15));
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 9);
    // A press outside (the grab sends it here) ends the choice with -1.
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, QPoint(-40, 200));
    QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, QPoint(-40, 200));
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen.at(2).at(0).toInt(), -1);

    picker->hide();
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return !picker->isVisible(); }));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// The whole panel over a dark class window: channel bar, conversation with notices, toolbar with the
// all-mute button, the input box with a draft; then the picker opened from its button, chosen by a click.
TEST_F(ChatDisplayTest, WholePanelAndTheEmotionChoice) {
    window.hide();
    QWidget host;
    host.setObjectName(QStringLiteral("ChatHost"));
    host.setStyleSheet(QStringLiteral("QWidget#ChatHost { background: #1E2A38; }"));
    host.setAttribute(Qt::WA_StyledBackground);
    host.setFixedSize(400, 480);
    auto owned = std::make_unique<Lyn::PublicChatView>(&host);
    Lyn::PublicChatView& panel = *owned;
    panel.setIdentity(true);
    panel.move(64, 34);
    host.show();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    fake->setRemoteUsers({{2, RoomModelTest::member(2, 6, 3, Parlo::UserStateChat)},
                          {5, RoomModelTest::member(5, 12, 0, Parlo::UserStateChat)}});
    panel.setGlobalProhibit(true, true);
    panel.setGlobalProhibit(false, false);
    panel.insertMessage(2, QStringLiteral("老师好 [:1:][:14:]"), 0);
    panel.insertMessage(5, QStringLiteral("请大家打开课本第 12 页"), 0);
    panel.inputView()->setPlainText(QStringLiteral("同学们好 [:5:]"));
    QTest::keyClick(panel.inputView(), Qt::Key_Return);
    panel.inputView()->insertPlainText(QStringLiteral("草稿 "));
    QTest::qWait(400);
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(host.grab().save(dir + QStringLiteral("/chat-panel.png")));

    QTest::mouseClick(panel.toolbarView()->toolButton(Lyn::ChatToolbarView::EmotionButton), Qt::LeftButton);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&panel] { return panel.emotionView()->isVisible(); }));
    ASSERT_TRUE(SkyvaneTest::waitUntil(
        [&panel] { return panel.emotionView()->rootObject()->property("rootScale").toReal() >= 1.0; }));
    EXPECT_TRUE(panel.isChoosingEmotion());
    QTest::qWait(100);
    EXPECT_TRUE(host.grab().save(dir + QStringLiteral("/chat-panel-picker.png")));
    // The third cell of the second row is emotion 9; the picker closes and the box has it at its end.
    QTest::mouseClick(panel.emotionView(), Qt::LeftButton, Qt::NoModifier, QPoint(13 + 2 * 41 + 15, 13 + 33 + 15));
    EXPECT_FALSE(panel.isChoosingEmotion());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&panel] { return !panel.emotionView()->isVisible(); }));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(panel.inputView()->buildChatMessage(panel.inputView()->toHtml()), QStringLiteral("草稿 [:9:]"));

    // Hidden while the picker waits: the choice ends, the picker and its grab go with the panel.
    auto openPicker = [&panel] {
        QTest::mouseClick(panel.toolbarView()->toolButton(Lyn::ChatToolbarView::EmotionButton), Qt::LeftButton);
        return SkyvaneTest::waitUntil([&panel] { return QWidget::mouseGrabber() == panel.emotionView(); });
    };
    ASSERT_TRUE(openPicker());
    panel.hide();
    EXPECT_FALSE(panel.isChoosingEmotion());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // A late animation step must not bring it back: the closing animation, the last one, runs to its end
    // (the picker at its smallest) before the panel shows again.
    ASSERT_TRUE(SkyvaneTest::waitUntil(
        [&panel] { return panel.emotionView()->rootObject()->property("rootScale").toReal() <= 0.2 + 1e-6; }));
    panel.show();
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_FALSE(panel.emotionView()->isVisible());
    // Deleted while the picker waits (the class window closing by keyboard): nothing waits, nothing holds the mouse.
    ASSERT_TRUE(openPicker());
    owned.reset();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());  // what was on its way to the panel finds it gone
}

}  // namespace
