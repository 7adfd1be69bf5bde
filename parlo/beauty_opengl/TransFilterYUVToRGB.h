#pragma once
// Three planes (Y the draw input, U and V set before each draw) to RGB.
#include "beauty_opengl/OpenglFilter.h"

class TransFilterYUVToRGB : public OpenglFilter {
public:
    TransFilterYUVToRGB(int width, int height, const OpenglQuad& shared_quad);

    void set_uv_textures(GLuint texture_u, GLuint texture_v);
    void set_uniforms(GLuint input_texture) override;

private:
    GLuint texture_u_ = 0;
    GLuint texture_v_ = 0;
};
