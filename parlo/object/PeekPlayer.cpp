#include "object/PeekPlayer.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "api_peek.h"
#include "object/PeekFrameWork.h"
#include "object/VideoCodecConfig.h"
#include "object/VideoFramePlanes.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

void Sleep(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// NAL unit types: H.264's slices (1 to 5, 5 the IDR one) and parameter sets, H.265's pictures (below 32,
// 19 and 20 the IDR ones) and parameter sets.
constexpr unsigned kAvcIdrSlice = 5;
constexpr unsigned kAvcSps = 7;
constexpr unsigned kAvcPps = 8;
constexpr unsigned kHevcIdrWithLeading = 19;
constexpr unsigned kHevcIdrNoLeading = 20;
constexpr unsigned kHevcVps = 32;
constexpr unsigned kHevcSps = 33;
constexpr unsigned kHevcPps = 34;

}  // namespace

PeekPlayer::PeekPlayer(PeekFrameWork* framework) : framework_(framework) {}

PeekPlayer::~PeekPlayer() {
    stop();
    kept_.clear();
    if (h264_decoder_) h264_decoder_->UnInit();
    if (h265_decoder_) h265_decoder_->UnInit();
    FreeVideoFramePlanes(picture_);
}

void PeekPlayer::start(IPeekerFilter* filter) {
    if (filter == nullptr || framework_ == nullptr || started_) return;
    filter_ = filter;
    if (!thread_.Start([this](LoopThread::Control& control) { loop_event(control); })) {
        Error("PeekPlayer::start decode thread failed");
        filter_ = nullptr;
        return;
    }
    started_ = 1;
}

void PeekPlayer::stop() {
    if (started_) {
        if (thread_.Stop(stop_bound_) == LoopThread::Stopped::kLetGo)
            Warning("PeekPlayer::stop decode thread did not end within %u ms: let go, it ends on its own\n",
                    static_cast<unsigned>(stop_bound_.count()));
        started_ = 0;
    }
    filter_ = nullptr;
}

void PeekPlayer::loop_event(LoopThread::Control& control) {
    IPeekerFilter* filter = nullptr;
    peek_handle_t* session = nullptr;
    if (!control.Step([&] {
            filter = filter_.load();
            session = framework_ ? framework_->get_session() : nullptr;
        }))
        return;
    if (filter == nullptr || session == nullptr) {
        Warning("filter_ == NULL or framework_ == NULL or session = NULL\n");
        return;
    }
    while (control.Running()) {
        bool taken = false;
        if (!control.Step([&] { taken = take_frame(control, session, filter); })) break;
        if (!taken) Sleep(kPollMs);
    }
}

bool PeekPlayer::take_frame(const LoopThread::Control& control, peek_handle_t* session, IPeekerFilter* filter) {
    std::lock_guard<std::mutex> writing(write_mutex_);
    peek_frame_t* frame = peek_get_frame(session);
    if (frame == nullptr) return false;
    if (decode_thumbnail(frame->uid, frame->codec, frame->data, static_cast<int>(frame->length), picture_)) {
        if (control.Running()) {
            filter->write(frame->uid, frame->rid, picture_);
            ++written_;
        }
    }
    peek_release_frame(session, frame);
    return true;
}

bool PeekPlayer::decode_thumbnail(uint32_t uid, uint8_t codec, unsigned char* data, int length, VideoFrame& out) {
    const uint8_t chosen = codec == kCodecH265 ? kCodecH265 : kCodecH264;
    const bool key = is_complete_key_picture(data, length, chosen);
    ++decodes_;
    if (key) {
        const auto host = host_kinds_.find(uid);
        if (host != host_kinds_.end() && host->second.codec == chosen) {
            const PictureKind kind = host->second;
            const auto kept = kept_decoder(kind);
            if (kept != kept_.end()) {
                if (kept->decoder->DecodeVideoData(data, length, out) && out.width == kind.width &&
                    out.height == kind.height) {
                    last_codec_ = static_cast<int>(chosen);
                    kept->used = decodes_;
                    return true;
                }
                // Failed, or a picture of another size: decoded again below by a started decoder.
                kept_.erase(kept);
            }
        }
    }
    VideoDecoder* decoder = get_decoder(uid, codec);
    if (decoder == nullptr) return false;
    if (!decoder->DecodeVideoData(data, length, out)) {
        ++failed_;
        return false;
    }
    if (key) {
        const PictureKind kind{chosen, out.width, out.height};
        if (host_kinds_.size() >= kMaxRememberedHosts && host_kinds_.find(uid) == host_kinds_.end()) host_kinds_.clear();
        host_kinds_[uid] = kind;
        keep_started_decoder(kind);
    }
    return true;
}

std::vector<PeekPlayer::KeptDecoder>::iterator PeekPlayer::kept_decoder(const PictureKind& kind) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->kind == kind) return it;
    }
    return kept_.end();
}

void PeekPlayer::keep_started_decoder(const PictureKind& kind) {
    if (kept_decoder(kind) != kept_.end()) return;
    if (kept_.size() >= kMaxKeptDecoders) {
        auto oldest = kept_.begin();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->used < oldest->used) oldest = it;
        }
        kept_.erase(oldest);
    }
    // The started decoder is kept; the next start makes another.
    std::shared_ptr<VideoDecoder>& started = kind.codec == kCodecH265 ? h265_decoder_ : h264_decoder_;
    kept_.push_back(KeptDecoder{kind, std::move(started), decodes_});
}

bool PeekPlayer::is_complete_key_picture(const unsigned char* data, int length, uint8_t codec) {
    if (data == nullptr || length <= 0) return false;
    const bool hevc = codec == kCodecH265;
    bool vps = false, sps = false, pps = false;
    const size_t size = static_cast<size_t>(length);
    // Each unit follows a 00 00 01 start code; the first picture's unit decides.
    for (size_t i = 0; i + 3 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
        const unsigned char header = data[i + 3];
        i += 3;
        if (hevc) {
            const unsigned type = (header >> 1) & 0x3fu;
            if (type < kHevcVps) return vps && sps && pps && (type == kHevcIdrWithLeading || type == kHevcIdrNoLeading);
            vps = vps || type == kHevcVps;
            sps = sps || type == kHevcSps;
            pps = pps || type == kHevcPps;
        } else {
            const unsigned type = header & 0x1fu;
            if (type >= 1 && type <= kAvcIdrSlice) return sps && pps && type == kAvcIdrSlice;
            sps = sps || type == kAvcSps;
            pps = pps || type == kAvcPps;
        }
    }
    return false;
}

size_t PeekPlayer::kept_decoders() const {
    std::lock_guard<std::mutex> lock(write_mutex_);
    return kept_.size();
}

size_t PeekPlayer::remembered_hosts() const {
    std::lock_guard<std::mutex> lock(write_mutex_);
    return host_kinds_.size();
}

VideoDecoder* PeekPlayer::get_decoder(uint32_t uid, uint8_t codec) {
    std::shared_ptr<VideoDecoder>& decoder = codec == kCodecH265 ? h265_decoder_ : h264_decoder_;
    if (!decoder) decoder = codec == kCodecH265 ? CreateX265Decoder() : CreateX264Decoder();
    last_codec_ = codec == kCodecH265 ? static_cast<int>(kCodecH265) : static_cast<int>(kCodecH264);
    // Each thumbnail is decoded on its own: a decoder that saw the previous one starts over.
    decoder->UnInit();
    if (!decoder->Init()) {
        Warning("init decoder failed! uid = %u\n", uid);
        return nullptr;
    }
    return decoder.get();
}

void PeekPlayer::del_speaker(uint32_t uid) {
    std::lock_guard<std::mutex> written(write_mutex_);
    const auto host = host_kinds_.find(uid);
    if (host == host_kinds_.end()) return;
    const PictureKind kind = host->second;
    host_kinds_.erase(host);
    // The decoder of its size goes too when no other host has that size.
    for (const auto& other : host_kinds_) {
        if (other.second == kind) return;
    }
    const auto kept = kept_decoder(kind);
    if (kept != kept_.end()) kept_.erase(kept);
}

void PeekPlayer::clear_speaker() {
    std::lock_guard<std::mutex> written(write_mutex_);
    host_kinds_.clear();
    kept_.clear();
}

}  // namespace Parlo
