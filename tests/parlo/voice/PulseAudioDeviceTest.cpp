// The PulseAudio backend against a private PulseAudio daemon that the test starts with a null sink and
// stops again: device lists, capture and playout through the null sink and its monitor, change events,
// volumes, and the errors of a sink that goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "ChildEnd.h"
#include "PulseAudioDevice.h"
#include "VoiceEngineImpl.h"
#include "VoiceTestSupport.h"

extern char** environ;

using namespace Parlo::Voice;
using namespace std::chrono_literals;

namespace {

pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int run(const std::vector<std::string>& args, const std::string& log) {
    pid_t pid = spawn(args, log);
    if (pid < 0) return -1;
    int status = 0;
    if (!room_test::waitForChildEnd(pid, &status, args[0])) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Events : public AudioDeviceObserver {
public:
    void OnDeviceAdded(const char* name) override { add("added " + std::string(name)); }
    void OnDeviceRemoved(const char* name) override { add("removed " + std::string(name)); }
    void OnDefaultDeviceChanged(const char* name, DeviceFlow flow, int role) override {
        add("default " + std::to_string(flow) + " " + std::to_string(role) + " " + name);
    }
    bool has(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& l : lines_)
            if (l == line) return true;
        return false;
    }

private:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class PulseAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty()) << "no temporary folder";
        if (run({"sh", "-c", "command -v pulseaudio && command -v pactl"}, dir_.file("which.log")) != 0)
            GTEST_SKIP() << "pulseaudio or pactl is not installed";
        socket_ = dir_.file("native");
        mkdir(dir_.file("home").c_str(), 0700);
        mkdir(dir_.file("runtime").c_str(), 0700);
        // Nothing of the user's own sound setup is read or touched.
        setenv("HOME", dir_.file("home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.file("runtime").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
        daemon_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                         "--use-pid-file=no", "--log-target=stderr",
                         "-L", "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
                         "-L", "module-null-sink sink_name=skyvane_test sink_properties=device.description=SkyvaneTestSink"},
                        dir_.file("pulseaudio.log"));
        ASSERT_GT(daemon_, 0);
        ASSERT_TRUE(voice_test::waitUntil([&] { return pactl({"info"}) == 0; })) << "the daemon did not start";
        VoiceEngine::SetTraceCallback(&trace_);
    }
    void TearDown() override {
        if (engine_) VoiceEngine::Delete(engine_);
        VoiceEngine::SetTraceCallback(nullptr);
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            int status = 0;
            EXPECT_TRUE(room_test::waitForChildEnd(daemon_, &status, "pulseaudio")) << "the daemon did not end";
        }
        unsetenv("PULSE_SERVER");
    }
    int pactl(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"pactl"};
        all.insert(all.end(), args.begin(), args.end());
        return run(all, dir_.file("pactl.log"));
    }
    std::string name(bool capture, int index) {
        char n[kDeviceNameCapacity] = {};
        int r = capture ? engine_->GetRecordingDeviceName(index, n, nullptr) : engine_->GetPlayoutDeviceName(index, n, nullptr);
        return r == 0 ? n : "<none>";
    }

    voice_test::TempDir dir_;
    voice_test::TraceRecorder trace_;
    std::string socket_;
    pid_t daemon_ = -1;
    VoiceEngine* engine_ = nullptr;
};

TEST_F(PulseAudioDeviceTest, ListsCapturesPlaysReportsChangesAndAVanishedSink) {
    auto owned = std::make_unique<PulseAudioDevice>();
    PulseAudioDevice* device = owned.get();
    engine_ = new VoiceEngineImpl(std::move(owned));
    Events events;
    voice_test::ErrorRecorder errors;
    engine_->RegisterDeviceObserver(&events);
    engine_->RegisterVoiceEngineObserver(errors);
    ASSERT_EQ(engine_->Init(), 0);

    ASSERT_EQ(engine_->GetNumOfPlayoutDevices(), 2);
    EXPECT_EQ(name(false, 0), "default (SkyvaneTestSink)");
    EXPECT_EQ(name(false, 1), "SkyvaneTestSink");
    ASSERT_EQ(engine_->GetNumOfRecordingDevices(), 2);
    EXPECT_EQ(name(true, 0), "default (Monitor of SkyvaneTestSink)");
    EXPECT_EQ(name(true, 1), "Monitor of SkyvaneTestSink");

    EXPECT_EQ(engine_->SetSpeakerVolume(128), 0);
    unsigned volume = 0;
    EXPECT_EQ(engine_->GetSpeakerVolume(volume), 0);
    EXPECT_NEAR(volume, 128, 1);
    EXPECT_EQ(engine_->SetSpeakerVolume(255), 0);

    // A looping tone played to the null sink comes back through its monitor into a sending channel.
    ASSERT_TRUE(voice_test::writeWav(dir_.file("tone.wav"), voice_test::tone(1000, 0.5, 48000, 16000), 48000));
    int speaker = engine_->CreateChannel();
    ASSERT_EQ(engine_->StartPlayout(speaker), 0);
    ASSERT_EQ(engine_->StartPlayingFileLocally(speaker, dir_.file("tone.wav").c_str(), true, kFileFormatWavFile, 1.0f, 0, 0), 0);
    int mic = engine_->CreateChannel();
    ASSERT_EQ(engine_->SetRecordingDevice(1), 0);
    ASSERT_EQ(engine_->StartSend(mic), 0);
    ASSERT_TRUE(voice_test::waitUntil([&] {
        unsigned in = 0, out = 0;
        engine_->GetSpeechInputLevelFullRange(in);
        engine_->GetSpeechOutputLevelFullRange(-1, out);
        return in > 8000 && out > 8000;
    })) << "the tone did not come round";

    ASSERT_EQ(pactl({"load-module", "module-null-sink", "sink_name=second", "sink_properties=device.description=SecondSink"}), 0);
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("added SecondSink"); }));
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("added Monitor of SecondSink"); }));
    // Once a change is reported, the lists answer with it (no table from before the change).
    EXPECT_EQ(engine_->GetNumOfPlayoutDevices(), 3);
    EXPECT_EQ(name(false, 2), "SecondSink");
    EXPECT_EQ(engine_->GetNumOfRecordingDevices(), 3);
    EXPECT_EQ(name(true, 2), "Monitor of SecondSink");
    ASSERT_EQ(pactl({"unload-module", "module-null-sink"}), 0) << "unloads both sinks";
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("removed SecondSink"); }));
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("removed SkyvaneTestSink"); }));
    EXPECT_TRUE(voice_test::waitUntil([&] { return engine_->GetNumOfPlayoutDevices() == 0; }));
    EXPECT_EQ(name(false, 0), "<none>");
    EXPECT_TRUE(voice_test::waitUntil([&] { return errors.count(kVoicePlayoutError) == 1; }));
    EXPECT_TRUE(voice_test::waitUntil([&] { return errors.count(kVoiceRecordingError) == 1; }));
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("default 0 0 "); })) << "no default sink";
    // The streams keep trying without a new report while nothing is there: three more tries each.
    const uint64_t playout_tries = device->FailedTries(kFlowPlayout), capture_tries = device->FailedTries(kFlowCapture);
    EXPECT_TRUE(voice_test::waitUntil([&] {
        return device->FailedTries(kFlowPlayout) >= playout_tries + 3 &&
               device->FailedTries(kFlowCapture) >= capture_tries + 3;
    }));
    EXPECT_EQ(errors.count(kVoicePlayoutError), 1);
    EXPECT_EQ(errors.count(kVoiceRecordingError), 1);

    ASSERT_EQ(pactl({"load-module", "module-null-sink", "sink_name=third", "sink_properties=device.description=ThirdSink"}), 0);
    EXPECT_TRUE(voice_test::waitUntil([&] { return events.has("default 0 0 ThirdSink"); }));
    EXPECT_TRUE(voice_test::waitUntil([&] {
        unsigned out = 0;
        engine_->GetSpeechOutputLevelFullRange(-1, out);
        return out > 8000;
    }));
    EXPECT_EQ(engine_->StopSend(mic), 0);
    EXPECT_EQ(engine_->StopPlayout(speaker), 0);
}

TEST_F(PulseAudioDeviceTest, WithoutAServerTheEngineDoesNotStart) {
    setenv("PULSE_SERVER", ("unix:" + dir_.file("nothing-here")).c_str(), 1);
    engine_ = new VoiceEngineImpl(std::make_unique<PulseAudioDevice>());
    EXPECT_EQ(engine_->Init(), -1);
    EXPECT_EQ(engine_->GetNumOfRecordingDevices(), 0);
    EXPECT_EQ(engine_->CreateChannel(), -1);
}

}  // namespace
