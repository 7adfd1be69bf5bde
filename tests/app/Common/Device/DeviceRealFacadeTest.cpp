// The device pop-up and test pages over the real session library: a private PulseAudio daemon with two
// null sinks (their monitors are the microphones) and the synthetic camera, under Xvfb.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "Base/Locale.h"
#include "Common/Camera/CustomRoundedProgressBar.h"
#include "Common/Device/CameraSelectionWidget.h"
#include "Common/Device/DeviceDetectCameraWidget.h"
#include "Common/Device/DeviceDetectMicWidget.h"
#include "Common/Device/DeviceDetectSpeakerWidget.h"
#include "Common/Device/DeviceList.h"
#include "Common/Device/DeviceSeletionWidget.h"
#include "Common/Device/MicSelectionWidget.h"
#include "Common/Device/SpeakerSelectionWidget.h"
#include "Common/GlobalConfig.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/VideoDisplayWidget.h"
#include "MainWindow/DeviceDetectView.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Nav/NavWidget.h"
#include "PulseAudioSink.h"
#include "SinkRecording.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "TestWait.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

using DeviceTest::MonitorRecording;
using Lyn::GlobalConfig;
using SkyvaneTest::PulseAudioSink;
using SkyvaneTest::waitUntil;

// The name is what pactl and paplay address; the description is the text the device lists show.
// The description has no space because pactl reads sink_properties as a property list, where a
// space would end an unquoted value.
constexpr const char* kSecondSink = "skyvane_second";
constexpr const char* kSecondDescription = "SecondSink";

QString testSound() { return SkyvaneTest::sourceDir() + QStringLiteral("/parlo/Assets/Sound/Test.wav"); }

// Row texts in list order, for contains() checks and for failure messages that show what the list
// really held.
QStringList items(QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

// One daemon and one session facade for the whole suite: the facade lives for the run, as in the program.
class DeviceRealFacadeTest : public ::testing::Test {
protected:
    // A failed step is stored in startError instead of asserted, and SetUp then skips each test
    // with that text. A machine without a working PulseAudio or pactl therefore reports skips, not
    // failures.
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        // Set before Init below, so the variable is already in the environment when the session
        // library starts.
        qputenv("SKYVANE_CAMERA", "synthetic");
        sink = new PulseAudioSink();
        QString error;
        if (!sink->start(&error)) {
            startError = error;
            return;
        }
        QProcess pactl;
        // Points pactl at the private daemon; with the inherited environment it would load the
        // module into whatever daemon the user runs.
        pactl.setProcessEnvironment(sink->environment());
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                     QStringLiteral("sink_name=%1").arg(QString::fromLatin1(kSecondSink)),
                     QStringLiteral("sink_properties=device.description=%1").arg(QString::fromLatin1(kSecondDescription))});
        // Two conditions, since pactl can run to its end and still report by its exit code that
        // the module was refused.
        if (!SkyvaneTest::waitForProcessEnd(pactl) || pactl.exitCode() != 0) {
            startError = QStringLiteral("pactl load-module failed: ") + QString::fromLocal8Bit(pactl.readAllStandardError());
            return;
        }
        // Kept on the heap until the suite ends, because the facade is initialised with this path
        // and the QTemporaryDir destructor removes the directory.
        dir = new QTemporaryDir();
        if (!Lyn::ZoneFrameWrapper::GetInstance()->Init(dir->path())) startError = QStringLiteral("no session facade");
    }
    // The facade goes down first, while its daemon and directory still exist. gtest calls this
    // after an incomplete set-up too; dir may then be null, which delete accepts.
    static void TearDownTestSuite() {
        VideoTest::pinGlDriverLibraries();
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        Lyn::ZoneFrameWrapper::DestroyInstance();
        delete sink;
        sink = nullptr;
        delete dir;
        dir = nullptr;
    }
    // The settings are a process-wide singleton, so choices and passed checks left by one test
    // would reach the next unless cleared here. GTEST_SKIP returns from SetUp and keeps the test
    // body from running, but TearDown still runs.
    void SetUp() override {
        if (!startError.isEmpty()) GTEST_SKIP() << startError.toStdString();
        GlobalConfig& config = GlobalConfig::GetInstance();
        config.SetSelectMic(QString());
        config.SetSelectSpeaker(QString());
        config.SetSelectCamera(QString());
        config.SetDevsDetectedFlag(0);
        Lyn::DeviceList::setTestSoundPath(testSound());
    }
    // Runs after a skipped or failed test as well; stopTone returns at once for a player that was
    // not started.
    void TearDown() override {
        stopTone(tone);
        stopTone(firstTone);
        Lyn::DeviceList::setTestSoundPath(QString());
    }

    // Plays the test sound into a sink again and again (by default the second): its monitor, a microphone,
    // hears it.
    void playTone(QProcess& player, const char* sinkName = kSecondSink) {
        player.setProcessEnvironment(sink->environment());
        // paplay plays the file once, hence the loop. When paplay fails, exit 1 ends the shell,
        // which would otherwise spin through failing starts.
        player.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                            QStringLiteral("while :; do paplay --device=%1 '%2' || exit 1; done")
                                                .arg(QString::fromLatin1(sinkName), testSound())});
        // A fatal assertion in a helper leaves only the helper. A test that must not go on without
        // the tone has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(player.waitForStarted(SkyvaneTest::kWaitMs));
    }
    void playTone() { playTone(tone); }
    // The kill reaches the shell, not the paplay it started, so a play in progress may run on to
    // the end of the file. A check for silence after this call has to wait for it rather than read
    // once.
    static void stopTone(QProcess& player) {
        if (player.state() == QProcess::NotRunning) return;
        player.kill();
        EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(player));
    }
    // PulseAudio describes a null sink's monitor this way: SecondSink gives the microphone
    // "Monitor of SecondSink".
    static QString monitorOf(const char* description) { return QStringLiteral("Monitor of ") + QString::fromLatin1(description); }

    // Shared by the tests of the suite and made once in SetUpTestSuite; a non-empty startError
    // means the other two may be null or not usable.
    static PulseAudioSink* sink;
    static QTemporaryDir* dir;
    static QString startError;
    QProcess tone;
    QProcess firstTone;  // into the first sink ("Null Output")
};

PulseAudioSink* DeviceRealFacadeTest::sink = nullptr;
QTemporaryDir* DeviceRealFacadeTest::dir = nullptr;
QString DeviceRealFacadeTest::startError;

TEST_F(DeviceRealFacadeTest, PopupListsTheDevicesAndItsMicrophoneTestHearsTheChosenSource) {
    Lyn::DeviceSeletionWidget popup(nullptr);
    popup.show();
    QComboBox* mics = popup.micPicker()->deviceList();
    QComboBox* speakers = popup.speakerPicker()->deviceList();
    EXPECT_TRUE(items(speakers).contains(QString::fromLatin1(kSecondDescription))) << items(speakers).join(',').toStdString();
    EXPECT_TRUE(items(speakers).contains(QStringLiteral("Null Output"))) << items(speakers).join(',').toStdString();
    // findText gives -1 for a missing row, so the assertion stops the test before that index is
    // selected.
    const int second = mics->findText(monitorOf(kSecondDescription));
    ASSERT_GE(second, 0) << items(mics).join(',').toStdString();
    EXPECT_GE(popup.cameraPicker()->deviceList()->count(), 1);

    // The test's playback goes to the second sink too, so the first sink carries nothing at all.
    speakers->setCurrentIndex(speakers->findText(QString::fromLatin1(kSecondDescription)));
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectSpeaker(), QString::fromLatin1(kSecondDescription));
    mics->setCurrentIndex(second);
    EXPECT_EQ(GlobalConfig::GetInstance().GetSelectMic(), monitorOf(kSecondDescription));
    playTone();
    popup.micPicker()->testButton()->click();
    ASSERT_TRUE(popup.micPicker()->testButton()->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(popup.micPicker()->levelMeter()->value() > 0, SkyvaneTest::kWaitMs);
    // Hiding the pop-up must end a running microphone test. The two checks after it read without
    // waiting, so the meter and the button have to be reset within hide() itself.
    popup.hide();
    EXPECT_EQ(popup.micPicker()->levelMeter()->value(), 0);
    EXPECT_FALSE(popup.micPicker()->testButton()->isChecked());

    // The other microphone hears nothing of the second sink: it hears its own sink while that plays, and
    // once that stops its meter goes to 0 and stays there for three readings running (longer than the
    // pause between two plays of the second sink's sound).
    const int first = mics->findText(monitorOf("Null Output"));
    if (first >= 0) {
        popup.show();
        mics->setCurrentIndex(first);
        Lyn::CustomRoundedProgressBar* meter = popup.micPicker()->levelMeter();
        int zerosRunning = 0;
        // Counts zero readings in a row, one per timer tick: readings 0, 0, 5, 0, 0, 0 give 1, 2,
        // 0, 1, 2, 3. A single zero would prove little, since it could fall in a gap between two
        // plays.
        QObject::connect(popup.micPicker()->levelTimer(), &QTimer::timeout, &popup,
                         [&] { zerosRunning = meter->value() == 0 ? zerosRunning + 1 : 0; });
        // The first sink has to be heard before it is silenced; otherwise a meter stuck at 0 would
        // pass the silence check. The tone in the second sink keeps playing meanwhile.
        ASSERT_NO_FATAL_FAILURE(playTone(firstTone, PulseAudioSink::kSinkName));
        popup.micPicker()->testButton()->click();
        ASSERT_TRUE(waitUntil([&] { return meter->value() > 0; }));
        stopTone(firstTone);
        ASSERT_TRUE(waitUntil([&] { return zerosRunning >= 3; })) << meter->value();
        popup.hide();
    }
}

TEST_F(DeviceRealFacadeTest, MicrophonePageMovesItsBar) {
    // Stored before refreshDevice, which has to select the row by this name; the assertion on the
    // combo's text confirms it before any sound is measured.
    GlobalConfig::GetInstance().SetSelectMic(monitorOf(kSecondDescription));
    Lyn::DeviceDetectMicWidget mic(nullptr);
    mic.refreshDevice(0);
    ASSERT_EQ(mic.deviceCombo()->currentText(), monitorOf(kSecondDescription));
    playTone();
    mic.startDetect();
    ASSERT_TRUE(mic.isDetecting());
    // Polled, because the player and the capture both need time to start, whereas stopDetect below
    // must bring the bar to 0 at once.
    QTRY_VERIFY_WITH_TIMEOUT(mic.levelBar()->value() > 0, SkyvaneTest::kWaitMs);
    mic.stopDetect();
    EXPECT_EQ(mic.levelBar()->value(), 0);
}

TEST_F(DeviceRealFacadeTest, SpeakerPagePlaysTheTestSoundOnTheChosenSinkAndAMissingFileFails) {
    Lyn::DeviceDetectSpeakerWidget speaker(nullptr);
    speaker.refreshDevice(0);
    const int null = speaker.deviceCombo()->findText(QStringLiteral("Null Output"));
    ASSERT_GE(null, 0) << items(speaker.deviceCombo()).join(',').toStdString();
    speaker.deviceCombo()->setCurrentIndex(null);
    {
        // Opened before the sound starts, and closed at the end of this block, before the second
        // sink is tried.
        MonitorRecording heard(*sink);
        ASSERT_TRUE(heard.ok());
        speaker.startDetect();
        ASSERT_TRUE(speaker.isDetecting());
        // The sound on the sink: a second of it is loud enough.
        double level = -1;
        EXPECT_TRUE(waitUntil([&] { return (level = heard.levelOfLast(1000)) > 100.0; })) << level;
        speaker.stopDetect();
        // Stopped, its last sound leaves the sink.
        EXPECT_TRUE(waitUntil([&] {
            // A negative level is no reading yet, so it must be excluded here: the initial -1
            // would otherwise pass as silence. The window is only 200 ms, so the loud second
            // measured before drops out of it soon.
            level = heard.levelOfLast(200);
            return level >= 0 && level < 20.0;
        })) << level;
    }

    // The other sink: while the test sound plays there, a second of the first one's monitor stays quiet.
    const int second = speaker.deviceCombo()->findText(QString::fromLatin1(kSecondDescription));
    ASSERT_GE(second, 0);
    speaker.deviceCombo()->setCurrentIndex(second);
    speaker.startDetect();
    // Waits until the speaker level shows that the sound is running; a quiet first sink would
    // prove nothing if playback had not begun.
    ASSERT_TRUE(waitUntil([] { return Lyn::DeviceList::level(Lyn::DeviceList::Speaker) > 0; }));
    {
        MonitorRecording quiet(*sink);
        ASSERT_TRUE(quiet.ok());
        double level = -1;
        // Waits only for a full second of recording. The level is then judged once, so a loud
        // second fails instead of being retried until a quiet one turns up.
        ASSERT_TRUE(waitUntil([&] { return (level = quiet.levelOfLast(1000)) >= 0; }));
        EXPECT_LT(level, 20.0);
    }
    speaker.stopDetect();

    // Starts from a speaker marked as passed, so the later check for 0 shows that a failed start
    // takes the mark away. The file named next is never created in the temporary directory.
    GlobalConfig::GetInstance().SetDevsDetectedFlag(GlobalConfig::kSpeakerTested);
    Lyn::DeviceList::setTestSoundPath(dir->filePath(QStringLiteral("missing.wav")));
    speaker.startDetect();
    EXPECT_FALSE(speaker.isDetecting());
    EXPECT_EQ(GlobalConfig::GetInstance().GetDevsDetectedFlag(), 0);
    EXPECT_EQ(speaker.stateWidget()->msgLabel()->text(), Lyn::Locale::Text("IDS_DETECT_FAILED"));
}

TEST_F(DeviceRealFacadeTest, CameraPagePreviewsTheSyntheticCamera) {
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget#DeviceWindow { background: #EEF0F3; }"));
    window.setObjectName(QStringLiteral("DeviceWindow"));
    window.resize(310, 608);
    auto* camera = new Lyn::DeviceDetectCameraWidget(&window);
    camera->setFixedSize(270, 568);
    camera->move(20, 20);
    window.show();
    // The preview is judged by pixels grabbed from the screen, so the window must really be shown
    // there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    camera->refreshDevice(0);
    ASSERT_GE(camera->deviceCombo()->count(), 1);
    camera->startDetect();
    ASSERT_TRUE(camera->isDetecting());
    // The camera's bit is expected as soon as detection starts, before any picture has been
    // checked. The flag is a bit mask, hence the & and not a comparison.
    EXPECT_TRUE(GlobalConfig::GetInstance().GetDevsDetectedFlag() & GlobalConfig::kCameraTested);
    ASSERT_NE(camera->displayWidget(), nullptr);
    // The test pattern's colours, not the clear colour alone (the first pictures may take a while under load).
    const auto colours = [camera] {
        const QPoint at = camera->displayWidget()->mapToGlobal(QPoint(0, 0));
        const QImage preview = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 160, 120).toImage();
        QSet<QRgb> seen;
        for (int y = 0; y < preview.height(); y += 8)
            for (int x = 0; x < preview.width(); x += 8) seen.insert(preview.pixel(x, y) & 0xF0F0F0);
        return seen.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(colours() > 8, SkyvaneTest::kWaitMs);
    const QString out = SkyvaneTest::binaryDir() + QStringLiteral("/device-display");
    QDir().mkpath(out);
    const QPoint windowAt = window.mapToGlobal(QPoint(0, 0));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, windowAt.x(), windowAt.y(), window.width(), window.height())
        .save(out + QStringLiteral("/camera-page.png"));

    // Beauty on and off, mirror twice, while the preview runs.
    camera->beautyButton()->click();
    // qWait keeps the event loop running, so the preview goes on for a while with beauty switched
    // on.
    QTest::qWait(300);
    camera->beautyButton()->click();
    camera->faceMirrorButton()->click();
    camera->faceMirrorButton()->click();
    camera->stopDetect();
    EXPECT_FALSE(camera->isDetecting());
    EXPECT_FALSE(camera->noneDeviceLabel()->isHidden());
}

}  // namespace

namespace {

// Reads the screen, not the widget, so the widget must be exposed, and whatever lies over it is in
// the picture too; the pop-up test relies on that. A failed save fails the test without ending it.
QImage shoot(QWidget* widget, const QString& name) {
    const QString out = SkyvaneTest::binaryDir() + QStringLiteral("/device-display");
    QDir().mkpath(out);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
    EXPECT_TRUE(shot.save(out + QLatin1Char('/') + name));
    return shot;
}

TEST_F(DeviceRealFacadeTest, DeviceCheckPageWithTheRealPages) {
    QWidget window;
    window.setObjectName(QStringLiteral("DeviceWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#DeviceWindow { background: #F3F5F8; }"));
    window.resize(1060, 680);
    Lyn::NavWidget nav(&window);
    nav.move(0, 0);
    auto* page = new Lyn::DeviceDetectView(&window);
    page->setGeometry(160, 0, 900, 680);
    QObject::connect(page, &Lyn::DeviceDetectView::deviceDetectedFlagChanged, &nav,
                     &Lyn::NavWidget::onDeviceDetectedFlagChanged);
    // Called by hand once, because no signal has been sent yet and the mark must first reflect the
    // cleared flag.
    nav.onDeviceDetectedFlagChanged();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    page->Refresh();
    ASSERT_NE(nav.deviceMark(), nullptr);
    EXPECT_FALSE(nav.deviceMark()->isHidden());
    QTest::qWait(200);
    shoot(&window, QStringLiteral("device-check.png"));

    playTone();
    page->Start();
    EXPECT_TRUE(page->micWidget()->isDetecting());
    EXPECT_TRUE(page->speakerWidget()->isDetecting());
    EXPECT_TRUE(page->cameraWidget()->isDetecting());
    QTest::qWait(800);
    shoot(&window, QStringLiteral("device-check-testing.png"));
    page->micWidget()->detectOkButton()->click();
    // The speaker is still unconfirmed, so two passed devices must not hide the mark.
    EXPECT_FALSE(nav.deviceMark()->isHidden());
    page->speakerWidget()->detectOkButton()->click();
    // All three passed: the navigation dot goes.
    EXPECT_EQ(GlobalConfig::GetInstance().GetDevsDetectedFlag(), 7);
    EXPECT_TRUE(nav.deviceMark()->isHidden());
    page->Stop();
    EXPECT_FALSE(page->cameraWidget()->isDetecting());
    QTest::qWait(100);
    shoot(&window, QStringLiteral("device-check-passed.png"));
    Lyn::MainWindowUiHooks::reset();
}

TEST_F(DeviceRealFacadeTest, PopupBelowItsAnchor) {
    QWidget window;
    window.setObjectName(QStringLiteral("DeviceWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#DeviceWindow { background: #2B2B2B; }"));
    window.resize(700, 460);
    auto* anchor = new QPushButton(QStringLiteral("devices"), &window);
    anchor->setGeometry(400, 20, 80, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    Lyn::DeviceSeletionWidget popup(&window);
    // The middle of the button's lower edge: at (400, 20) with size 80 by 24 this is (440, 44) in
    // the window, here in screen coordinates.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    // Moves the pop-up left by the arrow's offset inside it, so that the arrow and not the
    // pop-up's corner lands on the point.
    popup.move(below.x() - popup.arrowLeftSpacing(), below.y());
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup, SkyvaneTest::kWaitMs));
    playTone();
    // Written to the settings rather than chosen in the list, so the pop-up is hidden and shown
    // again to take it up. The tone plays only into the second sink, so the meter moves if that
    // choice was taken.
    GlobalConfig::GetInstance().SetSelectMic(monitorOf(kSecondDescription));
    popup.hide();
    popup.show();
    popup.micPicker()->testButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(popup.micPicker()->levelMeter()->value() > 0, SkyvaneTest::kWaitMs);
    QTest::qWait(300);
    // Without a compositor (Xvfb) the translucent parts show black.
    shoot(&window, QStringLiteral("popup.png"));
    // The arrow starts under the anchor's middle.
    auto* arrow = popup.findChild<QLabel*>(QStringLiteral("DeviceSelectionWidget_arrow"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->mapToGlobal(QPoint(0, 0)), below);
    popup.hide();
}

}  // namespace
