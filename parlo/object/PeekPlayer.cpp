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

}  // namespace

PeekPlayer::PeekPlayer(PeekFrameWork* framework) : framework_(framework) {}

PeekPlayer::~PeekPlayer() {
    stop();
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
    VideoDecoder* decoder = get_decoder(frame->uid, frame->codec);
    if (decoder != nullptr) {
        if (decoder->DecodeVideoData(frame->data, static_cast<int>(frame->length), picture_)) {
            if (control.Running()) {
                filter->write(frame->uid, frame->rid, picture_);
                ++written_;
            }
        } else {
            ++failed_;
        }
    }
    peek_release_frame(session, frame);
    return true;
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
    (void)uid;
    std::lock_guard<std::mutex> written(write_mutex_);
}

void PeekPlayer::clear_speaker() { std::lock_guard<std::mutex> written(write_mutex_); }

}  // namespace Parlo
