// The device test framework and its three pages over the recording fake facade's device tables.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Device/DeviceDetectCameraWidget.h"
#include "Common/Device/DeviceDetectMicWidget.h"
#include "Common/Device/DeviceDetectSpeakerWidget.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/VideoDisplayWidget.h"
#include "DeviceTestSupport.h"

namespace {

using DeviceTest::FakeZoneFrame;
using Lyn::GlobalConfig;
using Lyn::Locale;

int flag() { return GlobalConfig::GetInstance().GetDevsDetectedFlag(); }

class DeviceDetectPagesTest : public DeviceTest::DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        fake->setDevices(FakeZoneFrame::Microphones, {"Built-in Microphone", "USB Mic"}, 1);
        fake->setDevices(FakeZoneFrame::Speakers, {"Built-in Output"}, 0);
        fake->setDevices(FakeZoneFrame::Cameras, {"魔力秀", "Desk Cam", "魔力秀 Pro"}, 2);
    }

    QStringList items(QComboBox* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }

    // The names of the facade calls among `names`, in the order they were made.
    std::vector<std::string> order(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const auto& call : fake->calls())
            if (std::find(names.begin(), names.end(), call.name) != names.end()) out.push_back(call.name);
        return out;
    }
};

TEST_F(DeviceDetectPagesTest, ListsChooseTheStoredOrTheDeviceInUseWithoutStoring) {
    Lyn::DeviceDetectMicWidget mic(nullptr);
    Lyn::DeviceDetectCameraWidget camera(nullptr);
    mic.refreshDevice(0);
    camera.refreshDevice(0);
    EXPECT_EQ(mic.deviceCombo()->currentText(), QStringLiteral("USB Mic"));
    // A camera named exactly like the virtual camera is never listed; a name containing it is.
    EXPECT_EQ(items(camera.deviceCombo()), (QStringList{"Desk Cam", "魔力秀 Pro"}));
    EXPECT_EQ(camera.deviceCombo()->currentText(), QStringLiteral("魔力秀 Pro"));
    EXPECT_EQ(count("set_audio_in_device"), 0u);
    EXPECT_EQ(count("set_video_device"), 0u);
    EXPECT_TRUE(GlobalConfig::GetInstance().GetSelectMic().isEmpty());

    // A stored choice that is listed is applied; one differing in case is not found.
    GlobalConfig::GetInstance().SetSelectMic(QStringLiteral("Built-in Microphone"));
    GlobalConfig::GetInstance().SetSelectCamera(QStringLiteral("desk cam"));
    mic.refreshDevice(0);
    camera.refreshDevice(0);
    EXPECT_EQ(mic.deviceCombo()->currentText(), QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(fake->callsNamed("set_audio_in_device").back().data, "Built-in Microphone");
    EXPECT_EQ(camera.deviceCombo()->currentText(), QStringLiteral("魔力秀 Pro"));
    EXPECT_EQ(count("set_video_device"), 0u);

    // The user's choice: stored when the switch took, else a toast and the device in use again.
    camera.deviceCombo()->setCurrentIndex(0);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectCamera(), QStringLiteral("Desk Cam"));
    fake->setResult("set_video_device", -1);
    camera.deviceCombo()->setCurrentIndex(1);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectCamera(), QStringLiteral("Desk Cam"));
    EXPECT_EQ(camera.deviceCombo()->currentText(), QStringLiteral("Desk Cam"));
    EXPECT_TRUE(toasts(&camera).contains(Locale::Text("IDS_DEVICE_SWITCH_FAILED")));
}

// A stored device the session refuses to switch to: the page lists the device the session kept, and
// says so; the stored choice stays for a later try.
TEST_F(DeviceDetectPagesTest, ARefusedSwitchToTheStoredDeviceShowsTheDeviceInUse) {
    GlobalConfig::GetInstance().SetSelectMic(QStringLiteral("Built-in Microphone"));
    GlobalConfig::GetInstance().SetSelectCamera(QStringLiteral("Desk Cam"));
    fake->setResult("set_audio_in_device", -1);
    fake->setResult("set_video_device", -1);
    Lyn::DeviceDetectMicWidget mic(nullptr);
    Lyn::DeviceDetectCameraWidget camera(nullptr);
    mic.refreshDevice(0);
    camera.refreshDevice(0);
    EXPECT_EQ(count("set_audio_in_device"), 1u);
    EXPECT_EQ(count("set_video_device"), 1u);
    EXPECT_EQ(mic.deviceCombo()->currentText(), QStringLiteral("USB Mic"));
    EXPECT_EQ(camera.deviceCombo()->currentText(), QStringLiteral("魔力秀 Pro"));
    EXPECT_TRUE(toasts(&mic).contains(Locale::Text("IDS_DEVICE_SWITCH_FAILED")));
    EXPECT_TRUE(toasts(&camera).contains(Locale::Text("IDS_DEVICE_SWITCH_FAILED")));
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectCamera(), QStringLiteral("Desk Cam"));
}

TEST_F(DeviceDetectPagesTest, NoDeviceSearchAndDevicesComingBack) {
    fake->setDevices(FakeZoneFrame::Speakers, {});
    GlobalConfig::GetInstance().SetDevsDetectedFlag(GlobalConfig::kSpeakerTested | GlobalConfig::kMicTested);
    Lyn::DeviceDetectSpeakerWidget speaker(nullptr);
    QSignalSpy changed(&speaker, &Lyn::DeviceDetectBase::detectedFlagChanged);
    speaker.refreshDevice(0);
    // The bit goes at once; the no-device state on the next turn of the event loop.
    EXPECT_EQ(flag(), GlobalConfig::kMicTested);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(speaker.noDeviceTimer()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(speaker.detectButton()->text(), Locale::Text("IDS_DEV_DETECT_SEARCH"),
                              SkyvaneTest::kWaitMs);
    EXPECT_FALSE(speaker.detectButton()->isCheckable());
    EXPECT_TRUE(speaker.detectButton()->isEnabled());
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_NO_DEVICE"));
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->property("state").toString(), QStringLiteral("failed"));
    // Clearing a bit that is not set says nothing.
    speaker.refreshDevice(0);
    EXPECT_EQ(changed.count(), 1);

    // A search that still finds nothing: searching, button off, for the search delay; then no device.
    speaker.setSearchDelayMs(50);
    speaker.detectButton()->click();
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DEV_DETECT_SEARCHING"));
    EXPECT_FALSE(speaker.detectButton()->isEnabled());
    EXPECT_EQ(speaker.noDeviceTimer()->interval(), 50);
    QTRY_VERIFY_WITH_TIMEOUT(speaker.detectButton()->isEnabled(), SkyvaneTest::kWaitMs);
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_NO_DEVICE"));

    // The speaker comes back: normal state, the button checkable again and checked while testing.
    fake->setDevices(FakeZoneFrame::Speakers, {"Headset"}, 0);
    speaker.detectButton()->click();
    EXPECT_EQ(speaker.deviceCombo()->currentText(), QStringLiteral("Headset"));
    EXPECT_EQ(speaker.detectButton()->text(), Locale::Text("IDS_START_DETECT"));
    EXPECT_TRUE(speaker.detectButton()->isCheckable());
    // Not yet tested: the status line asks for a test.
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DEVICE_UNDETECTED"));
    speaker.startDetect();
    EXPECT_TRUE(speaker.isDetecting());
    EXPECT_TRUE(speaker.detectButton()->isChecked());
    EXPECT_FALSE(speaker.deviceCombo()->isEnabled());
}

TEST_F(DeviceDetectPagesTest, JudgedAnswersSetAndClearTheBitAndAllThreeMakeSeven) {
    Lyn::DeviceDetectMicWidget mic(nullptr);
    Lyn::DeviceDetectSpeakerWidget speaker(nullptr);
    Lyn::DeviceDetectCameraWidget camera(nullptr);
    for (Lyn::DeviceDetectBase* page : {static_cast<Lyn::DeviceDetectBase*>(&mic),
                                        static_cast<Lyn::DeviceDetectBase*>(&speaker),
                                        static_cast<Lyn::DeviceDetectBase*>(&camera)})
        page->refreshDevice(0);
    QSignalSpy micChanged(&mic, &Lyn::DeviceDetectBase::detectedFlagChanged);

    mic.detectButton()->click();
    EXPECT_TRUE(mic.isDetecting());
    // The question and the two answers replace the button; the bit waits for the answer.
    EXPECT_EQ(mic.stateWidget()->msgLabel()->text(), Locale::Text("IDS_MIC_ENSURE_MSG"));
    EXPECT_EQ(mic.stateWidget()->msgLabel()->property("state").toString(), QStringLiteral("custom"));
    EXPECT_TRUE(mic.detectButton()->isHidden());
    ASSERT_NE(mic.detectOkButton(), nullptr);
    EXPECT_FALSE(mic.detectOkButton()->isHidden());
    EXPECT_EQ(mic.detectOkButton()->text(), Locale::Text("IDS_HAS_SOUND"));
    EXPECT_EQ(mic.detectFailedButton()->text(), Locale::Text("IDS_NO_SOUND"));
    EXPECT_FALSE(mic.detectOkButton()->icon().isNull());
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(micChanged.count(), 0);
    mic.detectOkButton()->click();
    EXPECT_FALSE(mic.isDetecting());
    EXPECT_EQ(count("stop_detect_mic"), 1u);
    EXPECT_EQ(flag(), GlobalConfig::kMicTested);
    EXPECT_EQ(mic.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DETECT_SUC"));
    EXPECT_FALSE(mic.detectButton()->isHidden());
    EXPECT_TRUE(mic.detectOkButton()->isHidden());
    // Setting a set bit still reports.
    mic.detectButton()->click();
    mic.detectOkButton()->click();
    EXPECT_EQ(micChanged.count(), 2);

    speaker.detectButton()->click();
    EXPECT_EQ(speaker.detectOkButton()->text(), Locale::Text("ID_SPEAKER_OK"));
    speaker.detectOkButton()->click();
    camera.detectButton()->click();
    // The camera passes at its start.
    EXPECT_TRUE(camera.isDetecting());
    EXPECT_EQ(flag(), 7);

    // The failed answer clears the bit; a host stop while the question shows keeps the question.
    speaker.detectButton()->click();
    speaker.detectFailedButton()->click();
    EXPECT_EQ(flag(), GlobalConfig::kMicTested | GlobalConfig::kCameraTested);
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DETECT_FAILED"));
    speaker.detectButton()->click();
    speaker.stopDetect();
    EXPECT_FALSE(speaker.detectButton()->isHidden());
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_SPEAKER_ENSURE_MSG"));
    // A start while one runs starts nothing again.
    camera.startDetect();
    EXPECT_EQ(count("start_video_view"), 1u);
    EXPECT_TRUE(camera.detectButton()->isChecked());
    camera.stopDetect();
}

TEST_F(DeviceDetectPagesTest, MicrophonePageTipsTimerAndBar) {
    Lyn::DeviceDetectMicWidget mic(nullptr);
    mic.refreshDevice(0);
    fake->setResult("start_detect_mic", -5);
    mic.detectButton()->click();
    EXPECT_FALSE(mic.isDetecting());
    EXPECT_FALSE(mic.errTipLabel()->isHidden());
    EXPECT_EQ(mic.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DETECT_FAILED"));
    EXPECT_FALSE(mic.detectTimer()->isActive());
    EXPECT_EQ(mic.detectButton()->text(), Locale::Text("IDS_START_DETECT"));

    fake->setResult("start_detect_mic", 0);
    fake->setResult("get_in_audio_level", 64);
    mic.detectButton()->click();
    EXPECT_TRUE(mic.errTipLabel()->isHidden());
    EXPECT_FALSE(mic.tipLabel()->isHidden());
    // The tip's detecting colour is the skin's opaque teal, not a nearly transparent one.
    const QString teal = RORirode::getStyleColor(QStringLiteral("#03B5AD"));
    EXPECT_TRUE(mic.tipLabel()->styleSheet().contains(teal)) << mic.tipLabel()->styleSheet().toStdString();
    EXPECT_EQ(QColor(teal).alpha(), 255);
    EXPECT_EQ(mic.detectTimer()->interval(), 200);
    QTRY_COMPARE_WITH_TIMEOUT(mic.levelBar()->value(), 64, SkyvaneTest::kWaitMs);
    mic.stopDetect();
    EXPECT_FALSE(mic.detectTimer()->isActive());
    EXPECT_EQ(mic.levelBar()->value(), 0);
    EXPECT_TRUE(mic.tipLabel()->isHidden());
}

TEST_F(DeviceDetectPagesTest, SpeakerVolumeFollowsTheFacade) {
    fake->setResult("get_speaker_volume", 180);
    Lyn::DeviceDetectSpeakerWidget speaker(nullptr);
    speaker.refreshDevice(0);
    EXPECT_EQ(speaker.volumeSlider()->value(), 180);
    EXPECT_EQ(fake->callsNamed("set_speaker_volume").back().args, (std::vector<int64_t>{180}));
    fake->setResult("get_speaker_volume", -1);
    speaker.refreshDevice(0);
    EXPECT_EQ(speaker.volumeSlider()->value(), 180);
    speaker.volumeSlider()->setValue(30);
    EXPECT_EQ(fake->callsNamed("set_speaker_volume").back().args, (std::vector<int64_t>{30}));
    fake->setResult("start_detect_speaker", -1);
    speaker.detectButton()->click();
    EXPECT_TRUE(QString::fromStdString(fake->callsNamed("start_detect_speaker").back().data)
                    .endsWith(QStringLiteral("/Assets/Sound/Test.wav")));
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DETECT_FAILED"));
}

TEST_F(DeviceDetectPagesTest, CameraPreviewStopOrderSwitchesAndFailures) {
    GlobalConfig::GetInstance().SetDevsDetectedFlag(GlobalConfig::kCameraTested);
    Lyn::DeviceDetectCameraWidget camera(nullptr);
    camera.refreshDevice(0);
    // No OpenGL display until a preview is asked for.
    EXPECT_EQ(camera.displayWidget(), nullptr);
    EXPECT_FALSE(camera.noneDeviceLabel()->isHidden());

    fake->setResult("start_video_view", 3);
    camera.detectButton()->click();
    EXPECT_FALSE(camera.isDetecting());
    EXPECT_EQ(flag(), 0);
    EXPECT_EQ(count("add_local_video_filter"), 0u);
    EXPECT_EQ(camera.stateWidget()->msgLabel()->text(), Locale::Text("IDS_DETECT_FAILED"));

    fake->setResult("start_video_view", 0);
    QSignalSpy changed(&camera, &Lyn::DeviceDetectBase::detectedFlagChanged);
    camera.detectButton()->click();
    EXPECT_TRUE(camera.isDetecting());
    EXPECT_EQ(flag(), GlobalConfig::kCameraTested);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_NE(camera.displayWidget(), nullptr);
    EXPECT_FALSE(camera.displayWidget()->isHidden());
    EXPECT_TRUE(camera.noneDeviceLabel()->isHidden());
    EXPECT_EQ(fake->localFilterCount(), 1u);
    std::vector<uint8_t> y(16 * 16, 200), u(64, 128), v(64, 128);
    Parlo::VideoFrame frame;
    frame.data_y = y.data();
    frame.data_u = u.data();
    frame.data_v = v.data();
    frame.width = frame.height = 16;
    frame.stride_y = 16;
    frame.stride_u = frame.stride_v = 8;
    EXPECT_EQ(fake->deliverLocalFrame(frame), 1);

    fake->clearCalls();
    camera.detectButton()->click();
    EXPECT_FALSE(camera.isDetecting());
    // The filter goes before the view stops, so no frame meets a display being cleared.
    EXPECT_EQ(order({"remove_local_video_filter", "stop_video_view"}),
              (std::vector<std::string>{"remove_local_video_filter", "stop_video_view"}));
    EXPECT_EQ(fake->localFilterCount(), 0u);
    EXPECT_EQ(fake->deliverLocalFrame(frame), 0);
    EXPECT_FALSE(camera.noneDeviceLabel()->isHidden());
    // A stop with no test puts the picture back and the normal look.
    camera.stopDetect();
    EXPECT_EQ(count("stop_video_view"), 1u);
    EXPECT_EQ(camera.detectButton()->text(), Locale::Text("IDS_START_DETECT"));

    // Mirror: two clicks restore the stored value, with opposite signals; beauty follows its switch.
    QSignalSpy mirror(&camera, &Lyn::DeviceDetectCameraWidget::faceMirrorStateChanged);
    QSignalSpy beauty(&camera, &Lyn::DeviceDetectCameraWidget::beautyOpenStateChanged);
    const bool stored = GlobalConfig::GetInstance().IsFaceMirrorEnabled();
    camera.faceMirrorButton()->click();
    EXPECT_EQ(GlobalConfig::GetInstance().IsFaceMirrorEnabled(), !stored);
    EXPECT_EQ(camera.faceMirrorButton()->isChecked(), !stored);
    camera.faceMirrorButton()->click();
    EXPECT_EQ(GlobalConfig::GetInstance().IsFaceMirrorEnabled(), stored);
    ASSERT_EQ(mirror.count(), 2);
    EXPECT_EQ(mirror.at(0).at(0).toBool(), !stored);
    EXPECT_EQ(mirror.at(1).at(0).toBool(), stored);
    EXPECT_EQ(fake->callsNamed("set_face_mirror_enabled").size(), 2u);
    camera.beautyButton()->click();
    EXPECT_TRUE(GlobalConfig::GetInstance().IsFaceBeautyEnabled());
    ASSERT_EQ(beauty.count(), 1);
    EXPECT_TRUE(beauty.at(0).at(0).toBool());
    EXPECT_EQ(fake->callsNamed("set_face_beauty_enabled").back().args, (std::vector<int64_t>{1}));
}

TEST_F(DeviceDetectPagesTest, CameraPageWithoutCameraShowsThePicture) {
    fake->setDevices(FakeZoneFrame::Cameras, {});
    Lyn::DeviceDetectCameraWidget camera(nullptr);
    camera.refreshDevice(0);
    fake->setResult("start_video_view", -1);
    camera.startDetect();
    // The facade decides; here it refuses a view without a camera.
    EXPECT_FALSE(camera.isDetecting());
    EXPECT_FALSE(camera.noneDeviceLabel()->isHidden());
    EXPECT_EQ(camera.displayWidget(), nullptr);
}

}  // namespace
