#pragma once
// One channel of the engine. Its send side encodes the processed microphone blocks with the chosen send
// codec into RTP packets; its receive side buffers and decodes the packets given back to it; its playout
// side gives the decoded audio, with a locally played file mixed in, to the engine's mixer. The send
// side runs on the capture thread, the receive side on the caller's thread (the room's), the playout side
// on the playout thread; each has its own lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "AudioEncoder.h"
#include "AudioJitterBuffer.h"
#include "AudioLevel.h"
#include "AudioResampler.h"
#include "CombinedAudioPacket.h"
#include "FilePlayer.h"
#include "VoiceProcessing.h"
#include "VoiceTypes.h"

namespace Parlo {
namespace Voice {

class VoiceChannel {
public:
    using Packets = std::vector<std::vector<uint8_t>>;

    explicit VoiceChannel(int id);
    int id() const { return id_; }

    // Send side.
    int SetSendCodec(const CodecInst& codec);
    int GetSendCodec(CodecInst& codec) const;
    void SetVad(bool enable, bool disable_dtx);
    void SetSending(bool on);
    bool sending() const { return sending_.load(); }
    // One processed microphone block (48 kHz mono) in; the packets to send out, combined when `combine`.
    void Encode(const int16_t* block, bool combine, Packets* out);

    // Receive side.
    void SetReceiving(bool on);
    bool receiving() const { return receiving_.load(); }
    // -1 for a packet that is not RTP or is refused by the jitter buffer.
    int ReceivePacket(const uint8_t* data, size_t len, int64_t arrival_ms);
    int GetNetworkStatistics(NetworkStatistics& stats);
    int SetRxAgc(bool enable, int mode);
    int SetRxDenoiseLevel(int level);

    // Playout side.
    void SetPlaying(bool on);
    bool playing() const { return playing_.load(); }
    // One 10 ms block (48 kHz mono) of what the channel plays.
    void GetPlayoutBlock(int16_t* block, int64_t now_ms);
    unsigned OutputLevel() const { return output_level_.LevelFullRange(); }
    int StartPlayingFile(const char* file, bool loop, float volume_scaling, int start_ms, int stop_ms);
    void StopPlayingFile();
    bool PlayingFile() const;

private:
    const int id_;
    std::atomic<bool> sending_{false};
    std::atomic<bool> receiving_{false};
    std::atomic<bool> playing_{false};

    mutable std::mutex send_mutex_;
    CodecInst send_codec_;
    std::unique_ptr<AudioEncoder> encoder_;
    AudioResampler send_resampler_;
    bool dtx_ = false;
    uint16_t sequence_ = 0;
    uint32_t timestamp_ = 0;
    uint32_t ssrc_ = 0;
    CombinedAudioPacket combiner_;

    std::mutex receive_mutex_;
    AudioJitterBuffer jitter_;
    std::unique_ptr<VoiceProcessing> rx_processing_;

    mutable std::mutex file_mutex_;
    FilePlayer file_;

    AudioLevel output_level_;
};

}  // namespace Voice
}  // namespace Parlo
