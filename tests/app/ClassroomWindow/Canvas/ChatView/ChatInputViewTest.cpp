/*
 * Drives a ChatInputView through simulated keys and direct calls, then checks what it emits, keeps
 * and shows. The fixture parents the box to a widget that is never shown and gives it a clock the
 * tests move by hand, so send gaps need no real waiting. Text enters through type(), keys through
 * press(), and results are read from the inputSent and inputFast spies, the document or the
 * toasts. buildChatMessage() turns HTML into the message text, with emotion pictures as tokens
 * such as [:5:]. setIdentity() picks teacher or student rules, which differ in line breaks,
 * pasting, length and send gap.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatInputView.h"
#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "Common/ui/ToastWidget.h"
#include "TestWait.h"

namespace {

using Lyn::ChatInputView;

class ChatInputViewTest : public ChatTest::ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        box = new ChatInputView(&window);
        // The lambda reads the fixture's field at the moment of the call, so a test moves time
        // simply by adding to now.
        box->setClock([this] { return now; });
        window.resize(400, 200);
    }
    void TearDown() override {
        // The box goes before the base teardown resets the session it was built over. Deleting it
        // also takes it out of window's children, so window does not delete it a second time.
        delete box;
        ChatFixture::TearDown();
    }
    // Inserts at the cursor without any key event, so key handling is bypassed while the length
    // limit still applies.
    void type(const QString& text) { box->insertPlainText(text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(box, key, modifiers); }
    // Collects the label texts of the toasts that are still descendants of the window, however
    // deeply nested.
    QStringList toasts() const {
        QStringList out;
        for (auto* toast : window.findChildren<Lyn::ToastWidget*>()) {
            for (auto* label : toast->findChildren<QLabel*>()) out << label->text();
        }
        return out;
    }

    QWidget window;
    ChatInputView* box = nullptr;
    uint32_t now = 1000000;
};

// One row of the key table. When sends is not 0 the test expects an empty box and does not look at
// paragraphs or pasted.
struct KeyCase {
    const char* name;
    bool teacher;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int sends;        // inputSent emitted
    // An empty or single-line document has one block, so 1 means that the key added no break.
    int paragraphs;   // blocks in the box afterwards
    bool pasted;      // the clipboard text arrived
};

// A row reads as its name in test names and failures.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ChatInputKeysTest : public ChatInputViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ChatInputKeysTest, KeysActByModeAndModifier) {
    const KeyCase& c = GetParam();
    box->setIdentity(c.teacher);
    // The clipboard is filled for all rows, so a paste that should have been refused would show up
    // as "clip" in the box.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    type(QStringLiteral("hello"));
    QSignalSpy sent(box, &ChatInputView::inputSent);
    press(c.key, c.modifiers);
    EXPECT_EQ(sent.count(), c.sends);
    if (c.sends) {
        EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("hello"));
        EXPECT_TRUE(box->toPlainText().isEmpty());
    } else {
        EXPECT_EQ(box->document()->blockCount(), c.paragraphs);
        EXPECT_EQ(box->toPlainText().contains(QStringLiteral("clip")), c.pasted);
    }
}

// Ctrl+Return shows the difference between the modes: the teacher's box goes from one block to
// two, the student's stays at one, and neither sends. The lambda at the end makes the row name
// part of the test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ChatInputKeysTest,
    ::testing::Values(KeyCase{"TeacherReturn", true, Qt::Key_Return, Qt::NoModifier, 1, 1, false},
                      KeyCase{"StudentReturn", false, Qt::Key_Return, Qt::NoModifier, 1, 1, false},
                      KeyCase{"TeacherEnter", true, Qt::Key_Enter, Qt::KeypadModifier, 1, 1, false},
                      KeyCase{"TeacherShiftReturn", true, Qt::Key_Return, Qt::ShiftModifier, 1, 1, false},
                      KeyCase{"StudentShiftReturn", false, Qt::Key_Return, Qt::ShiftModifier, 1, 1, false},
                      KeyCase{"TeacherCtrlReturn", true, Qt::Key_Return, Qt::ControlModifier, 0, 2, false},
                      KeyCase{"StudentCtrlReturn", false, Qt::Key_Return, Qt::ControlModifier, 0, 1, false},
                      KeyCase{"TeacherCtrlV", true, Qt::Key_V, Qt::ControlModifier, 0, 1, true},
                      KeyCase{"StudentCtrlV", false, Qt::Key_V, Qt::ControlModifier, 0, 1, false},
                      KeyCase{"StudentShiftInsert", false, Qt::Key_Insert, Qt::ShiftModifier, 0, 1, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// For a teacher the blanks around the whole text go and the breaks between paragraphs stay as
// newlines. For a student a run of blanks and a paragraph boundary both become one space.
TEST_F(ChatInputViewTest, TeacherParagraphsKeepInnerBreaksStudentTextCollapses) {
    box->setIdentity(true);
    type(QStringLiteral("  one"));
    press(Qt::Key_Return, Qt::ControlModifier);
    type(QStringLiteral("two"));
    press(Qt::Key_Return, Qt::ControlModifier);
    type(QStringLiteral("three  "));
    QSignalSpy sent(box, &ChatInputView::inputSent);
    press(Qt::Key_Return);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("one\ntwo\nthree"));

    box->setIdentity(false);
    EXPECT_EQ(box->buildChatMessage(QStringLiteral("<p>  a   b </p><p>c</p>")), QStringLiteral("a b c"));
}

TEST_F(ChatInputViewTest, SendGapCountsWholeSeconds) {
    QSignalSpy sent(box, &ChatInputView::inputSent);
    QSignalSpy fast(box, &ChatInputView::inputFast);
    // Student: 5 seconds. The first send is never too fast.
    type(QStringLiteral("a"));
    press(Qt::Key_Return);
    // The gap is now 4 of the 5 seconds, so "b" is refused.
    now += 4;
    type(QStringLiteral("b"));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(fast.count(), 1);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("b"));  // the text stays
    // Five seconds after the accepted "a" but one second after the refused try. That the text now
    // goes out shows that a refused try does not restart the gap.
    now += 1;
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 2);
    // Teacher: 1 second; two sends 0.2 s apart across a second boundary are a second apart in whole seconds.
    box->setIdentity(true);
    // One second after the student's last send is enough for "c". "d" follows within the same
    // second, a gap of 0, and has to wait for the next step of the clock.
    now += 1;
    type(QStringLiteral("c"));
    press(Qt::Key_Return);
    type(QStringLiteral("d"));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 3);
    EXPECT_EQ(fast.count(), 2);
    now += 1;
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 4);
}

TEST_F(ChatInputViewTest, BlankTextSendsNothingButCountsForTheRate) {
    QSignalSpy sent(box, &ChatInputView::inputSent);
    QSignalSpy fast(box, &ChatInputView::inputFast);
    type(QStringLiteral("   "));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0);
    // The blanks are cleared away although nothing was emitted.
    EXPECT_TRUE(box->toPlainText().isEmpty());
    // The clock has not moved since the blank try, so "x" is refused as too fast: the blank try
    // took the time slot.
    type(QStringLiteral("x"));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(fast.count(), 1);
    // An empty box does nothing at all.
    box->clear();
    press(Qt::Key_Return);
    EXPECT_EQ(fast.count(), 1);
}

TEST_F(ChatInputViewTest, EmotionAloneIsAText) {
    QSignalSpy sent(box, &ChatInputView::inputSent);
    box->insertEmotion(5);
    box->insertEmotion(49);  // no such picture: nothing
    press(Qt::Key_Return);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QStringLiteral("[:5:]"));
}

TEST_F(ChatInputViewTest, LengthLimitCountsUtf8BytesAndEmotionTokens) {
    // Student: 60 bytes. 55 letters and an emotion token of 5 bytes fill it.
    type(QString(55, QLatin1Char('a')));
    // The picture is counted by its token, not as one character: 55 + 5 = 60 bytes.
    box->insertEmotion(5);
    EXPECT_EQ(box->buildChatMessage(box->toHtml()).toUtf8().size(), 60);
    // This would be byte 61, so the box takes it back and the message stays as it was.
    type(QStringLiteral("b"));
    EXPECT_EQ(box->buildChatMessage(box->toHtml()), QString(55, QLatin1Char('a')) + QStringLiteral("[:5:]"));
    // A paste far over the limit is cut back in one go.
    box->clear();
    type(QString(40, QChar(0x4E2D)));  // 120 bytes
    // Each of these characters takes 3 bytes in UTF-8, so 60 bytes leave 20 of the 40.
    EXPECT_EQ(box->toPlainText(), QString(20, QChar(0x4E2D)));
    // Teacher: 150 bytes.
    box->clear();
    box->setIdentity(true);
    type(QString(200, QLatin1Char('z')));
    EXPECT_EQ(box->toPlainText().size(), 150);
}

TEST_F(ChatInputViewTest, BuildKeepsEntitiesAndDropsForeignPictures) {
    box->setIdentity(true);
    // The non-breaking space comes out as U+00A0 and is not turned into an ordinary blank.
    EXPECT_EQ(box->buildChatMessage(QStringLiteral("<p>a&nbsp;&amp;&lt;b&gt;</p>")), QStringLiteral("a\u00A0&<b>"));
    // The break tag adds nothing to the message, even for a teacher: y and z end up side by side.
    EXPECT_EQ(box->buildChatMessage(QStringLiteral("<p>x<img src=\"http://host/p.png\">y<br>z</p>")),
              QStringLiteral("xyz"));
    EXPECT_EQ(box->buildChatMessage(QStringLiteral("<p><img src=\"emotion://7\"><img src=\"emotion://99\"></p>")),
              QStringLiteral("[:7:]"));
    // HTML that is no XML loses nothing either.
    EXPECT_EQ(box->buildChatMessage(QStringLiteral("<p>unclosed <b>bold")), QStringLiteral("unclosed bold"));
}

TEST_F(ChatInputViewTest, PasteGivesTextAndEmotionsOnly) {
    box->setIdentity(true);
    // True means that something was left to insert. The link keeps its text and loses its address,
    // and the two pasted paragraphs run together without a newline.
    EXPECT_TRUE(box->pasteHtmlMessage(
        QStringLiteral("<p>hi <a href=\"http://x\">link</a><img src=\"http://host/track.png\"></p>"
                       "<p><img src=\"emotion://12\">!</p>")));
    EXPECT_EQ(box->buildChatMessage(box->toHtml()), QStringLiteral("hi link[:12:]!"));
    // Looks at the document itself, since a picture left there would not show in the built
    // message.
    EXPECT_FALSE(box->document()->toHtml().contains(QStringLiteral("http://host")));
    // A remote picture alone gives nothing to paste.
    EXPECT_FALSE(box->pasteHtmlMessage(QStringLiteral("<p><img src=\"http://host/track.png\"></p>")));

    // Through the keys: the clipboard's HTML wins over its text.
    box->clear();
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<p>from <b>html</b><img src=\"emotion://3\"></p>"));
    data->setText(QStringLiteral("from text"));
    // The clipboard takes ownership of data here, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->buildChatMessage(box->toHtml()), QStringLiteral("from html[:3:]"));
}

TEST_F(ChatInputViewTest, SensitiveWordToastsAndKeepsTheText) {
    // The word list loads in the background. Without this wait the text could be checked before
    // there is a list to match it against.
    ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return box->sensityWordUtility()->isLoaded(); }));
    QSignalSpy sent(box, &ChatInputView::inputSent);
    type(QStringLiteral("加我微信"));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("加我微信"));
    EXPECT_TRUE(toasts().contains(QStringLiteral("含有敏感词，不允许发送")));
    // The refused text did not count as a send.
    box->clear();
    // The clock still stands at the refused try. Had that counted, the student's 5 second gap
    // would hold this text back.
    type(QStringLiteral("你好"));
    press(Qt::Key_Return);
    EXPECT_EQ(sent.count(), 1);
}

TEST_F(ChatInputViewTest, MuteEmptiesDisablesAndLabels) {
    type(QStringLiteral("draft"));
    box->setProhibit(true);
    EXPECT_FALSE(box->isEnabled());
    // The draft is thrown away by the mute, not set aside for later.
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_TRUE(box->placeholderText().isEmpty());
    // isHidden() tells whether the label itself was hidden. isVisible() would be false in either
    // case, because the window is never shown.
    EXPECT_FALSE(box->prohibitLabel()->isHidden());
    EXPECT_EQ(box->prohibitLabel()->text(), QStringLiteral("您已被禁言"));
    box->setProhibit(false);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("请输入聊天消息"));
    EXPECT_TRUE(box->prohibitLabel()->isHidden());
    EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(box->acceptDrops());
    EXPECT_EQ(box->size(), QSize(257, 46));
}

}  // namespace
