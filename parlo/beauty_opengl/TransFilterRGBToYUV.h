#pragma once
// RGB to (Y, U, V, 1) in the red, green, blue and alpha channels.
#include "beauty_opengl/OpenglFilter.h"

class TransFilterRGBToYUV : public OpenglFilter {
public:
    TransFilterRGBToYUV(int width, int height, const OpenglQuad& shared_quad);

    void set_uniforms(GLuint input_texture) override;
};
