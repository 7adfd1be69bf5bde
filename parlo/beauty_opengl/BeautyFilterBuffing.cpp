/*
 * Chains four filters into one smoothing step: the blurred picture feeds both the detail filter
 * and the final blend, and the blurred detail feeds the blend as well. The original input is read
 * three times, by the first blur, the detail filter and the blend.
 */
#include "beauty_opengl/BeautyFilterBuffing.h"

namespace {
// The picture is averaged over 11 x 11 pixels; its detail energy over 5 x 5.
constexpr int kBlurRadius = 5;
constexpr int kHighpassBlurRadius = 2;
}  // namespace

BeautyFilterBuffing::BeautyFilterBuffing(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height),
      blur_(std::make_unique<BeautyFilterBlur>(width, height, shared_quad, kBlurRadius)),
      highpass_(std::make_unique<BeautyFilterHighpass>(width, height, shared_quad)),
      highpass_blur_(std::make_unique<BeautyFilterBlur>(width, height, shared_quad, kHighpassBlurRadius)),
      adjust_(std::make_unique<BeautyFilterAdjust>(width, height, shared_quad)) {
    // One part that failed to open disables the whole chain, and draw then hands its input back.
    opened_ = blur_->is_opened() && highpass_->is_opened() && highpass_blur_->is_opened() && adjust_->is_opened();
    active_ = opened_;
}

void BeautyFilterBuffing::resize(int width, int height) {
    if (!opened_) return;
    width_ = width;
    height_ = height;
    blur_->resize(width, height);
    highpass_->resize(width, height);
    highpass_blur_->resize(width, height);
    adjust_->resize(width, height);
}

// Drawn through its parts; it binds nothing itself.
void BeautyFilterBuffing::set_uniforms(GLuint) {}

GLuint BeautyFilterBuffing::draw(GLuint input_texture, int width, int height) {
    if (!opened_ || !active_) return input_texture;
    width_ = width;
    height_ = height;
    const GLuint blurred = blur_->draw(input_texture, width, height);
    // The detail filter compares the input with this blur, so the blur has to be drawn first.
    highpass_->set_blur_texture(blurred);
    GLuint detail = highpass_->draw(input_texture, width, height);
    detail = highpass_blur_->draw(detail, width, height);
    // The first blur's result is used again here, after the second blur has run; the two blurs are
    // separate objects.
    adjust_->set_blur_texture(blurred);
    adjust_->set_highpass_blur_texture(detail);
    // The strength is handed over at each draw, so a change made by set_intensity shows in the
    // next picture.
    adjust_->set_intensity(intensity_);
    return adjust_->draw(input_texture, width, height);
}

bool BeautyFilterBuffing::take_error() {
    bool any = OpenglFilter::take_error();
    // take_error stands left of || so that it runs for each part even after an error was found.
    any = blur_->take_error() || any;
    any = highpass_->take_error() || any;
    any = highpass_blur_->take_error() || any;
    any = adjust_->take_error() || any;
    return any;
}
