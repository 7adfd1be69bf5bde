// The in-class device pop-up over the recording fake facade's device tables, offscreen.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Device/CameraSelectionWidget.h"
#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/Device/MicSelectionWidget.h"
#include "Common/Device/SpeakerSelectionWidget.h"
#include "DeviceTestSupport.h"

namespace {

using DeviceTest::FakeZoneFrame;
using Lyn::GlobalConfig;
using Lyn::Locale;

// Starts each test with two devices of each kind. The number after the names is the position, from
// 0, of the device in use: the first microphone, the second speaker and the second camera. Tests
// that need another table replace it before showing the pop-up, because the lists are rebuilt on
// show.
class DevicePickersTest : public DeviceTest::DeviceFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, since the lines after it already use its fake.
        DeviceFixture::SetUp();
        fake->setDevices(FakeZoneFrame::Microphones, {"Built-in Microphone", "USB Mic"}, 0);
        fake->setDevices(FakeZoneFrame::Speakers, {"Built-in Output", "Headset"}, 1);
        fake->setDevices(FakeZoneFrame::Cameras, {"FaceTime HD", "Desk Cam"}, 1);
        // Volumes are on the slider's scale, not in percent: 128 is shown as 50%.
        fake->setResult("get_mic_volume", 128);
        fake->setResult("get_speaker_volume", 200);
    }

    // Returns the row texts in list order, so a comparison checks both which devices are listed
    // and their order.
    QStringList items(QComboBox* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
};

TEST_F(DevicePickersTest, FormAndArrow) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    EXPECT_EQ(popup.size(), QSize(290, 345));
    EXPECT_EQ(popup.arrowLeftSpacing(), 232);
    EXPECT_TRUE(popup.windowFlags() & Qt::Popup);
    // Sizes and positions of children are read after the show, because layouts settle them then.
    popup.show();
    // The object name is spelled differently from the class name, and findChild compares it
    // exactly. Renaming either one to match the other would make this lookup return null or break
    // whatever else uses the name.
    QLabel* arrow = popup.findChild<QLabel*>(QStringLiteral("DeviceSelectionWidget_arrow"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->geometry(), QRect(232, 0, 20, 10));
    EXPECT_EQ(popup.micPicker()->height(), 90);
    EXPECT_EQ(popup.cameraPicker()->height(), 30);
    EXPECT_EQ(popup.micPicker()->levelMeter()->size(), QSize(190, 12));
    EXPECT_EQ(popup.micPicker()->testButton()->text(), Locale::Text("IDS_TEST"));
    EXPECT_EQ(popup.micPicker()->levelTimer()->interval(), 200);
}

// The session starts on the first microphone while the second is remembered, so the pop-up has to
// switch. Unlike the camera list, which leaves a camera already in use alone, the microphone is
// switched again on the second show.
TEST_F(DevicePickersTest, RememberedMicrophoneIsCurrentAndSwitchedOnEveryShowWithoutStoring) {
    GlobalConfig::GetInstance().SetSelectMic(QStringLiteral("USB Mic"));
    Lyn::DeviceSeletionWidget popup(nullptr);
    // The counter doubles as the expected number of calls, as the fake's record is not cleared
    // between shows: one call after the first show, two after the second.
    for (int show = 1; show <= 2; ++show) {
        popup.show();
        QComboBox* list = popup.micPicker()->deviceList();
        EXPECT_EQ(items(list), (QStringList{"Built-in Microphone", "USB Mic"}));
        EXPECT_EQ(list->currentIndex(), 1);
        // One switch per show, the rebuild's own, and nothing else: a stored choice would switch again.
        const auto switches = fake->callsNamed("set_audio_in_device");
        ASSERT_EQ(switches.size(), static_cast<size_t>(show));
        EXPECT_EQ(switches.back().data, "USB Mic");
        EXPECT_EQ(switches.back().args, (std::vector<int64_t>{7}));
        popup.hide();
    }
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), QStringLiteral("USB Mic"));
}

// Names are matched with case. "usb mic" finds nothing, so the list falls back to the microphone
// in use, and the stored text stays as it was.
TEST_F(DevicePickersTest, CaseDifferentNameShowsTheDeviceInUse) {
    GlobalConfig::GetInstance().SetSelectMic(QStringLiteral("usb mic"));
    GlobalConfig::GetInstance().SetSelectSpeaker(QStringLiteral("HEADSET"));
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    EXPECT_EQ(popup.micPicker()->deviceList()->currentText(), QStringLiteral("Built-in Microphone"));
    // The text alone says little here, as Headset is also the speaker in use. The zero count of
    // speaker switches below adds that the stored name led to no call.
    EXPECT_EQ(popup.speakerPicker()->deviceList()->currentText(), QStringLiteral("Headset"));
    EXPECT_EQ(count("set_audio_in_device"), 0u);
    EXPECT_EQ(count("set_audio_ou_device"), 0u);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), QStringLiteral("usb mic"));
}

TEST_F(DevicePickersTest, CameraListFiltersTheVirtualCameraAndShowsTheCameraInUse) {
    // The final {3} marks "Broken", which is then left out of the list, and the exact virtual
    // camera name is dropped too. The table positions 1 and 2 thus become rows 0 and 1, so a row
    // number must not be used as a device position.
    fake->setDevices(FakeZoneFrame::Cameras, {"魔力秀", "魔力秀 HD", "Desk Cam", "Broken"}, 2, {3});
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    // The same list object is used across the hides and shows below; only its rows are rebuilt.
    QComboBox* list = popup.cameraPicker()->deviceList();
    EXPECT_EQ(items(list), (QStringList{"魔力秀 HD", "Desk Cam"}));
    // Without a remembered camera: the one in use, and nothing is switched.
    EXPECT_EQ(list->currentText(), QStringLiteral("Desk Cam"));
    EXPECT_EQ(count("set_video_device"), 0u);
    popup.hide();
    // The camera remembered from an earlier class, while the session captures with another one: the
    // session is switched to it, and the list shows it; nothing is written.
    GlobalConfig::GetInstance().SetSelectCamera(QStringLiteral("魔力秀 HD"));
    popup.show();
    ASSERT_EQ(count("set_video_device"), 1u);
    EXPECT_EQ(fake->callsNamed("set_video_device").back().data, "魔力秀 HD");
    // Position 1 in the fake's table, which is row 0 of the list.
    EXPECT_EQ(fake->currentDevice(FakeZoneFrame::Cameras), 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("魔力秀 HD"));
    popup.hide();
    // Shown again while it is in use: no switch.
    popup.show();
    EXPECT_EQ(count("set_video_device"), 1u);
    EXPECT_EQ(list->currentText(), QStringLiteral("魔力秀 HD"));
    // The user's pick switches and is stored.
    list->setCurrentIndex(1);
    // One call came from the remembered camera and one from this pick. Row 1 leads to table
    // position 2, Desk Cam.
    ASSERT_EQ(count("set_video_device"), 2u);
    EXPECT_EQ(fake->currentDevice(FakeZoneFrame::Cameras), 2);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectCamera(), QStringLiteral("Desk Cam"));
}

// After a class in which camera B was chosen, the next class's session captures with its default camera
// A. The pop-up either takes the session to B or, when the session refuses, shows A and says so; and
// choosing B then still asks for the switch. The same for a remembered microphone and speaker.
TEST_F(DevicePickersTest, ARefusedSwitchToTheRememberedDeviceShowsTheDeviceInUse) {
    // For each kind, the device remembered is the one not in use, so that showing the pop-up has a
    // reason to switch all three.
    GlobalConfig::GetInstance().SetSelectCamera(QStringLiteral("Desk Cam"));
    GlobalConfig::GetInstance().SetSelectMic(QStringLiteral("USB Mic"));
    GlobalConfig::GetInstance().SetSelectSpeaker(QStringLiteral("Built-in Output"));
    // Moves the camera in use from the fixture's second entry to the first. Otherwise Desk Cam
    // would already be in use and no switch would be tried.
    fake->setDevices(FakeZoneFrame::Cameras, {"FaceTime HD", "Desk Cam"}, 0);
    struct Case {
        const char* name;
        // A function rather than a pointer, as the table is built before the pop-up exists.
        std::function<QComboBox*(Lyn::DeviceSeletionWidget&)> list;
        const char* call;
        const char* inUse;
    };
    const Case cases[] = {
        {"camera", [](Lyn::DeviceSeletionWidget& p) { return p.cameraPicker()->deviceList(); }, "set_video_device",
         "FaceTime HD"},
        {"microphone", [](Lyn::DeviceSeletionWidget& p) { return p.micPicker()->deviceList(); }, "set_audio_in_device",
         "Built-in Microphone"},
        {"speaker", [](Lyn::DeviceSeletionWidget& p) { return p.speakerPicker()->deviceList(); }, "set_audio_ou_device",
         "Headset"},
    };
    // Refusals are set before the pop-up is made, so that the first attempt on show already fails.
    for (const Case& c : cases) fake->setResult(c.call, -1);
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake records refused calls too, so one call means that the switch was tried once and
        // not repeated.
        EXPECT_EQ(count(c.call), 1u);
        EXPECT_EQ(c.list(popup)->currentText(), QString::fromUtf8(c.inUse));
    }
    // One toast for each of the three pickers; the same message is not merged.
    EXPECT_EQ(toasts(&popup).count(Locale::Text("IDS_DEVICE_SWITCH_FAILED")), 3);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectCamera(), QStringLiteral("Desk Cam"));
    // The session takes a switch again: picking the remembered camera asks for it.
    fake->setResult("set_video_device", 0);
    QComboBox* cameras = popup.cameraPicker()->deviceList();
    // The pick only works because the list fell back to FaceTime HD. Had it stayed on Desk Cam,
    // the index would not change, the combo box would send no signal and no switch would be asked
    // for.
    cameras->setCurrentIndex(cameras->findText(QStringLiteral("Desk Cam")));
    // The refused attempt on show plus this one.
    ASSERT_EQ(count("set_video_device"), 2u);
    EXPECT_EQ(fake->callsNamed("set_video_device").back().data, "Desk Cam");
    EXPECT_EQ(cameras->currentText(), QStringLiteral("Desk Cam"));
}

// The label is the volume as a percentage of 255, rounded down: 128 gives 50.2 and shows 50%, 127
// gives 49.8 and shows 49%, 3 gives 1.2 and shows 1%, and 2 gives 0.8 and shows 0%.
TEST_F(DevicePickersTest, VolumeLabelAndVolume) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    Lyn::MicSelectionWidget* mic = popup.micPicker();
    EXPECT_EQ(mic->volumeSlider()->value(), 128);
    EXPECT_EQ(mic->volumeLabel()->text(), QStringLiteral("50%"));
    EXPECT_EQ(popup.speakerPicker()->volumeSlider()->value(), 200);
    const struct {
        // Each value differs from the one before it, starting from 128. A slider set to the value
        // it already has sends no signal, and the call checked below would be an old one.
        int value;
        const char* label;
    } cases[] = {{255, "100%"}, {127, "49%"}, {3, "1%"}, {2, "0%"}};
    for (const auto& c : cases) {
        mic->volumeSlider()->setValue(c.value);
        EXPECT_EQ(mic->volumeLabel()->text(), QString::fromLatin1(c.label)) << c.value;
        EXPECT_EQ(fake->callsNamed("set_mic_volume").back().args, (std::vector<int64_t>{c.value}));
    }
    // A volume that cannot be read leaves slider and label.
    popup.hide();
    // A negative result stands for a failed read. The slider must keep 2, the last value of the
    // loop, rather than take -1 or drop to its minimum.
    fake->setResult("get_mic_volume", -1);
    popup.show();
    EXPECT_EQ(mic->volumeSlider()->value(), 2);
    EXPECT_EQ(mic->volumeLabel()->text(), QStringLiteral("0%"));
}

TEST_F(DevicePickersTest, AChoiceIsStoredOnlyWhenTheSwitchTook) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    QComboBox* list = popup.micPicker()->deviceList();
    // The first microphone is in use, so choosing row 1 is a real change and reaches the switch.
    list->setCurrentIndex(1);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), QStringLiteral("USB Mic"));
    EXPECT_EQ(fake->currentDevice(FakeZoneFrame::Microphones), 1);

    fake->setResult("set_audio_in_device", -1);
    // The refused pick leaves the second microphone in use, so both the stored name and the list
    // have to point to it again.
    list->setCurrentIndex(0);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), QStringLiteral("USB Mic"));
    // The list shows the device in use again, and a toast says why.
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(toasts(&popup).contains(Locale::Text("IDS_DEVICE_SWITCH_FAILED")));
}

// An empty table gives one placeholder row. That text must never be taken for a device name,
// neither sent to the session nor stored.
TEST_F(DevicePickersTest, NoDeviceRowDoesNothing) {
    fake->setDevices(FakeZoneFrame::Speakers, {});
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    QComboBox* list = popup.speakerPicker()->deviceList();
    EXPECT_EQ(items(list), (QStringList{Locale::Text("IDS_NO_DEVICE")}));
    // Called directly, because with a single row the list offers no other index to change to.
    popup.speakerPicker()->onDeviceChanged(Locale::Text("IDS_NO_DEVICE"));
    EXPECT_EQ(count("set_audio_ou_device"), 0u);
    EXPECT_TRUE(GlobalConfig::GetInstance().GetSelectSpeaker().isEmpty());
}

TEST_F(DevicePickersTest, MicrophoneTestMovesTheMeterAndClosingStopsIt) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    Lyn::MicSelectionWidget* mic = popup.micPicker();
    // Set before the test starts, so that the first reading of the level timer already gives 42.
    fake->setResult("get_in_audio_level", 42);
    mic->testButton()->click();
    // Stops here when nothing was recorded, as front() on an empty vector is undefined.
    ASSERT_EQ(count("start_detect_mic"), 1u);
    EXPECT_EQ(fake->callsNamed("start_detect_mic").front().args, (std::vector<int64_t>{1}));
    EXPECT_TRUE(mic->testButton()->isChecked());
    EXPECT_EQ(mic->testButton()->text(), Locale::Text("IDS_STOP"));
    EXPECT_TRUE(mic->levelTimer()->isActive());
    // The level is polled by a 200 ms timer, so the event loop has to run before the meter moves.
    QTRY_COMPARE_WITH_TIMEOUT(mic->levelMeter()->value(), 42, SkyvaneTest::kWaitMs);
    // Hiding the pop-up, not a click on the button, ends the test. The microphone must not go on
    // being tested with no window left to stop it, and the next show has to start from the idle
    // look.
    popup.hide();
    EXPECT_EQ(count("stop_detect_mic"), 1u);
    EXPECT_FALSE(mic->testButton()->isChecked());
    EXPECT_EQ(mic->testButton()->text(), Locale::Text("IDS_TEST"));
    EXPECT_EQ(mic->levelMeter()->value(), 0);
    EXPECT_FALSE(mic->levelTimer()->isActive());
}

TEST_F(DevicePickersTest, SpeakerTestPlaysTheTestSoundAndARefusedStartReturnsToIdle) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    Lyn::SpeakerSelectionWidget* speaker = popup.speakerPicker();
    // Refuses the first start. The later half of the test lets it succeed, which also shows that a
    // refusal does not block another try.
    fake->setResult("start_detect_speaker", -1);
    speaker->testButton()->click();
    ASSERT_EQ(count("start_detect_speaker"), 1u);
    // Only the end of the path is compared, since the part before it depends on where the program
    // is placed.
    EXPECT_TRUE(QString::fromStdString(fake->callsNamed("start_detect_speaker").front().data)
                    .endsWith(QStringLiteral("share/skyvane/Assets/Sound/Test.wav")));
    // The click itself checks the button, so a refused start has to uncheck it again and restore
    // its text.
    EXPECT_FALSE(speaker->testButton()->isChecked());
    EXPECT_EQ(speaker->testButton()->text(), Locale::Text("IDS_TEST"));
    EXPECT_FALSE(speaker->levelTimer()->isActive());
    EXPECT_TRUE(toasts(&popup).contains(Locale::Text("IDS_DEVICE_TEST_FAILED")));

    fake->setResult("start_detect_speaker", 0);
    fake->setResult("get_out_audio_level", 17);
    speaker->testButton()->click();
    EXPECT_TRUE(speaker->testButton()->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(speaker->levelMeter()->value(), 17, SkyvaneTest::kWaitMs);
    // The second click on the checked button stops the test and empties the meter, the same end
    // that hiding the pop-up brings for the microphone.
    speaker->testButton()->click();
    EXPECT_EQ(count("stop_detect_speaker"), 1u);
    EXPECT_EQ(speaker->levelMeter()->value(), 0);
}

}  // namespace
