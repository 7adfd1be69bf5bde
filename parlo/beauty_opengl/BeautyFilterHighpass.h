#pragma once
// Detail energy: the squared difference between a picture and its blur, amplified.
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterHighpass : public OpenglFilter {
public:
    BeautyFilterHighpass(int width, int height, const OpenglQuad& shared_quad);

    void set_blur_texture(GLuint texture) { blur_texture_ = texture; }
    void set_uniforms(GLuint input_texture) override;

private:
    GLuint blur_texture_ = 0;
};
