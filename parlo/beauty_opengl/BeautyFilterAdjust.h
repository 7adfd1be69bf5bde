#pragma once
// The smoothing blend: moves each pixel toward the blurred picture by up to `intensity`, less where the
// blurred detail energy is high and not at all where blue is 0.2 or below.
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterAdjust : public OpenglFilter {
public:
    BeautyFilterAdjust(int width, int height, const OpenglQuad& shared_quad);

    void set_blur_texture(GLuint texture) { blur_texture_ = texture; }
    void set_highpass_blur_texture(GLuint texture) { highpass_blur_texture_ = texture; }
    void set_intensity(float intensity) { intensity_ = intensity; }
    void set_uniforms(GLuint input_texture) override;

private:
    GLuint blur_texture_ = 0;
    GLuint highpass_blur_texture_ = 0;
    float intensity_ = 0.0f;
};
