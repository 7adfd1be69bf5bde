#pragma once
// Skin whitening: black and white points, the tone curve, then a colour-cube grade blended in by alpha.
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterSkin : public OpenglFilter {
public:
    static constexpr float kDefaultAlpha = 0.6f;

    BeautyFilterSkin(int width, int height, const OpenglQuad& shared_quad);
    ~BeautyFilterSkin() override;

    void set_alpha(float alpha) { alpha_ = alpha; }
    float alpha() const { return alpha_; }
    void set_uniforms(GLuint input_texture) override;

    // Decodes one Base64 PNG into a texture of its own channel count; 0 (and a log line) on failure.
    static GLuint load_texture(const char* base64_png);

private:
    GLuint gray_texture_ = 0;
    GLuint lookup_texture_ = 0;
    float alpha_ = kDefaultAlpha;
};
