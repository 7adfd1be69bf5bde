#pragma once
// Sharpening: each pixel pushed away from the mean of its four neighbours by `sharpness`.
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterSharpen : public OpenglFilter {
public:
    static constexpr float kDefaultSharpness = 0.2f;
    // Stronger values only amplify noise; the shader gets the value clamped to this range.
    static constexpr float kMaxSharpness = 4.0f;

    BeautyFilterSharpen(int width, int height, const OpenglQuad& shared_quad, float sharpness = kDefaultSharpness);

    void set_sharpness(float sharpness) { sharpness_ = sharpness; }
    float sharpness() const { return sharpness_; }
    void set_uniforms(GLuint input_texture) override;

private:
    float sharpness_;
};
