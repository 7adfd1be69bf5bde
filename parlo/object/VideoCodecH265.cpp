/*
 * Encodes pictures to H.265 with x265 and ties the shared FFmpeg decoder to the HEVC codec id.
 * Init builds x265's parameters from the stored size, frame rate and bitrate, opens the encoder
 * and points the input picture at a buffer this class owns. Each encode call scales a frame into
 * that buffer and joins the units x265 returns into one output buffer, reused by the next call.
 * Output can lag behind input, so a call may take a picture and return none. The parameter block
 * outlives UnInit and is freed only with the object.
 */
#include "VideoCodecH265.h"

#include <x265.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "parlo/SdkLog.h"

namespace Parlo {

namespace {

constexpr const char* kPreset = "faster";
constexpr const char* kTune = "zerolatency";
// The main profile is 8-bit 4:2:0, which matches the one-byte samples and the plane layout set up
// in Init.
constexpr const char* kProfile = "main";

constexpr int kKeyIntervalSeconds = 6;
// A unit that does not fit grows the output buffer to what is needed plus this margin.
constexpr size_t kOutputMargin = 100;

}  // namespace

bool X265NamesAvailable() {
    // Evaluated at the first call only; later calls, from whatever encoder, get the kept result.
    static const bool available = [] {
        const bool ok = CodecNameListed(x265_preset_names, kPreset) && CodecNameListed(x265_tune_names, kTune) &&
                        CodecNameListed(x265_profile_names, kProfile);
        if (!ok)
            Error("x265 build %d lacks preset \"%s\", tune \"%s\" or profile \"%s\"", X265_BUILD, kPreset, kTune,
                  kProfile);
        return ok;
    }();
    return available;
}

H265Encoder::~H265Encoder() {
    // The encoder is closed before the parameters it was opened with are freed.
    UnInit();
    if (param_ != nullptr) x265_param_free(param_);
    param_ = nullptr;
}

void H265Encoder::ConfigParam() {
    // There is no parameter block until the first Init allocates one.
    if (param_ == nullptr) return;
    const int fps = encoder_info_.frame_rate;
    const int bitrate = static_cast<int>(bitrate_kbps_);
    // Replaces the single frame thread of the zerolatency tuning. With several, x265 works on
    // pictures in parallel, which is why output can come some calls later.
    param_->frameNumThreads = 0;  // automatic
    param_->internalCsp = X265_CSP_I420;
    param_->sourceWidth = encoder_info_.dst_width;
    param_->sourceHeight = encoder_info_.dst_height;
    param_->fpsNum = static_cast<uint32_t>(fps);
    param_->fpsDenom = 1;
    // Equal bounds give a fixed key distance: at 20 pictures per second both are 120.
    param_->keyframeMin = kKeyIntervalSeconds * fps;
    param_->keyframeMax = kKeyIntervalSeconds * fps;
    param_->bframes = 0;
    param_->maxNumReferences = 4;
    param_->logLevel = X265_LOG_NONE;
    param_->rc.rateControlMode = X265_RC_CRF;
    // A lower rate factor means better quality: 26 is the aim, with 15 and 38 as its limits.
    param_->rc.rfConstant = 26.0;
    param_->rc.rfConstantMax = 38.0;
    param_->rc.rfConstantMin = 15.0;
    param_->rc.qpStep = 2;
    // At 1600 kbit/s this is 1200 and the cap below 1600; the 800 kbit buffer then holds half a
    // second.
    param_->rc.bitrate = 3 * bitrate / 4;
    param_->rc.vbvMaxBitrate = bitrate;
    param_->rc.vbvBufferSize = 800;
    param_->rc.vbvBufferInit = 0.9;
    param_->rc.aqMode = X265_AQ_VARIANCE;
    param_->rc.aqStrength = 1.3;
    param_->rc.qCompress = 0.75;
    // Sends the parameter sets again with each key picture, so a decoder can start at any of them.
    param_->bRepeatHeaders = 1;
    param_->bAnnexB = 1;
    param_->deblockingFilterTCOffset = 2;
    param_->deblockingFilterBetaOffset = 2;
    param_->bSaoNonDeblocked = 2048;  // non-zero: on
    param_->searchMethod = X265_DIA_SEARCH;
    param_->bEnableAMP = 1;
    param_->vui.bEnableVideoFullRangeFlag = 1;
    // 2 means unspecified in all three colour fields.
    param_->vui.colorPrimaries = 2;
    param_->vui.transferCharacteristics = 2;
    param_->vui.matrixCoeffs = 2;
}

bool H265Encoder::Init() {
    // The running encoder keeps its settings; call UnInit first to apply a new size or frame rate.
    if (inited_) return true;
    if (encoder_info_.dst_width <= 0 || encoder_info_.dst_height <= 0 || encoder_info_.frame_rate <= 0) {
        Info("H265Encoder::Init encoder_info_.dst_width=%d,encoder_info_.dst_height=%d,encoder_info_.frame_rate=%d",
             encoder_info_.dst_width, encoder_info_.dst_height, encoder_info_.frame_rate);
        return false;
    }
    if (!X265NamesAvailable()) return false;
    // 4:2:0 pictures have even sides; an odd region loses its last column or row.
    encoder_info_.dst_width &= ~1;
    // Width and height are cut in the stored info, so 641x481 becomes 640x480 for the scaler and
    // x265 alike; a side of 1 becomes 0 and is refused next.
    encoder_info_.dst_height &= ~1;
    if (encoder_info_.dst_width <= 0 || encoder_info_.dst_height <= 0) return false;
    const int w = encoder_info_.dst_width;
    const int h = encoder_info_.dst_height;
    out_buffer_.assign(static_cast<size_t>(w) * h / 2, 0);
    // One byte of luma per pixel plus two quarter-size chroma planes: 460800 bytes for 640x480.
    in_buffer_.assign(static_cast<size_t>(w) * h * 3 / 2, 0);

    // A block left from an earlier Init is used again; the defaults written next clear its old
    // values.
    if (param_ == nullptr) param_ = x265_param_alloc();
    if (param_ == nullptr) return false;
    x265_param_default(param_);
    if (x265_param_default_preset(param_, kPreset, kTune) < 0) {
        Error("x265_param_default_preset failed");
        return false;
    }
    // Must come after the preset, which would overwrite these values, and before the profile,
    // which checks and limits them.
    ConfigParam();
    if (x265_param_apply_profile(param_, kProfile) < 0) {
        Error("x265_param_apply_profile failed");
        return false;
    }
    encoder_ = x265_encoder_open(param_);
    if (encoder_ == nullptr) {
        Error("x265_encoder_open failed");
        return false;
    }
    picture_in_ = x265_picture_alloc();
    picture_out_ = x265_picture_alloc();
    if (picture_in_ == nullptr || picture_out_ == nullptr) {
        // Closes the encoder and frees whichever of the two pictures was allocated.
        UnInit();
        return false;
    }
    // Fills the picture with defaults taken from the parameters, so planes and strides have to be
    // set after it.
    x265_picture_init(param_, picture_in_);
    x265_picture_init(param_, picture_out_);
    // The picture borrows this memory: in_buffer_ must not be resized while the encoder is in use,
    // or the planes would dangle.
    picture_in_->planes[0] = in_buffer_.data();
    picture_in_->planes[1] = in_buffer_.data() + static_cast<size_t>(w) * h;
    // Luma plus one quarter: for 640x480 the planes start at 0, 307200 and 384000.
    picture_in_->planes[2] = in_buffer_.data() + static_cast<size_t>(w) * h * 5 / 4;
    picture_in_->stride[0] = w;
    picture_in_->stride[1] = w / 2;
    picture_in_->stride[2] = w / 2;
    frame_count_ = 0;
    inited_ = true;
    return true;
}

void H265Encoder::UnInit() {
    if (encoder_ != nullptr) x265_encoder_close(encoder_);
    encoder_ = nullptr;
    // Frees the picture struct only; the input planes belong to in_buffer_, released below. param_
    // stays for the next Init.
    if (picture_in_ != nullptr) x265_picture_free(picture_in_);
    if (picture_out_ != nullptr) x265_picture_free(picture_out_);
    picture_in_ = picture_out_ = nullptr;
    scaler_.Reset();
    in_buffer_.clear();
    in_buffer_.shrink_to_fit();
    out_buffer_.clear();
    out_buffer_.shrink_to_fit();
    inited_ = false;
}

bool H265Encoder::EncodeVideoData(const VideoFrame& frame, unsigned char** data, int* length, int* is_key,
                                  bool force_key) {
    // Cleared before any check, so each false return leaves a given length at 0.
    if (length != nullptr) *length = 0;
    if (!inited_ || encoder_ == nullptr || data == nullptr || length == nullptr) return false;
    uint8_t* planes[3] = {static_cast<uint8_t*>(picture_in_->planes[0]), static_cast<uint8_t*>(picture_in_->planes[1]),
                          static_cast<uint8_t*>(picture_in_->planes[2])};
    const int strides[3] = {picture_in_->stride[0], picture_in_->stride[1], picture_in_->stride[2]};
    if (!scaler_.Scale(frame, planes, strides, encoder_info_.dst_width, encoder_info_.dst_height)) return false;
    ++frame_count_;
    // fpsDenom is 1, so timestamps rise by one per scaled picture, starting at 1.
    picture_in_->pts = frame_count_ * param_->fpsDenom;
    picture_in_->sliceType = force_key ? X265_TYPE_IDR : X265_TYPE_AUTO;

    x265_nal* nals = nullptr;
    uint32_t nal_count = 0;
    const int ret = x265_encoder_encode(encoder_, &nals, &nal_count, picture_in_, picture_out_);
    // Zero means x265 took the picture but has nothing to give yet; a negative value is an error.
    // Callers see false for both.
    if (ret <= 0 || nals == nullptr || nal_count == 0) return false;
    size_t used = 0;
    for (uint32_t i = 0; i < nal_count; ++i) {
        const size_t size = nals[i].sizeBytes;
        // Resizing keeps the units already copied. With 12240 bytes, 12000 used and a unit of 500,
        // the buffer grows to 12600.
        if (used + size > out_buffer_.size()) out_buffer_.resize(used + size + kOutputMargin);
        std::memcpy(out_buffer_.data() + used, nals[i].payload, size);
        used += size;
    }
    // picture_out_ describes the picture that came out, which may be an earlier one than the frame
    // just passed in. A forced key picture can therefore show up some calls later.
    if (is_key != nullptr)
        *is_key = (picture_out_->sliceType == X265_TYPE_IDR || picture_out_->sliceType == X265_TYPE_I) ? 1 : 0;
    *data = out_buffer_.data();
    *length = static_cast<int>(used);
    return used > 0;
}

bool H265Encoder::EncodeVideoDataAsync(const VideoFrame&, bool) {
    Error("H265Encoder::EncodeVideoDataAsync is not supported");
    return false;
}

void H265Encoder::SetBitrate(unsigned int kbps) {
    bitrate_kbps_ = kbps;
    // Without a running encoder the value is only stored, and the next Init applies it through
    // ConfigParam.
    if (inited_ && param_ != nullptr) {
        param_->rc.bitrate = static_cast<int>(3 * kbps / 4);
        param_->rc.vbvMaxBitrate = static_cast<int>(kbps);
        ResetCodec();
    }
    Info("h265 reset codec, rate: %d ", static_cast<int>(kbps));
}

void H265Encoder::ResetCodec() {
    if (encoder_ != nullptr && param_ != nullptr) {
        // Applies the edited block to the open encoder; a refusal is logged and encoding goes on.
        const int ret = x265_encoder_reconfig(encoder_, param_);
        if (ret < 0) Warning("x265_encoder_reconfig failed, ret=%d", ret);
    }
}

H265Decoder::H265Decoder() : FfmpegVideoDecoder(AV_CODEC_ID_HEVC, "H265Decoder") {}

// Callers get an encoder that still needs SetCodecInfo and then Init.
std::shared_ptr<VideoEncoder> CreateX265Encoder() { return std::make_shared<H265Encoder>(); }
std::shared_ptr<VideoDecoder> CreateX265Decoder() { return std::make_shared<H265Decoder>(); }

}  // namespace Parlo
