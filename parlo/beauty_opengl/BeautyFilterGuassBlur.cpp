/*
 * Sets up one blur pass: the radius picks the shader at construction, and set_uniforms points the
 * sampling step along one axis.
 */
#include "beauty_opengl/BeautyFilterGuassBlur.h"

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

namespace {
const char* blur_source(int radius) {
    switch (radius) {
        case 5:
            return shader_source(ShaderId::GuassBlur5);
        case 2:
            return shader_source(ShaderId::GuassBlur2);
        default:
            // A null source is what leaves the filter unopened for other radii.
            return nullptr;
    }
}
}  // namespace

BeautyFilterGuassBlur::BeautyFilterGuassBlur(int width, int height, const OpenglQuad& shared_quad, int radius,
                                             bool vertical, float step_multiplier)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), blur_source(radius)),
      vertical_(vertical),
      step_multiplier_(step_multiplier) {}

void BeautyFilterGuassBlur::set_uniforms(GLuint input_texture) {
    bind_input(0, input_texture, "inputTexture");
    // The step is one texel in texture coordinates: a width of 1280 gives 1/1280 = 0.00078125. The
    // other axis gets 0, so the taps stay on one line.
    set_uniform("texelWidthOffset", vertical_ ? 0.0f : step_multiplier_ / static_cast<float>(width_));
    set_uniform("texelHeightOffset", vertical_ ? step_multiplier_ / static_cast<float>(height_) : 0.0f);
}
