/*
 * Presents two one-axis passes as a single filter. Size changes, drawing and error checks are
 * forwarded to both passes, and the filter counts as opened when both of them are.
 */
#include "beauty_opengl/BeautyFilterBlur.h"

BeautyFilterBlur::BeautyFilterBlur(int width, int height, const OpenglQuad& shared_quad, int radius)
    : OpenglFilter(width, height),
      vertical_(std::make_unique<BeautyFilterGuassBlur>(width, height, shared_quad, radius, true)),
      horizontal_(std::make_unique<BeautyFilterGuassBlur>(width, height, shared_quad, radius, false)) {
    // The base was built from a size alone, without shaders, so the opened state is taken from the
    // passes.
    opened_ = vertical_->is_opened() && horizontal_->is_opened();
    active_ = opened_;
}

void BeautyFilterBlur::resize(int width, int height) {
    if (!opened_) return;
    width_ = width;
    height_ = height;
    vertical_->resize(width, height);
    horizontal_->resize(width, height);
}

// Drawn through its two passes; it binds nothing itself.
void BeautyFilterBlur::set_uniforms(GLuint) {}

GLuint BeautyFilterBlur::draw(GLuint input_texture, int width, int height) {
    if (!opened_ || !active_) return input_texture;
    width_ = width;
    height_ = height;
    return horizontal_->draw(vertical_->draw(input_texture, width, height), width, height);
}

bool BeautyFilterBlur::take_error() {
    // Both passes are asked before the || below, which would otherwise stop at the first error and
    // leave the other one pending for a later picture.
    const bool vertical = vertical_->take_error();
    const bool horizontal = horizontal_->take_error();
    return OpenglFilter::take_error() || vertical || horizontal;
}
