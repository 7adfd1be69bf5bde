#pragma once
// The backend of tests and benchmarks: the microphone reads a WAV file (looped, or silence after its
// end), the speaker writes timestamped PCM; the captured blocks may be written the same way. Failures can
// be switched on to stand for a device that went away.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ClockedAudioDevice.h"
#include "TimestampedPcmFile.h"

namespace Parlo {
namespace Voice {

class FileAudioDevice : public ClockedAudioDevice {
public:
    struct Config {
        std::string input_wav;    // empty: silence
        bool loop_input = true;
        std::string playout_pcm;  // empty: played into nothing
        std::string capture_pcm;  // empty: the captured blocks are not recorded
    };

    explicit FileAudioDevice(const Config& config);
    ~FileAudioDevice() override;

    std::vector<Entry> Devices(DeviceFlow flow, std::string* default_id) override;
    // While on, the flow fails every block (the engine hears of it once).
    void SetFailing(DeviceFlow flow, bool failing);
    // The blocks the flow failed so far: a test knows how long a failure lasted in the device's own time.
    uint64_t FailedBlocks(DeviceFlow flow) const;

protected:
    bool Capture(int16_t* block, int64_t time_us) override;
    bool Play(const int16_t* block, int64_t time_us) override;
    bool OpenRecording() override;
    bool OpenPlayout() override;
    void CloseRecording() override;
    void ClosePlayout() override;

private:
    Config config_;
    std::vector<int16_t> input_;  // 48 kHz mono
    size_t position_ = 0;
    TimestampedPcmFile playout_file_;
    TimestampedPcmFile capture_file_;
    std::atomic<bool> capture_failing_{false};
    std::atomic<bool> playout_failing_{false};
    std::atomic<uint64_t> capture_failed_blocks_{0};
    std::atomic<uint64_t> playout_failed_blocks_{0};
};

}  // namespace Voice
}  // namespace Parlo
