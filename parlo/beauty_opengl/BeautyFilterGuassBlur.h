#pragma once
// One pass of a box average along one axis, 2 x radius + 1 taps (radius 5 or 2, one shader pair each).
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterGuassBlur : public OpenglFilter {
public:
    // `vertical` picks the pass direction; other radii than 5 and 2 have no shader and stay unopened.
    BeautyFilterGuassBlur(int width, int height, const OpenglQuad& shared_quad, int radius, bool vertical,
                          float step_multiplier = 1.0f);

    void set_uniforms(GLuint input_texture) override;

private:
    bool vertical_;
    float step_multiplier_;
};
