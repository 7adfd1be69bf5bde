#pragma once
// Class members on classroom drivers against the loopback service, room and video-channel servers (the
// demo courses), with the synthetic camera and a private PulseAudio; the display tests' base.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "CourseService.h"
#include "DriverClient.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "TestPaths.h"
#include "VchServer.h"

namespace ClassroomTest {

using SkyvaneServers::CourseService;

// The first stroke of uid on the shown board, [x, y, w, h] in the standard space; empty when none.
inline QJsonArray strokeOf(const QJsonObject& state, unsigned uid) {
    for (const auto& s : state.value(QStringLiteral("board")).toObject().value(QStringLiteral("strokes")).toArray()) {
        if (static_cast<unsigned>(s.toObject().value(QStringLiteral("uid")).toDouble()) == uid) {
            return s.toObject().value(QStringLiteral("rect")).toArray();
        }
    }
    return {};
}
// Within a tenth of a percent of the standard width: rounding at each end's window size.
inline bool samePlace(const QJsonArray& a, const QJsonArray& b) {
    if (a.size() != 4 || b.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i].toDouble() - b[i].toDouble()) > 20) return false;
    }
    return true;
}

class ClassroomNetTest : public SkyvaneNetTest::AccountNetTest {
protected:
    // The member-state bit of a member's chat.
    static constexpr unsigned kChatBit = 4;

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server";
        // The members' class windows go on the test program's own X server (its main), never over other
        // display tests' windows.
        AccountNetTest::SetUp();
        qputenv("SKYVANE_CAMERA", "synthetic");
        QString error;
        ASSERT_TRUE(pulse.start(&error)) << error.toStdString();
        ASSERT_TRUE(room.start());
        ASSERT_TRUE(vch.start());
        courses = std::make_unique<CourseService>(*accounts);
        courses->setCourses(CourseService::demoCourses(QDateTime::currentSecsSinceEpoch()));
        courses->install(service());
        courses->setRoomServer(QStringLiteral("127.0.0.1"), room.port());
        courses->setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
        courses->setTokenIssuer([this](quint32 roomId, quint32 uid, qint32 identity) {
            return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
        });
    }
    void TearDown() override {
        if (courses) {
            service().clearHandlers();
            courses.reset();
            AccountNetTest::TearDown();
        }
    }

    std::unique_ptr<DriverClient> join(const std::string& phone) {
        auto d = std::make_unique<DriverClient>();
        EXPECT_TRUE(d->ok());
        EXPECT_TRUE(d->enter(phone, "skyvane123", CourseService::kDemoLectureId)) << phone << "\n" << d->transcript();
        return d;
    }
    // Proves by order that what `from` (of uid fromUid) sent so far has reached each of `to`: a control
    // message of no kind goes to everybody (the windows drop it, each driver reports "ctrl <uid> none"),
    // and the room passes a member's messages on in the order they came. A check that something `from`
    // sent did nothing follows it.
    static void passedOn(DriverClient& from, unsigned fromUid, std::initializer_list<DriverClient*> to) {
        std::vector<size_t> marks;
        for (DriverClient* d : to) marks.push_back(d->mark());
        EXPECT_EQ(from.ask(R"(forge 0 {"ver":1,"to_uid":0,"data":{}})"), "OK forge 0");
        size_t i = 0;
        for (DriverClient* d : to) EXPECT_GE(d->find("ctrl " + std::to_string(fromUid) + " none", marks[i++]), 0);
    }
    // Proves by order that what the room sent `d` (a teacher) so far has arrived: `d` flips a present
    // member's chat bit, which the room announces to everybody, `d` included, after all it sent `d` before.
    static void roomRoundTrip(DriverClient& d, unsigned uid) {
        const auto chatBit = [uid](const QJsonObject& state) {
            for (const auto& m : state.value(QStringLiteral("members")).toArray()) {
                const QJsonObject o = m.toObject();
                if (static_cast<unsigned>(o.value(QStringLiteral("uid")).toDouble()) == uid) {
                    return (static_cast<unsigned>(o.value(QStringLiteral("bits")).toDouble()) & kChatBit) != 0;
                }
            }
            return false;
        };
        const bool was = chatBit(d.state());
        EXPECT_EQ(d.ask("ctl " + std::to_string(uid) + (was ? " 0 " : " 1 ") + std::to_string(kChatBit)), "OK ctl 0");
        EXPECT_TRUE(d.waitState([&](const QJsonObject& s) { return chatBit(s) != was; })) << "chat bit of " << uid;
    }
    // The room of the launched course ("launched <room> <course id>").
    static uint32_t roomOf(DriverClient& d) {
        for (const auto& line : d.process().lines()) {
            if (line.rfind("launched ", 0) == 0) return static_cast<uint32_t>(std::stoul(line.substr(9)));
        }
        return 0;
    }
    static void screenshot(DriverClient& d, const QString& name) {
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_EQ(d.ask("screenshot " + (dir + QLatin1Char('/') + name).toStdString()), "OK screenshot 0");
    }

    // The servers drop a member only when it leaves or is told to go, never for its silence: a driver
    // that got no time for a while on a loaded machine would otherwise come back as a new member without
    // the bits it was given. No case here silences a member.
    static constexpr uint32_t kSilenceLimitUs = 10u * SkyvaneTest::kWaitMs * 1000u;
    static room_test::RoomServer::Config roomConfig() {
        room_test::RoomServer::Config config;
        config.client_timeout_us = kSilenceLimitUs;
        return config;
    }
    static vch_test::VchServer::Config vchConfig() {
        vch_test::VchServer::Config config;
        config.client_timeout_us = kSilenceLimitUs;
        return config;
    }

    SkyvaneTest::PulseAudioSink pulse;
    room_test::RoomServer room{roomConfig()};
    vch_test::VchServer vch{vchConfig()};
    std::unique_ptr<CourseService> courses;
};

}  // namespace ClassroomTest
