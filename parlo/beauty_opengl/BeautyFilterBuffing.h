/*
 * Declares the smoothing chain as one filter that owns its four parts, so callers deal with a
 * single draw and a single strength.
 */
#pragma once
// Skin smoothing: blur (radius 5), detail energy against it, blur of that (radius 2), then the blend.
#include <memory>

#include "beauty_opengl/BeautyFilterAdjust.h"
#include "beauty_opengl/BeautyFilterBlur.h"
#include "beauty_opengl/BeautyFilterHighpass.h"
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterBuffing : public OpenglFilter {
public:
    static constexpr float kDefaultIntensity = 0.6f;

    BeautyFilterBuffing(int width, int height, const OpenglQuad& shared_quad);

    // Stored as given, without clamping, and passed to the blend at the next draw.
    void set_intensity(float intensity) { intensity_ = intensity; }
    float intensity() const { return intensity_; }
    void resize(int width, int height) override;
    void set_uniforms(GLuint input_texture) override;
    GLuint draw(GLuint input_texture, int width, int height) override;
    bool take_error() override;

private:
    std::unique_ptr<BeautyFilterBlur> blur_;
    std::unique_ptr<BeautyFilterHighpass> highpass_;
    // Separate from blur_ because its radius differs and blur_'s result is still needed when this
    // one draws.
    std::unique_ptr<BeautyFilterBlur> highpass_blur_;
    std::unique_ptr<BeautyFilterAdjust> adjust_;
    float intensity_ = kDefaultIntensity;
};
