/*
 * Feeds the blend shader three pictures and a strength. The two blur textures come from the
 * setters, which must be called with the current picture's results before drawing.
 */
#include "beauty_opengl/BeautyFilterAdjust.h"

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

BeautyFilterAdjust::BeautyFilterAdjust(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::Adjust)) {}

void BeautyFilterAdjust::set_uniforms(GLuint input_texture) {
    bind_input(0, input_texture, "inputTexture");
    bind_input(1, blur_texture_, "blurTexture");
    bind_input(2, highpass_blur_texture_, "highPassBlurTexture");
    set_uniform("intensity", intensity_);
}
