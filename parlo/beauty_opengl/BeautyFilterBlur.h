#pragma once
// A (2 x radius + 1) square box average: a vertical pass, then a horizontal pass on its result.
#include <memory>

#include "beauty_opengl/BeautyFilterGuassBlur.h"
#include "beauty_opengl/OpenglFilter.h"

class BeautyFilterBlur : public OpenglFilter {
public:
    BeautyFilterBlur(int width, int height, const OpenglQuad& shared_quad, int radius);

    void resize(int width, int height) override;
    void set_uniforms(GLuint input_texture) override;
    GLuint draw(GLuint input_texture, int width, int height) override;
    bool take_error() override;

private:
    std::unique_ptr<BeautyFilterGuassBlur> vertical_;
    std::unique_ptr<BeautyFilterGuassBlur> horizontal_;
};
