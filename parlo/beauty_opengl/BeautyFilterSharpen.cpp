/*
 * Gives the sharpening shader its input, the distance to the neighbouring pixels and the strength.
 */
#include "beauty_opengl/BeautyFilterSharpen.h"

#include <algorithm>

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

BeautyFilterSharpen::BeautyFilterSharpen(int width, int height, const OpenglQuad& shared_quad, float sharpness)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::Sharpen)),
      sharpness_(sharpness) {}

void BeautyFilterSharpen::set_uniforms(GLuint input_texture) {
    bind_input(0, input_texture, "inputTexture");
    // One pixel in texture coordinates, taken from the current size so that it follows a resize.
    set_uniform("imageWidthFactor", 1.0f / static_cast<float>(width_));
    set_uniform("imageHeightFactor", 1.0f / static_cast<float>(height_));
    // Clamped here and not in the setter, so sharpness() still returns the value given: 6 is kept
    // but sent as 4.
    set_uniform("sharpness", std::clamp(sharpness_, -kMaxSharpness, kMaxSharpness));
}
