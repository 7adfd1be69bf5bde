#include "VoiceChannel.h"

#include <sys/random.h>

#include <cstring>

#include "CodecList.h"
#include "RtpPacket.h"
#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
uint32_t randomWord() {
    uint32_t v = 0;
    if (getrandom(&v, sizeof(v), 0) != static_cast<ssize_t>(sizeof(v))) v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&v));
    return v;
}
constexpr size_t kMaxPacket = RtpPacket::kHeaderBytes + 1275;
}  // namespace

VoiceChannel::VoiceChannel(int id) : id_(id), sequence_(static_cast<uint16_t>(randomWord())), timestamp_(randomWord()), ssrc_(randomWord()) {
    const CodecInst* opus = CodecList::Find(CodecList::kOpusPayloadType);
    VOICE_CHECK(opus != nullptr);
    send_codec_ = *opus;
    encoder_ = CodecList::CreateEncoder(send_codec_);
}

int VoiceChannel::SetSendCodec(const CodecInst& codec) {
    if (!CodecList::Acceptable(codec)) return -1;
    auto encoder = CodecList::CreateEncoder(codec);
    if (!encoder) return -1;
    std::lock_guard<std::mutex> lock(send_mutex_);
    if (dtx_) encoder->SetDtx(true);
    encoder_ = std::move(encoder);
    send_codec_ = codec;
    send_resampler_.Reset();
    return 0;
}

int VoiceChannel::GetSendCodec(CodecInst& codec) const {
    std::lock_guard<std::mutex> lock(send_mutex_);
    codec = send_codec_;
    return encoder_ ? 0 : -1;
}

void VoiceChannel::SetVad(bool enable, bool disable_dtx) {
    std::lock_guard<std::mutex> lock(send_mutex_);
    dtx_ = enable && !disable_dtx;
    if (encoder_) encoder_->SetDtx(dtx_);
}

void VoiceChannel::SetSending(bool on) {
    std::lock_guard<std::mutex> lock(send_mutex_);
    sending_ = on;
    if (!on) {
        combiner_.Clear();
        if (encoder_) encoder_->Reset();
    }
}

void VoiceChannel::Encode(const int16_t* block, bool combine, Packets* out) {
    std::lock_guard<std::mutex> lock(send_mutex_);
    if (!sending_ || !encoder_) return;
    const int rate = encoder_->SampleRateHz();
    const size_t samples = static_cast<size_t>(rate / 100);
    int16_t resampled[kDeviceFramesPer10Ms];
    const int16_t* input = block;
    if (rate != kDeviceRateHz) {
        int n = send_resampler_.Process(kDeviceRateHz, rate, block, kDeviceFramesPer10Ms, resampled, samples);
        if (n < 0) return;
        // The resampler's first block may come out short: pad with silence.
        if (static_cast<size_t>(n) < samples) std::memset(resampled + n, 0, (samples - static_cast<size_t>(n)) * sizeof(int16_t));
        input = resampled;
    }
    uint8_t payload[1275];
    EncodedInfo info = encoder_->Encode(timestamp_, input, samples, sizeof(payload), payload);
    timestamp_ += static_cast<uint32_t>(encoder_->RtpTimestampRateHz() / 100);
    if (info.encoded_bytes == 0) return;
    uint8_t packet[kMaxPacket];
    size_t len = RtpPacket::Build(static_cast<uint8_t>(info.payload_type), false, sequence_++, info.encoded_timestamp,
                                  ssrc_, payload, info.encoded_bytes, packet, sizeof(packet));
    if (len == 0) return;
    combiner_.Add(packet, len, combine, [out](const uint8_t* data, size_t n) { out->emplace_back(data, data + n); });
}

void VoiceChannel::SetReceiving(bool on) {
    std::lock_guard<std::mutex> lock(receive_mutex_);
    receiving_ = on;
    if (!on) jitter_.Reset();
}

int VoiceChannel::ReceivePacket(const uint8_t* data, size_t len, int64_t arrival_ms) {
    RtpPacket packet;
    if (!packet.Parse(data, len)) return -1;
    std::lock_guard<std::mutex> lock(receive_mutex_);
    if (!receiving_) return -1;
    return jitter_.InsertPacket(packet, arrival_ms) == AudioJitterBuffer::InsertResult::kInserted ? 0 : -1;
}

int VoiceChannel::GetNetworkStatistics(NetworkStatistics& stats) {
    std::lock_guard<std::mutex> lock(receive_mutex_);
    jitter_.GetNetworkStatistics(stats);
    return 0;
}

int VoiceChannel::SetRxAgc(bool enable, int mode) {
    std::lock_guard<std::mutex> lock(receive_mutex_);
    if (!rx_processing_) {
        if (!enable) return 0;
        rx_processing_ = std::make_unique<VoiceProcessing>();
    }
    return rx_processing_->SetAgc(enable, mode);
}

int VoiceChannel::SetRxDenoiseLevel(int level) {
    if (level < 0 || level > 4) return -1;
    std::lock_guard<std::mutex> lock(receive_mutex_);
    if (!rx_processing_) {
        if (level == 0) return 0;
        rx_processing_ = std::make_unique<VoiceProcessing>();
    }
    return rx_processing_->SetDenoiseLevel(level);
}

void VoiceChannel::SetPlaying(bool on) {
    playing_ = on;
    if (!on) output_level_.Clear();
}

void VoiceChannel::GetPlayoutBlock(int16_t* block, int64_t now_ms) {
    {
        std::lock_guard<std::mutex> lock(receive_mutex_);
        if (receiving_) {
            jitter_.GetAudio(block, now_ms);
            if (rx_processing_ && rx_processing_->active()) rx_processing_->Process(block, 0, nullptr);
        } else {
            std::memset(block, 0, kDeviceFramesPer10Ms * sizeof(int16_t));
        }
    }
    {
        std::lock_guard<std::mutex> lock(file_mutex_);
        file_.MixInto(block);
    }
    output_level_.Compute(block, kDeviceFramesPer10Ms);
}

int VoiceChannel::StartPlayingFile(const char* file, bool loop, float volume_scaling, int start_ms, int stop_ms) {
    if (!file) return -1;
    // Read outside the lock: the playout thread goes on meanwhile.
    FilePlayer player;
    if (!player.Open(file, loop, volume_scaling, start_ms, stop_ms)) return -1;
    std::lock_guard<std::mutex> lock(file_mutex_);
    file_ = std::move(player);
    return 0;
}

void VoiceChannel::StopPlayingFile() {
    std::lock_guard<std::mutex> lock(file_mutex_);
    file_.Close();
}

bool VoiceChannel::PlayingFile() const {
    std::lock_guard<std::mutex> lock(file_mutex_);
    return file_.playing();
}

}  // namespace Voice
}  // namespace Parlo
