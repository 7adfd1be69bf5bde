// The voice engine's hand-over at release: the room thread keeps delivering received audio and reading
// the levels for its state report while the GUI thread releases and deletes the engine (a leave whose wait
// timed out leaves room traffic arriving). Each use runs on a live engine or is skipped, never on a
// deleted one (AddressSanitizer would report it).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "EventLines.h"
#include "ZoneFrame.h"
#include "ZoneFrameTestAccess.h"
#include "voice/NullAudioDevice.h"
#include "voice/VoiceEngine.h"

using Parlo::WBZoneFrame;
using Access = Parlo::WBZoneFrameTestAccess;

namespace {

void ignoreLog(Parlo::SdkLogLevel, const char*) {}
void ignoreEvent(std::string) {}

TEST(ZoneFrameVoiceLifetime, RoomThreadUsesDuringReleaseAreSafe) {
    // An engine over the null device (clocked, no sound server needed); the other tests of this binary
    // run without audio, so that is restored at the end.
    Parlo::Voice::VoiceEngine::SetDeviceFactory(
        [] { return std::unique_ptr<Parlo::Voice::AudioDevice>(std::make_unique<Parlo::Voice::NullAudioDevice>()); });
    zoneframe_test::EventLines sink{ignoreEvent};
    for (int round = 0; round < 20; ++round) {
        auto* frame = static_cast<WBZoneFrame*>(Parlo::create_zone_frame());
        ASSERT_EQ(
            frame->init(&sink, ignoreLog, &sink, Parlo::kZoneFrameEnvTest, &sink, "https://track.skyvane.example"), 0);
        ASSERT_TRUE(Access::engineRunning(*frame)) << round;
        std::atomic<bool> stop{false};
        std::atomic<long> uses{0};
        std::thread room([&] {
            // An RTP-sized packet that is no combined packet: handed to the engine as one.
            uint8_t packet[64] = {0x80, 120};
            while (!stop.load()) {
                Access::roomAudio(*frame, 0, packet, sizeof(packet));
                Access::stateLevels(*frame);
                uses++;
            }
        });
        while (uses.load() < 50) std::this_thread::yield();
        Access::releaseEngine(*frame);
        EXPECT_FALSE(Access::engineRunning(*frame));
        const long after = uses.load();
        while (uses.load() < after + 50) std::this_thread::yield();  // the room goes on without an engine
        stop = true;
        room.join();
        Access::reset(*frame);
        frame->destroy();
        Parlo::destroy_zone_frame();
    }
    Parlo::Voice::VoiceEngine::SetDeviceFactory([] { return std::unique_ptr<Parlo::Voice::AudioDevice>(); });
}

}  // namespace
