#pragma once

// The chat over the session bridge and the recording fake facade: a local member, a few remote members
// and the course's groups, the string table loaded.
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <string>

#include "Base/Locale.h"
#include "Common/ClassroomQmlTypes.h"
#include "RoomModelTestSupport.h"

namespace ChatTest {

inline Parlo::UserInfo named(uint32_t uid, uint32_t identity, const std::string& nick, uint32_t group = 0) {
    Parlo::UserInfo info = RoomModelTest::member(uid, identity, group);
    info.nick_name = nick;
    return info;
}

class ChatFixture : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        // What the application object does at start: the chat's QML imports "Classroom" 1.0.
        static const bool registered = [] {
            Lyn::registerClassroomQmlTypes();
            return true;
        }();
        (void)registered;
        fake->setLocalUser(named(1, 9, "王老师"));
        fake->setRemoteUsers({{2, named(2, 6, "  小 明  ", 3)}, {5, named(5, 12, "助教 李")}, {7, named(7, 6, "小红", 7)}});
        fake->setGroups({{3, "第一组"}, {7, "第二组"}});
        fake->setResult("send_chat_message", 0);
    }
    void TearDown() override {
        fake->setRemoteUsers({});
        fake->setGroups({});
        RoomModelFixture::TearDown();
    }
    // A group course whose local member sits in group (name) as the course record says.
    void groupCourse(int group, const QString& name) {
        PCourseManager::getInstance()->setCurrentCourseId(QStringLiteral("c1"));
        PCourseManager::getInstance()->updateCurrentCourse(QJsonObject{
            {"course_id", "c1"}, {"have_group_flag", 1}, {"my_group_id", group}, {"my_group_name", name}});
    }
    // The chat events sent, as their JSON objects, with the channel each went to.
    struct SentChat {
        QJsonObject json;
        int64_t group;
        int64_t length;
    };
    std::vector<SentChat> sentChats() const {
        std::vector<SentChat> out;
        for (const auto& call : fake->callsNamed("send_chat_message")) {
            out.push_back({QJsonDocument::fromJson(QByteArray::fromStdString(call.data)).object(), call.args.at(3),
                           call.args.at(2)});
        }
        return out;
    }
};

}  // namespace ChatTest
