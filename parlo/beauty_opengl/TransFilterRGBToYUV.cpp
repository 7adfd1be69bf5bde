/*
 * Pairs the common vertex shader with the RGB-to-YUV fragment shader; the base class builds the
 * program and has set_uniforms bind the picture for drawing.
 */
#include "beauty_opengl/TransFilterRGBToYUV.h"

#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

TransFilterRGBToYUV::TransFilterRGBToYUV(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::RgbToYuv)) {}

void TransFilterRGBToYUV::set_uniforms(GLuint input_texture) { bind_input(0, input_texture, "inputTexture"); }
