#pragma once
// Local playout of a WAV file on one channel: the file is read whole, turned into 48 kHz mono once, and
// given out in 10 ms blocks, looping when asked.
#include <cstdint>
#include <string>
#include <vector>

namespace Parlo {
namespace Voice {

class FilePlayer {
public:
    // False for an unreadable file or a range outside it. `start_ms`/`stop_ms` of 0 mean the whole file.
    bool Open(const std::string& path, bool loop, float volume_scaling, int start_ms, int stop_ms);
    void Close();
    bool playing() const { return playing_; }
    // Adds (mixes) the next 10 ms (480 samples) into `block`; false once a file that does not loop ends.
    bool MixInto(int16_t* block);

private:
    std::vector<int16_t> audio_;  // 48 kHz mono, the chosen range, scaled
    size_t position_ = 0;
    bool loop_ = false;
    bool playing_ = false;
};

}  // namespace Voice
}  // namespace Parlo
