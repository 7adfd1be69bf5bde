#pragma once
// Class members on classroom drivers with the loopback class-tool service beside the course service: the
// class tools' runs (gadgets, praise, hand-up list, ranking).
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ClassToolService.h"
#include "ClassroomNetTest.h"

namespace ClassroomTest {

inline unsigned uidOf(const QJsonValue& v) { return static_cast<unsigned>(v.toObject().value(QStringLiteral("uid")).toDouble()); }
inline QJsonObject entryOf(const QJsonArray& list, unsigned uid) {
    for (const auto& e : list) {
        if (uidOf(e) == uid) return e.toObject();
    }
    return {};
}
inline QJsonObject tileOf(const QJsonObject& state, unsigned uid) {
    return entryOf(state.value(QStringLiteral("tiles")).toArray(), uid);
}
inline bool hasChat(const QJsonObject& state, unsigned uid, const QString& text) {
    for (const auto& m : state.value(QStringLiteral("chat")).toArray()) {
        if (uidOf(m) == uid && m.toObject().value(QStringLiteral("text")).toString().contains(text)) return true;
    }
    return false;
}


class ClassToolsNetTest : public ClassroomNetTest {
protected:
    void SetUp() override {
        ClassroomNetTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tools = std::make_unique<SkyvaneServers::ClassToolService>(*accounts, *courses);
        tools->install(service());
    }
    void TearDown() override {
        if (courses) service().clearHandlers();
        tools.reset();
        ClassroomNetTest::TearDown();
    }

    // Repeats the command until it answers `answer` (a class tool opens once the class-tool state of the
    // join arrived); false when it never does within the budget.
    static bool askUntil(DriverClient& d, const std::string& command, const std::string& answer) {
        const auto until = std::chrono::steady_clock::now() + DriverClient::kBudget;
        while (std::chrono::steady_clock::now() < until) {
            if (d.ask(command) == answer) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << command << " never answered " << answer << "\n" << d.transcript();
        return false;
    }
    // Until the member's gadgets took the class-tool state of the join (a gadget opened before opens
    // nothing there).
    static bool waitGadgetsReady(DriverClient& d) {
        return d.waitState([](const QJsonObject& s) { return s.value(QStringLiteral("gadgetsReady")).toBool(); });
    }
    // A chat line from the student after forged messages: once it arrived, the room carried them too.
    static void chatAfter(DriverClient& from, DriverClient& to, unsigned fromUid, const std::string& text) {
        EXPECT_EQ(from.ask("send " + text), "OK send 1");
        EXPECT_TRUE(to.waitState([&](const QJsonObject& s) { return hasChat(s, fromUid, QString::fromStdString(text)); }));
    }

    std::unique_ptr<SkyvaneServers::ClassToolService> tools;
};

}  // namespace ClassroomTest
