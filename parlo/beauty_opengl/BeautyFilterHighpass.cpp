/*
 * Binds a picture and its blur for the detail shader. The blur must belong to the same picture, so
 * set_blur_texture comes before each draw.
 */
#include "beauty_opengl/BeautyFilterHighpass.h"

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

BeautyFilterHighpass::BeautyFilterHighpass(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::Highpass)) {}

void BeautyFilterHighpass::set_uniforms(GLuint input_texture) {
    bind_input(0, input_texture, "inputTexture");
    bind_input(1, blur_texture_, "blurTexture");
}
