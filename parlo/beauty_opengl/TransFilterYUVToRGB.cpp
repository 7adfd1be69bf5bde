/*
 * Draws RGB from three planes: Y arrives through draw, U and V from the names stored beforehand.
 */
#include "beauty_opengl/TransFilterYUVToRGB.h"

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

TransFilterYUVToRGB::TransFilterYUVToRGB(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::YuvToRgb)) {}

// Stores only the texture names, so both textures must still exist when draw runs.
void TransFilterYUVToRGB::set_uv_textures(GLuint texture_u, GLuint texture_v) {
    texture_u_ = texture_u;
    texture_v_ = texture_v;
}

void TransFilterYUVToRGB::set_uniforms(GLuint input_texture) {
    // One unit per plane: a second 2D texture bound to the same unit would replace the first.
    bind_input(0, input_texture, "inputTexture");
    bind_input(1, texture_u_, "textureU");
    bind_input(2, texture_v_, "textureV");
}
