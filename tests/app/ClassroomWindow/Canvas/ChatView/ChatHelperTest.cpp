/*
 * Checks the helpers that read uids, names, badges and groups from the room and the one that sends
 * a chat message, using the fixture's fake room and its record of calls. Sending cuts the text to
 * 255 UTF-8 bytes, and the cut is also tested on its own through utf8Prefix, which needs no room.
 */
#include <gtest/gtest.h>

#include "ChatTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/Helper.h"

namespace {

namespace Helper = Lyn::Helper;

class ChatHelperTest : public ChatTest::ChatFixture {};

TEST_F(ChatHelperTest, NamesAndBadgesComeFromTheRoom) {
    EXPECT_EQ(Helper::getUserId(), 1u);
    EXPECT_EQ(Helper::getUserName(1), QStringLiteral("王老师"));
    EXPECT_EQ(Helper::getUserName(2), QStringLiteral("小 明"));
    EXPECT_EQ(Helper::getUserName(99), QStringLiteral("UID:99"));
    // A negative uid gives an empty name, while an unknown positive one gives a name made from the
    // uid. Both get identity 1, the same as member 2.
    EXPECT_EQ(Helper::getUserName(-1), QString());
    EXPECT_EQ(Helper::getUserIdentity(1), 2);
    EXPECT_EQ(Helper::getUserIdentity(2), 1);
    EXPECT_EQ(Helper::getUserIdentity(5), 3);
    EXPECT_EQ(Helper::getUserIdentity(99), 1);
    EXPECT_EQ(Helper::getUserIdentity(-1), 1);
    const auto groups = Helper::GetGroupMap();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(3), "第一组");
}

TEST_F(ChatHelperTest, NoLocalMemberIsUidZero) {
    fake->setLocalUser(std::nullopt);
    EXPECT_EQ(Helper::getUserId(), 0u);
}

TEST_F(ChatHelperTest, SendsOneChatEventToTheWholeRoomInTheChannel) {
    ASSERT_TRUE(Helper::sendChatMessage(QStringLiteral("hi [:5:]\n第二行"), 7));
    const auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    const auto call = fake->callsNamed("send_chat_message").at(0);
    EXPECT_EQ(call.args.at(0), 0);  // the whole room
    EXPECT_EQ(call.args.at(1), 0);  // priority
    EXPECT_EQ(sent[0].group, 7);
    EXPECT_EQ(sent[0].json.value("type").toInt(), 1);
    EXPECT_EQ(sent[0].json.value("ver").toInt(), 1);
    EXPECT_EQ(sent[0].json.value("data").toObject().value("uid").toInt(), 1);
    // The emotion token and the line break travel unchanged; turning them into markup is left to
    // the display.
    EXPECT_EQ(sent[0].json.value("data").toObject().value("msg").toString(), QStringLiteral("hi [:5:]\n第二行"));
}

TEST_F(ChatHelperTest, RefusedSendIsFalse) {
    fake->setResult("send_chat_message", -1);
    EXPECT_FALSE(Helper::sendChatMessage(QStringLiteral("x"), 0));
}

TEST_F(ChatHelperTest, LongTextIsCutAtACharacterBoundaryWithin255Bytes) {
    // 100 CJK characters are 300 bytes; 85 of them (255 bytes) fit exactly.
    const QString cjk = QString(100, QChar(0x4E2D));
    // A text that is too long is shortened and still sent, so the result is true.
    ASSERT_TRUE(Helper::sendChatMessage(cjk, 0));
    const QString msg = sentChats().at(0).json.value("data").toObject().value("msg").toString();
    EXPECT_EQ(msg, QString(85, QChar(0x4E2D)));
    // One ASCII byte first: 254 bytes of room are left, and the 85th character would tear.
    fake->clearCalls();
    ASSERT_TRUE(Helper::sendChatMessage(QStringLiteral("a") + cjk, 0));
    const QString cut = sentChats().at(0).json.value("data").toObject().value("msg").toString();
    // 254 bytes hold 84 characters of 3 bytes (252) with 2 left over, so the message ends at 253
    // bytes.
    EXPECT_EQ(cut, QStringLiteral("a") + QString(84, QChar(0x4E2D)));
    EXPECT_FALSE(cut.contains(QChar(QChar::ReplacementCharacter)));
}

TEST(ChatHelperCutTest, Utf8PrefixTable) {
    struct Case {
        QString text;
        int max;
        int bytes;
    };
    // The limit counts UTF-8 bytes, not QChars. "ab" leaves 253 bytes, room for 84 characters,
    // giving 2 + 252 = 254. An emoji takes 4 bytes, so a limit of 7 keeps one.
    const Case cases[] = {
        {QString(255, QLatin1Char('a')), 255, 255},
        {QString(300, QLatin1Char('a')), 255, 255},
        {QString(100, QChar(0x4E2D)), 255, 255},
        {QStringLiteral("ab") + QString(100, QChar(0x4E2D)), 255, 254},
        {QStringLiteral("\U0001F600\U0001F600"), 7, 4},
        {QString(), 255, 0},
    };
    for (const Case& c : cases) {
        const QByteArray cut = Lyn::Helper::utf8Prefix(c.text, c.max);
        EXPECT_EQ(cut.size(), c.bytes) << c.text.left(8).toStdString();
        // A character cut in the middle would decode to the replacement character.
        EXPECT_FALSE(QString::fromUtf8(cut).contains(QChar(QChar::ReplacementCharacter)));
    }
}

}  // namespace
