// The class chat in two class windows (two classroom drivers) of the demo lecture through the loopback
// servers: all-mute reaches both panels, a sensitive word stays on the sender's side, and a modified
// client can neither take another member's name nor speak while muted.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <string>

#include "ClassroomNetTest.h"

using ClassroomTest::DriverClient;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

constexpr unsigned kA = AccountService::kDemoTeacherUid;
constexpr unsigned kB = AccountService::kDemoStudentUid1;
constexpr unsigned kC = AccountService::kDemoStudentUid2;
const std::string sA = std::to_string(kA);
const std::string sB = std::to_string(kB);

// Whether the shown list has a line containing text, from uid (any uid when uid is 0).
bool shows(const QJsonObject& state, const QString& text, unsigned uid = 0) {
    for (const auto& m : state.value(QStringLiteral("chat")).toArray()) {
        const QJsonObject o = m.toObject();
        if ((uid == 0 || static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid) &&
            o.value(QStringLiteral("text")).toString().contains(text))
            return true;
    }
    return false;
}
QJsonObject panel(const QJsonObject& state) { return state.value(QStringLiteral("chatPanel")).toObject(); }
// Whether uid is among the members the state lists.
bool present(const QJsonObject& state, unsigned uid) {
    for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
        if (static_cast<unsigned>(m.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return true;
    }
    return false;
}

using ClassroomChatTest = ClassroomTest::ClassroomNetTest;

TEST_F(ClassroomChatTest, MuteSensitiveWordsAndForgedSenders) {
    auto a = join("13800000001");
    auto b = join("13800000002");
    ASSERT_TRUE(a->ok() && b->ok());

    // A line on the everybody channel reaches the teacher, the emotion token as a picture.
    EXPECT_EQ(b->ask("send hi [:5:]"), "OK send 1");
    ASSERT_TRUE(a->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("hi "), kB); }));
    EXPECT_TRUE(shows(a->state(), QStringLiteral("<img"), kB));
    EXPECT_FALSE(shows(a->state(), QStringLiteral("[:5:]"), kB));

    // A line claiming the teacher's uid shows under the member who sent it.
    EXPECT_EQ(b->ask("chatforge " + sA + " 0 forged-line"), "OK chatforge 0");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("forged-line"), kB); }));
    EXPECT_FALSE(shows(a->state(), QStringLiteral("forged-line"), kA));

    // A sensitive word: a toast on the sender, nothing sent (once the input has its list of them).
    // A student may send once in five whole seconds: the input's clock steps past them.
    EXPECT_TRUE(
        b->waitState([](const QJsonObject& s) { return panel(s).value(QStringLiteral("wordsLoaded")).toBool(); }));
    EXPECT_EQ(b->ask("chatclock 6"), "OK chatclock 6");
    EXPECT_EQ(b->ask("toasthold 1"), "OK toasthold 1");
    EXPECT_EQ(b->ask("send 加微信"), "OK send 0");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return panel(s).value(QStringLiteral("toasts")).toArray().contains(QStringLiteral("含有敏感词，不允许发送"));
    }));
    EXPECT_EQ(b->ask("toasthold 0"), "OK toasthold 0");

    // All-mute: the student's input is forbidden, both panels say so; the muted student's forged line
    // shows nowhere.
    EXPECT_EQ(a->ask("chatmute"), "OK chatmute 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return panel(s).value(QStringLiteral("muted")).toBool() &&
               panel(s).value(QStringLiteral("label")).toString() == QStringLiteral("您已被禁言") &&
               shows(s, QStringLiteral("全体成员已禁言"));
    }));
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("全体成员已禁言")); }));
    EXPECT_EQ(b->ask("chatforge " + sB + " 0 muted-line"), "OK chatforge 0");
    passedOn(*b, kB, {a.get()});
    EXPECT_FALSE(shows(a->state(), QStringLiteral("muted-line")));
    EXPECT_FALSE(shows(a->state(), QStringLiteral("加微信"))) << "the refused line never left the student";

    // Unmute restores the input.
    EXPECT_EQ(a->ask("chatmute"), "OK chatmute 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) {
        return !panel(s).value(QStringLiteral("muted")).toBool() && shows(s, QStringLiteral("全体成员可发言"));
    }));
    EXPECT_EQ(b->ask("chatclock 6"), "OK chatclock 12");
    EXPECT_EQ(b->ask("send again"), "OK send 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("again"), kB); }));

    // The relax trigger: the teacher's "轻松一下" goes out as a line, the teacher's panel hides and the class
    // window opens its relax game there; the student only reads the line.
    EXPECT_EQ(a->ask("send 轻松一下"), "OK send 1");
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return panel(s).value(QStringLiteral("relax")).toBool() && !panel(s).value(QStringLiteral("visible")).toBool();
    }));
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("轻松一下"), kA); }));
    EXPECT_FALSE(panel(b->state()).value(QStringLiteral("relax")).toBool());
    EXPECT_EQ(a->quit(), 0);
    EXPECT_EQ(b->quit(), 0);
}

// The group class: each student writes into the channel of its own group; the teacher reads a group's
// lines on that group's channel, which the channel list fills from the members in the room.
TEST_F(ClassroomChatTest, AStudentsGroupLineShowsOnTheTeachersChannelOfThatGroup) {
    const auto enterGroupClass = [](const std::string& phone) {
        auto d = std::make_unique<DriverClient>();
        EXPECT_TRUE(d->enter(phone, "skyvane123", CourseService::kDemoGroupClassId)) << phone << "\n" << d->transcript();
        return d;
    };
    auto a = enterGroupClass("13800000001");
    auto b = enterGroupClass("13800000002");
    auto c = enterGroupClass("13800000003");
    ASSERT_TRUE(a->ok() && b->ok() && c->ok());
    const auto groups = [](const QJsonObject& s) { return panel(s).value(QStringLiteral("groups")).toArray(); };

    // A student sees everybody's channel and its own group's (红队 is 1, 蓝队 is 2).
    EXPECT_EQ(groups(b->state()), (QJsonArray{0, 1}));
    EXPECT_EQ(groups(c->state()), (QJsonArray{0, 2}));
    EXPECT_EQ(b->ask("chatgroup 1"), "OK chatgroup 1");
    EXPECT_EQ(b->ask("send hi [:5:]"), "OK send 1");
    EXPECT_TRUE(b->waitState([](const QJsonObject& s) { return shows(s, QStringLiteral("hi "), kB); }));

    // The teacher's list learns the groups of the members in the room (once the teacher has them: the
    // list is filled as it opens).
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) { return present(s, kB) && present(s, kC); }));
    EXPECT_EQ(a->ask("chatgroup 1"), "OK chatgroup 1");
    EXPECT_EQ(groups(a->state()), (QJsonArray{0, 1, 2}));
    EXPECT_TRUE(a->waitState([](const QJsonObject& s) {
        return shows(s, QStringLiteral("hi "), kB) && shows(s, QStringLiteral("<img"), kB);
    }));
    EXPECT_EQ(a->ask("chatgroup 2"), "OK chatgroup 2");
    EXPECT_FALSE(shows(a->state(), QStringLiteral("hi "), kB)) << "not on the other group's channel";
    EXPECT_EQ(a->ask("chatgroup 0"), "OK chatgroup 0");
    EXPECT_FALSE(shows(a->state(), QStringLiteral("hi "), kB)) << "not on everybody's channel";
    passedOn(*b, kB, {c.get()});
    EXPECT_FALSE(shows(c->state(), QStringLiteral("hi "), kB)) << "the other group never sees it";
    EXPECT_EQ(a->quit(), 0);
    EXPECT_EQ(b->quit(), 0);
    EXPECT_EQ(c->quit(), 0);
}

}  // namespace
