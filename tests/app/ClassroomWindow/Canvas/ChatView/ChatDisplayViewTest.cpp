/*
 * Feeds messages through insertMessage into a fresh ChatDisplayView and checks both places they
 * can land: the per-channel store read with groupMessages, and the visible QML list read back
 * through its model. The last argument of insertMessage decides whether the message gets a visible
 * row. The store is filled in group courses, while the visible list also works outside them. A
 * test that needs a course sets it up before it builds the view, and tests that read rows first
 * assert that the list was found.
 */
#include <QJSValue>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"

namespace {

using Lyn::ChatDisplayView;

class ChatDisplayViewTest : public ChatTest::ChatFixture {
protected:
    QObject* list(ChatDisplayView& view) const {
        return view.rootObject() ? view.rootObject()->findChild<QObject*>(ChatDisplayView::kListObjectName) : nullptr;
    }
    // An invalid variant also reads as 0 here, so a zero count means an empty list only once
    // list() is known to be non-null.
    int shownCount(ChatDisplayView& view) const { return view.qmlProperty(ChatDisplayView::kListObjectName, "count").toInt(); }
    // The visible entry at row as the QML model holds it.
    QVariant entry(ChatDisplayView& view, int row, const char* role) const {
        QObject* model = list(view) ? list(view)->property("model").value<QObject*>() : nullptr;
        if (!model) return {};
        QJSValue item;
        // The model's get is reached by name through the meta-object and hands back a script
        // object, from which the role is then read as a property.
        QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, item), Q_ARG(int, row));
        return item.property(QLatin1String(role)).toVariant();
    }
};

struct MarkupCase {
    const char* text;
    const char* markup;
};

TEST_F(ChatDisplayViewTest, MarkupEscapesEverythingButWholeEmotionTokens) {
    ChatDisplayView view;
    // A token turns into an image only when its number is 1 to 48 without a leading zero, so 0, 49
    // and 07 stay text. In the nested case the inner [:2:] is replaced and the outer marks remain
    // around it.
    const MarkupCase cases[] = {
        {"hi [:5:]", "hi <img src='../../../../../Emotion/5.png'>"},
        {"[:1:][:48:]", "<img src='../../../../../Emotion/1.png'><img src='../../../../../Emotion/48.png'>"},
        {"[:0:] [:49:] [:07:] [:x:]", "[:0:] [:49:] [:07:] [:x:]"},
        {"a\nb", "a<br>b"},
        {"<b>bold</b> & \"q\" 'x'", "&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot; &#39;x&#39;"},
        // A source forged around a token stays text: only the digits between the marks become a source.
        {"[:1.png' src='http://host/x:]", "[:1.png&#39; src=&#39;http://host/x:]"},
        {"[:1:] width=9999", "<img src='../../../../../Emotion/1.png'> width=9999"},
        {"<img src=http://host/a.png>", "&lt;img src=http://host/a.png&gt;"},
        {"[:[:2:]:]", "[:<img src='../../../../../Emotion/2.png'>:]"},
    };
    for (const MarkupCase& c : cases) {
        EXPECT_EQ(view.parseChatMessage(QString::fromUtf8(c.text)), QString::fromUtf8(c.markup)) << c.text;
    }
}

TEST_F(ChatDisplayViewTest, GroupCourseKeepsEachChannelAndDropsTheOldestPast500) {
    groupCourse(3, QStringLiteral("第一组"));
    ChatDisplayView view;
    // Texts "0" to "500" make 501 messages, one over the limit, so "0" drops out and "1" becomes
    // the oldest. They are stored although none is shown.
    for (int i = 0; i < 501; ++i) view.insertMessage(2, ChatDisplayView::PeerChatMessage, QString::number(i), 3, false);
    view.insertMessage(7, ChatDisplayView::PeerChatMessage, QStringLiteral("other"), 7, false);
    const auto kept = view.groupMessages(3);
    ASSERT_EQ(kept.size(), 500);
    EXPECT_EQ(kept.first().text, QStringLiteral("1"));
    EXPECT_EQ(kept.last().text, QStringLiteral("500"));
    ASSERT_EQ(view.groupMessages(7).size(), 1);
    EXPECT_EQ(view.groupMessages(7).first().uid, 7);
}

TEST_F(ChatDisplayViewTest, OutsideGroupCoursesNothingIsStored) {
    course(0, 6);
    ChatDisplayView view;
    view.insertMessage(2, ChatDisplayView::PeerChatMessage, QStringLiteral("x"), 0, true);
    // The message was shown, yet the store stays empty: keeping history per channel depends on the
    // course, not on visibility.
    EXPECT_TRUE(view.groupMessages(0).isEmpty());
}

TEST_F(ChatDisplayViewTest, ShownEntriesCarryNameBadgeAndMarkup) {
    course(0, 6);
    ChatDisplayView view;
    ASSERT_NE(list(view), nullptr) << "the QML list did not load";
    view.insertMessage(1, ChatDisplayView::MyChatMessage, QStringLiteral("好 [:3:]"), 0, true);
    view.insertMessage(5, ChatDisplayView::PeerChatMessage, QStringLiteral("<i>"), 0, true);
    view.insertMessage(-1, ChatDisplayView::SystemChatMessage, QStringLiteral("全体成员已禁言"), 0, true);
    view.insertMessage(2, ChatDisplayView::PeerChatMessage, QStringLiteral("hidden"), 0, false);
    // Four messages went in, but the last was inserted as not shown, so it takes no row.
    ASSERT_EQ(shownCount(view), 3);
    EXPECT_EQ(entry(view, 0, "name").toString(), QStringLiteral("王老师"));
    EXPECT_EQ(entry(view, 0, "identity").toInt(), ChatDisplayView::TeacherIdentity);
    EXPECT_EQ(entry(view, 0, "message").toString(), QStringLiteral("好 <img src='../../../../../Emotion/3.png'>"));
    EXPECT_EQ(entry(view, 1, "identity").toInt(), ChatDisplayView::AssistantIdentity);
    EXPECT_EQ(entry(view, 1, "message").toString(), QStringLiteral("&lt;i&gt;"));
    EXPECT_EQ(entry(view, 2, "name").toString(), QString());
    EXPECT_EQ(entry(view, 2, "type").toInt(), ChatDisplayView::SystemChatMessage);
}

TEST_F(ChatDisplayViewTest, VisibleListKeepsAtMost500InEveryCourse) {
    course(0, 6);
    ChatDisplayView view;
    ASSERT_NE(list(view), nullptr);
    for (int i = 0; i < 501; ++i) view.insertMessage(2, ChatDisplayView::PeerChatMessage, QString::number(i), 0, true);
    EXPECT_EQ(shownCount(view), 500);
    EXPECT_EQ(entry(view, 0, "message").toString(), QStringLiteral("1"));
}

TEST_F(ChatDisplayViewTest, SwitchingChannelsLooksNamesUpAgain) {
    groupCourse(3, QStringLiteral("第一组"));
    ChatDisplayView view;
    ASSERT_NE(list(view), nullptr);
    view.insertMessage(2, ChatDisplayView::PeerChatMessage, QStringLiteral("a"), 3, false);
    view.insertMessage(7, ChatDisplayView::PeerChatMessage, QStringLiteral("b"), 7, true);
    ASSERT_EQ(shownCount(view), 1);
    // Member 2 leaves; its message shows under its uid when the channel is shown.
    fake->setRemoteUsers({{7, ChatTest::named(7, 6, "小红", 7)}});
    // Showing a channel replaces the rows instead of adding to them: "b" goes, the stored "a"
    // comes, and the count stays 1. The name is looked up at this moment, which is why the sender
    // who has left appears by uid and with the student badge.
    view.showGrpMessages(3);
    ASSERT_EQ(shownCount(view), 1);
    EXPECT_EQ(entry(view, 0, "name").toString(), QStringLiteral("UID:2"));
    EXPECT_EQ(entry(view, 0, "identity").toInt(), ChatDisplayView::StudentIdentity);
    view.showGrpMessages(9);
    EXPECT_EQ(shownCount(view), 0);
}

}  // namespace
