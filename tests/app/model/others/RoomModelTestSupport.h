#pragma once

// The room model over the session bridge and the recording fake facade, in one process: members join
// through the bridge's own signals, and what the bridge asks of the room comes back as the room's state
// reports (echo), the way a room that accepts every request would answer.
#include <QCoreApplication>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

namespace RoomModelTest {

inline Parlo::UserInfo member(uint32_t uid, uint32_t identity, uint32_t group = 0, uint32_t bits = 0) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.group_id = group;
    info.state_bits = bits;
    info.nick_name = "n" + std::to_string(uid);
    return info;
}

class RoomModelFixture : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":1,"token":"t"})"));
        static bool bridgeReady = [] {
            SkyvaneTest::FakeZoneFrame::resetFactory();
            return Lyn::ZoneFrameWrapper::GetInstance()->Init(QStringLiteral("/tmp/room-model-pen-logs"));
        }();
        ASSERT_TRUE(bridgeReady);
        bridge = Lyn::ZoneFrameWrapper::GetInstance();
        fake = SkyvaneTest::FakeZoneFrame::current();
        ASSERT_NE(fake, nullptr);
        users = PUserManager::getInstance();
        stage = PStageManager::getInstance();
        users->init();
        stage->init();
        PCourseManager::getInstance()->uninitialize();
        users->uninitialize();
        stage->setTimeScale(1.0);
        stage->setSeedSource({});
        fake->setResult("set_ctrl", 0);
        fake->setResult("send_ctrl_message", 0);
        fake->clearCalls();
        m_echoed = 0;
        m_refused.clear();
    }
    void TearDown() override {
        users->uninitialize();
        PCourseManager::getInstance()->uninitialize();
        // The usage events of the room requests are answered before the next test (or the exit).
        SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        QCoreApplication::processEvents();
        NetTest::TearDown();
    }

    // have_group_flag and stage_count of the current course.
    void course(int haveGroup, int stageCount, const QString& id = QStringLiteral("c1")) {
        PCourseManager::getInstance()->setCurrentCourseId(id);
        PCourseManager::getInstance()->updateCurrentCourse(
            QJsonObject{{"course_id", id},
                        {"have_group_flag", haveGroup},
                        {"course_conf", QJsonObject{{"stage_count", stageCount}}}});
    }
    void joinLocal(const Parlo::UserInfo& info) { emit bridge->signal_on_local_user_add(info); }
    void join(const Parlo::UserInfo& info) { emit bridge->signal_on_remote_user_add(info); }
    void leave(uint32_t uid) { emit bridge->signal_on_del_user(member(uid, 0)); }

    // The room's answer to every state request sent since the last echo.
    void echo() {
        const auto calls = fake->callsNamed("set_ctrl");
        for (size_t i = m_echoed; i < calls.size(); ++i) {
            if (m_refused.count(i) != 0) continue;
            const auto& args = calls[i].args;
            const int kind = static_cast<int>(args.at(0));
            if (kind != 3 && kind != 4) continue;
            const uint uid = static_cast<uint>(args.at(1));
            const uint bits = static_cast<uint>(args.at(2));
            const bool set = kind == 3;
            for (uint bit = 1; bit <= 128; bit <<= 1) {
                if (!(bits & bit)) continue;
                switch (bit) {
                    case Parlo::UserStateMic: emit bridge->signal_on_user_mic_state_change(uid, set); break;
                    case Parlo::UserStateStage: emit bridge->signal_on_user_stage_state_change(uid, set); break;
                    case Parlo::UserStateChat: emit bridge->signal_on_user_chat_state_change(uid, set); break;
                    case Parlo::UserStateKick: emit bridge->signal_on_user_kick_state_change(uid, set); break;
                    case Parlo::UserStateAuth: emit bridge->signal_on_user_auth_state_change(uid, set); break;
                    case Parlo::UserStateHead: emit bridge->signal_on_user_head_state_change(uid, set); break;
                    case Parlo::UserStatePen: emit bridge->signal_on_user_pen_state_change(uid, set); break;
                    default: emit bridge->signal_on_user_group_state_changed(uid, set); break;
                }
            }
        }
        m_echoed = calls.size();
    }
    // The set_ctrl requests as (kind, uid, bits).
    QList<QList<qint64>> ctrlCalls() const {
        QList<QList<qint64>> out;
        for (const auto& call : fake->callsNamed("set_ctrl")) {
            out << QList<qint64>{call.args.at(0), call.args.at(1), call.args.at(2)};
        }
        return out;
    }
    // The next state request is refused by the session (the facade answers -1): the room never hears of it.
    void refuseNextCtrl() {
        fake->setNextResults("set_ctrl", {-1});
        m_refused.insert(fake->callsNamed("set_ctrl").size());
    }
    void clearCalls() {
        fake->clearCalls();
        m_echoed = 0;
        m_refused.clear();
    }
    // The uids of the students whose stage bit is set, in list order.
    QList<uint> onStage() const {
        QList<uint> uids;
        for (const auto& user : users->getAllUsers()) {
            if (user->IsStudent() && user->IsOnStage()) uids << user->getInfo().uid;
        }
        return uids;
    }
    QList<uint> rotatedUids() const {
        QList<uint> uids;
        for (const auto& user : stage->getRotatedUserList()) uids << user->getInfo().uid;
        return uids;
    }

    Lyn::ZoneFrameWrapper* bridge = nullptr;
    SkyvaneTest::FakeZoneFrame* fake = nullptr;
    PUserManager* users = nullptr;
    PStageManager* stage = nullptr;

private:
    size_t m_echoed = 0;
    // Indexes of the set_ctrl calls the facade refused.
    std::set<size_t> m_refused;
};

}  // namespace RoomModelTest
