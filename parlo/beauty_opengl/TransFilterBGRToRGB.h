#pragma once
// Red and blue swapped; the same stage undoes itself, so it converts both ways.
#include "beauty_opengl/OpenglFilter.h"

class TransFilterBGRToRGB : public OpenglFilter {
public:
    TransFilterBGRToRGB(int width, int height, const OpenglQuad& shared_quad);

    void set_uniforms(GLuint input_texture) override;
};
