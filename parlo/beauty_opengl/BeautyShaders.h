#pragma once
// The GLSL sources of the face-beauty stages, built into the library.

namespace FaceBeauty {

enum class ShaderId : int {
    Vertex,      // position through, texture coordinate to the fragment stage
    YuvToRgb,    // three planes to RGB
    RgbToYuv,    // RGB to (Y, U, V) in red, green, blue
    BgrToRgb,    // red and blue swapped
    Skin,        // levels, tone curve, colour cube
    GuassBlur5,  // 11 taps along one axis
    GuassBlur2,  // 5 taps along one axis
    Highpass,    // squared difference to the blurred picture
    Adjust,      // blend toward the blurred picture where smooth and bright enough
    Sharpen,     // four-neighbour unsharp step
    Count,
};

const char* shader_source(ShaderId id);

// Replaces one source until called again with nullptr (tests build broken programs with it).
void set_shader_source_for_test(ShaderId id, const char* source);

}  // namespace FaceBeauty
