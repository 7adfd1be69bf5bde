// Two classroom clients through the loopback room server, both over the real libParlo and one private
// PulseAudio daemon with three null sinks: client A (this process) picks its microphone in the device
// pop-up; client B (the session bridge driver) plays A's audio on the default sink, whose monitor the
// test records. The tone plays into the second sink only, so B hears it only while A's microphone is
// that sink's monitor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/Device/MicSelectionWidget.h"
#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "DriverProcess.h"
#include "PulseAudioSink.h"
#include "RoomServer.h"
#include "SinkRecording.h"
#include "TestWait.h"
#include "TestPaths.h"
#include "UiTestSupport.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 4646;
constexpr uint32_t kA = 1001, kB = 2002;
constexpr std::chrono::milliseconds kBudget{SkyvaneTest::kWaitMs};

QString testSound() { return SkyvaneTest::sourceDir() + QStringLiteral("/parlo/Assets/Sound/Test.wav"); }

bool loadSink(const SkyvaneTest::PulseAudioSink& sink, const QString& name, const QString& description) {
    QProcess pactl;
    pactl.setProcessEnvironment(sink.environment());
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + name,
                                          QStringLiteral("sink_properties=device.description=") + description});
    return SkyvaneTest::waitForProcessEnd(pactl) && pactl.exitCode() == 0;
}

std::string connParam(uint16_t port, const std::string& token) {
    const std::string json = R"({"audio_server_ip":"127.0.0.1","audio_server_port":)" + std::to_string(port) +
                             R"(,"video_server_ip":"127.0.0.1","video_server_port":9,"token":")" +
                             QByteArray::fromStdString(token).toBase64().toStdString() + R"(","stage_count":6})";
    return QByteArray::fromStdString(json).toBase64().toStdString();
}

TEST(DeviceRoomAudioTest, TheOtherClientHearsTheSourcePickedInThePopup) {
    UiTest::setUpProgramSkin();
    SkyvaneTest::PulseAudioSink sink;
    QString error;
    if (!sink.start(&error)) GTEST_SKIP() << error.toStdString();
    ASSERT_TRUE(loadSink(sink, QStringLiteral("skyvane_second"), QStringLiteral("SecondSink")));
    ASSERT_TRUE(loadSink(sink, QStringLiteral("skyvane_third"), QStringLiteral("ThirdSink")));
    room_test::RoomServer room;
    ASSERT_TRUE(room.start());

    // Client A: this process.
    QTemporaryDir dir;
    Lyn::GlobalConfig::GetInstance().SetSelectMic(QString());
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    ASSERT_TRUE(bridge->Init(dir.path()));
    Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
    ASSERT_NE(frame, nullptr);
    Parlo::ConnectRoomInfo info;
    info.uid = kA;
    info.room_id = kRoom;
    info.nick_name = "A";
    info.conn_param = connParam(room.port(), room.issueToken(kRoom, kA, 9));
    info.course_id = "course-46";
    info.connect_flag = 1;
    ASSERT_EQ(frame->enter_room(info), 0);
    Parlo::UserInfo local;
    QTRY_VERIFY_WITH_TIMEOUT(frame->get_local_user_info(local) == 0, SkyvaneTest::kWaitMs);

    // Client B, playing A's audio on the default sink ("Null Output").
    room_test::DriverProcess b(SESSION_BRIDGE_DRIVER);
    ASSERT_TRUE(b.ok());
    ASSERT_GE(b.waitPrefix("READY", kBudget), 0);
    b.send("init " + dir.path().toStdString() + "/b");
    ASSERT_GE(b.waitPrefix("OK init 0", kBudget), 0);
    b.send("enter " + std::to_string(kB) + ' ' + std::to_string(kRoom) + " B " +
           connParam(room.port(), room.issueToken(kRoom, kB, 6)));
    ASSERT_GE(b.waitPrefix("connect 0", kBudget), 0);

    // A picks the second sink's monitor in the pop-up and speaks.
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    QComboBox* mics = popup.micPicker()->deviceList();
    const int second = mics->findText(QStringLiteral("Monitor of SecondSink"));
    const int third = mics->findText(QStringLiteral("Monitor of ThirdSink"));
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);
    mics->setCurrentIndex(second);
    popup.hide();
    // A's microphone bit (as the teacher gives it, once A and B have it), A's send channel, B's player of A.
    ASSERT_EQ(frame->set_ctrl(3, kA, 1), 0);
    QTRY_VERIFY_WITH_TIMEOUT(frame->get_local_user_info(local) == 0 && (local.state_bits & Parlo::UserStateMic),
                             SkyvaneTest::kWaitMs);
    ASSERT_GE(b.waitPrefix("state mic " + std::to_string(kA) + " 1", kBudget), 0);
    ASSERT_EQ(frame->start_audio_recorder(), 0);
    b.send("player " + std::to_string(kA));
    ASSERT_GE(b.waitPrefix("OK player 0", kBudget), 0);
    QProcess tone;
    tone.setProcessEnvironment(sink.environment());
    tone.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("while :; do paplay --device=skyvane_second '%1' || exit 1; done")
                                          .arg(testSound())});
    ASSERT_TRUE(tone.waitForStarted(SkyvaneTest::kWaitMs));
    // What B plays, measured over two and a half seconds running, until it carries the tone.
    DeviceTest::MonitorRecording played(sink);
    ASSERT_TRUE(played.ok());
    double heard = -1;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return (heard = played.levelOfLast(2500)) > 100.0; })) << heard;
    EXPECT_GT(room.stats().audio_frames.load(), 0u);

    // The third sink's monitor carries nothing: once A switched, two and a half seconds of B's playing are
    // silence.
    popup.show();
    mics->setCurrentIndex(third);
    popup.hide();
    double quiet = -1;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        quiet = played.levelOfLast(2500);
        return quiet >= 0 && quiet < heard / 10;
    })) << quiet << " against " << heard;

    tone.kill();
    EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(tone));
    frame->stop_audio_recorder();
    b.send("quit");
    b.waitPrefix("BYE", kBudget);
    b.finish();
    frame->leave_room();
    bridge->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
}

}  // namespace
