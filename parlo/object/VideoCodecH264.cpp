/*
 * Encodes pictures to H.264 with x264, one blocking call per picture, and ties the shared FFmpeg
 * decoder to the H.264 codec id. Size, frame rate and bitrate must be stored before Init, which
 * turns them into x264's parameter block, opens the encoder and allocates its input picture. Each
 * encode call scales the caller's frame straight into that picture, runs x264 and copies the
 * result into one output buffer that the next call reuses. A bitrate change edits the same
 * parameter block and hands it to the open encoder. UnInit releases everything but the stored
 * settings, so Init can run again.
 */
#include "VideoCodecH264.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

constexpr const char* kPreset = "faster";
constexpr const char* kTune = "zerolatency";
constexpr const char* kProfile = "baseline";

// A key picture every six seconds.
constexpr int kKeyIntervalSeconds = 6;
// Every tenth key picture after the first is logged.
constexpr int64_t kKeyFrameLogEvery = 10;

}  // namespace

// The lambda runs at the first call and its result stays in a function static, whose
// initialisation C++ makes thread-safe, so encoders may start on several threads at once.
bool X264NamesAvailable() {
    static const bool available = [] {
        const bool ok = CodecNameListed(x264_preset_names, kPreset) && CodecNameListed(x264_tune_names, kTune) &&
                        CodecNameListed(x264_profile_names, kProfile);
        if (!ok)
            Error("x264 build %d lacks preset \"%s\", tune \"%s\" or profile \"%s\"", X264_BUILD, kPreset, kTune,
                  kProfile);
        return ok;
    }();
    return available;
}

H264Encoder::H264Encoder() {
    std::memset(&param_, 0, sizeof(param_));
    std::memset(&picture_in_, 0, sizeof(picture_in_));
    std::memset(&picture_out_, 0, sizeof(picture_out_));
}

H264Encoder::~H264Encoder() { UnInit(); }

// Runs between the preset and the profile in Init: the values here replace those of the preset,
// and the profile then has the last word.
void H264Encoder::ConfigParam() {
    const int fps = encoder_info_.frame_rate;
    const int bitrate = static_cast<int>(bitrate_kbps_);
    param_.i_threads = 0;  // automatic
    param_.i_sync_lookahead = 0;
    param_.i_width = encoder_info_.dst_width;
    param_.i_height = encoder_info_.dst_height;
    param_.i_fps_num = static_cast<uint32_t>(fps);
    param_.i_fps_den = 1;
    // Equal bounds give a fixed key distance: at 15 pictures per second both are 90.
    param_.i_keyint_max = kKeyIntervalSeconds * fps;
    param_.i_keyint_min = kKeyIntervalSeconds * fps;
    param_.i_bframe = 0;
    param_.i_frame_reference = 4;
    param_.b_deblocking_filter = 2048;  // any non-zero value switches the filter on
    param_.i_deblocking_filter_alphac0 = 2;
    param_.i_deblocking_filter_beta = 2;
    // Matters to CABAC coding only, which the baseline profile does not have.
    param_.i_cabac_init_idc = 2;
    // The VUI fields only tell a decoder how to read the samples; x264 converts nothing because of
    // them.
    param_.vui.b_fullrange = 1;
    param_.vui.i_colorprim = 2;  // unspecified
    param_.vui.i_transfer = 2;
    param_.vui.i_colmatrix = 2;
    param_.i_log_level = X264_LOG_NONE;
    param_.analyse.inter = X264_ANALYSE_I4x4 | X264_ANALYSE_I8x8;
    param_.analyse.i_me_method = X264_ME_DIA;
    param_.rc.i_rc_method = X264_RC_CRF;  // f_rf_constant keeps the preset's value
    param_.rc.i_qp_constant = 15;
    param_.rc.i_qp_min = 5;
    param_.rc.i_qp_max = 34;
    param_.rc.i_qp_step = 2;
    // Integer arithmetic, multiplied first: 640 kbit/s gives 480 here and a cap of 640 below.
    param_.rc.i_bitrate = 3 * bitrate / 4;
    param_.rc.f_rate_tolerance = 1.0f;
    // In CRF mode quality is the target, so this cap and the buffer size are what hold the rate
    // down.
    param_.rc.i_vbv_max_bitrate = bitrate;
    // In kbit: at a cap of 640 kbit/s the buffer holds 1.25 seconds of output, and it starts 90%
    // full.
    param_.rc.i_vbv_buffer_size = 800;
    param_.rc.f_vbv_buffer_init = 0.9f;
    param_.rc.i_aq_mode = X264_AQ_VARIANCE;
    param_.rc.f_aq_strength = 1.3f;
    param_.rc.b_mb_tree = 1;
    param_.rc.f_qcompress = 0.75f;
    param_.b_repeat_headers = 1;  // parameter sets before every key picture
    // Start codes instead of length fields in front of the units, as the encoder interface
    // promises its callers.
    param_.b_annexb = 1;
}

bool H264Encoder::Init() {
    // A second Init keeps the running encoder and its settings; a new size or frame rate takes
    // effect only after UnInit.
    if (inited_) {
        Info("H264Encoder::Init already init");
        return true;
    }
    // The stored info starts as all zeros, so an Init without SetCodecInfo ends here.
    if (encoder_info_.dst_width <= 0 || encoder_info_.dst_height <= 0 || encoder_info_.frame_rate <= 0) {
        Info("H264Encoder::Init encoder_info_.dst_width=%d,encoder_info_.dst_height=%d,encoder_info_.frame_rate=%d",
             encoder_info_.dst_width, encoder_info_.dst_height, encoder_info_.frame_rate);
        return false;
    }
    if (!X264NamesAvailable()) return false;
    // 4:2:0 pictures have even sides; an odd region loses its last column or row.
    if ((encoder_info_.dst_width | encoder_info_.dst_height) & 1) {
        Info("H264Encoder::Init odd size %dx%d encoded as %dx%d", encoder_info_.dst_width, encoder_info_.dst_height,
             encoder_info_.dst_width & ~1, encoder_info_.dst_height & ~1);
        // Clearing the lowest bit turns 641 into 640. The stored info itself changes, so the
        // scaler, x264 and GetCodecInfo agree on the size.
        encoder_info_.dst_width &= ~1;
        encoder_info_.dst_height &= ~1;
        // A side of 1 has just become 0.
        if (encoder_info_.dst_width <= 0 || encoder_info_.dst_height <= 0) return false;
    }
    // A starting size of half a byte per pixel, a third of the raw 4:2:0 picture: 153600 bytes for
    // 640x480. EncodeVideoData grows it when a picture needs more.
    out_buffer_.assign(static_cast<size_t>(encoder_info_.dst_width) * encoder_info_.dst_height / 2, 0);

    x264_param_default(&param_);
    int ret = x264_param_default_preset(&param_, kPreset, kTune);
    if (ret < 0) {
        Error("x264_param_default_preset failed,ret =%d.", ret);
        return false;
    }
    ConfigParam();
    ret = x264_param_apply_profile(&param_, kProfile);
    if (ret < 0) {
        Error("x264_param_apply_profile failed,ret =%d.", ret);
        return false;
    }
    encoder_ = x264_encoder_open(&param_);
    if (encoder_ == nullptr) {
        Error("x264_encoder_open failed,ret =%d.", 0);
        return false;
    }
    ret = x264_picture_alloc(&picture_in_, X264_CSP_I420, encoder_info_.dst_width, encoder_info_.dst_height);
    if (ret < 0) {
        Error("x264_picture_alloc failed,ret =%d.", ret);
        // Closed here so that a failed Init leaves no open encoder behind for the next Init to
        // overwrite.
        x264_encoder_close(encoder_);
        encoder_ = nullptr;
        return false;
    }
    // The picture is a plain struct with no null state, so this flag tells UnInit whether there
    // are planes to free.
    picture_allocated_ = true;
    frame_count_ = 0;
    key_frame_count_ = 0;
    // Set last, because EncodeVideoData and SetBitrate take it as proof that the encoder and
    // picture exist.
    inited_ = true;
    return true;
}

// Can be called twice or after a failed Init, since each resource is tested first. It also ends
// the life of the bytes the last EncodeVideoData handed out.
void H264Encoder::UnInit() {
    if (encoder_ != nullptr) x264_encoder_close(encoder_);
    encoder_ = nullptr;
    if (picture_allocated_) x264_picture_clean(&picture_in_);
    picture_allocated_ = false;
    scaler_.Reset();
    out_buffer_.clear();
    out_buffer_.shrink_to_fit();
    inited_ = false;
}

bool H264Encoder::EncodeVideoData(const VideoFrame& frame, unsigned char** data, int* length, int* is_key,
                                  bool force_key) {
    if (!inited_ || encoder_ == nullptr) {
        Error("H264Encoder inited failed");
        return false;
    }
    if (data == nullptr || length == nullptr) return false;
    // Writes with x264's own strides, which may be wider than the picture. A frame that cannot be
    // scaled uses up no timestamp.
    if (!scaler_.Scale(frame, picture_in_.img.plane, picture_in_.img.i_stride, encoder_info_.dst_width,
                       encoder_info_.dst_height))
        return false;
    ++frame_count_;
    // The count has already gone up, so timestamps run 1, 2, 3 and so on, in units of one picture.
    picture_in_.i_pts = frame_count_ * param_.i_fps_den;
    // With AUTO x264 picks the type within the key interval; IDR makes this very picture a key
    // picture.
    picture_in_.i_type = force_key ? X264_TYPE_IDR : X264_TYPE_AUTO;

    x264_nal_t* nals = nullptr;
    int nal_count = 0;
    // Returns the total bytes of all units. Zero, meaning no picture came out, is treated as a
    // failure like a negative value.
    const int size = x264_encoder_encode(encoder_, &nals, &nal_count, &picture_in_, &picture_out_);
    if (size <= 0 || nals == nullptr || nal_count <= 0) {
        Error("x264_encoder_encode failed");
        return false;
    }
    // x264 lays all units of a picture out one after the other, so they are copied in one piece.
    if (out_buffer_.size() < static_cast<size_t>(size)) out_buffer_.resize(static_cast<size_t>(size) + 1);
    // The units are in x264's memory, which holds them only until its next call.
    std::memcpy(out_buffer_.data(), nals[0].p_payload, static_cast<size_t>(size));

    const bool key = picture_out_.i_type == X264_TYPE_IDR;
    if (is_key != nullptr) *is_key = key ? 1 : 0;
    if (key) {
        if (key_frame_count_ % kKeyFrameLogEvery == 0)
            Info("H264Encoder::EncodeVideoData KeyFrame,picture_out_.i_type=%d", picture_out_.i_type);
        ++key_frame_count_;
    }
    *data = out_buffer_.data();
    *length = size;
    return true;
}

bool H264Encoder::EncodeVideoDataAsync(const VideoFrame&, bool) {
    Error("H264Encoder::EncodeVideoDataAsync is not supported");
    return false;
}

// Before Init the value is only stored and ConfigParam picks it up; a later SetCodecInfo replaces
// it with the bitrate of the level. While running, the same three-quarter rule applies: 1000 gives
// 750 and a cap of 1000.
void H264Encoder::SetBitrate(unsigned int kbps) {
    bitrate_kbps_ = kbps;
    if (inited_) {
        param_.rc.i_bitrate = static_cast<int>(3 * kbps / 4);
        param_.rc.i_vbv_max_bitrate = static_cast<int>(kbps);
        ResetCodec();
    }
    Info("h264 reset codec, rate: %d ", static_cast<int>(kbps));
}

void H264Encoder::ResetCodec() {
    if (encoder_ != nullptr) {
        // Changes the running encoder in place, without reopening it. A refusal is only logged, so
        // the caller of SetBitrate does not learn of it.
        const int ret = x264_encoder_reconfig(encoder_, &param_);
        if (ret < 0) Warning("x264_encoder_reconfig failed,ret =%d.", ret);
    }
}

H264Decoder::H264Decoder() : FfmpegVideoDecoder(AV_CODEC_ID_H264, "H264Decoder") {}

std::shared_ptr<VideoEncoder> CreateX264Encoder() { return std::make_shared<H264Encoder>(); }
std::shared_ptr<VideoDecoder> CreateX264Decoder() { return std::make_shared<H264Decoder>(); }

}  // namespace Parlo
