#include "beauty_opengl/BeautyShaders.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

namespace FaceBeauty {

namespace {

const char kVertex[] = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 inputTextureCoordinate;
out vec2 textureCoordinate;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    textureCoordinate = inputTextureCoordinate;
}
)";

// Video-range BT.601 to full-range RGB.
const char kYuvToRgb[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform sampler2D textureU;
uniform sampler2D textureV;
void main() {
    float y = texture(inputTexture, textureCoordinate).r - 16.0 / 255.0;
    float u = texture(textureU, textureCoordinate).r - 0.5;
    float v = texture(textureV, textureCoordinate).r - 0.5;
    fragColor = vec4(1.164 * y + 1.792 * v,
                     1.164 * y - 0.213 * u - 0.534 * v,
                     1.164 * y + 2.114 * u,
                     1.0);
}
)";

const char kRgbToYuv[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
void main() {
    vec3 c = texture(inputTexture, textureCoordinate).rgb;
    fragColor = vec4(0.183 * c.r + 0.614 * c.g + 0.062 * c.b + 16.0 / 255.0,
                     -0.101 * c.r - 0.339 * c.g + 0.439 * c.b + 0.5,
                     0.439 * c.r - 0.339 * c.g - 0.040 * c.b + 0.5,
                     1.0);
}
)";

const char kBgrToRgb[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
void main() {
    vec3 c = texture(inputTexture, textureCoordinate).rgb;
    fragColor = vec4(c.b, c.g, c.r, 1.0);
}
)";

// The two lookup textures are read at level 0 on purpose: their coordinates come from colours, so
// neighbouring pixels of an edge would otherwise switch the sampler to its nearest (minifying) filter
// and the grade of a pixel would depend on its neighbours.
const char kSkin[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform sampler2D grayTexture;
uniform sampler2D lookupTexture;
uniform float levelRangeInv;
uniform float levelBlack;
uniform float alpha;

vec2 cube_point(float slice, vec2 redGreen) {
    vec2 tile = vec2(mod(slice, 4.0), floor(slice / 4.0));
    return tile * 0.25 + vec2(0.5 / 64.0) + (0.25 - 1.0 / 64.0) * redGreen;
}

void main() {
    vec3 c = texture(inputTexture, textureCoordinate).rgb;
    c = clamp((c - vec3(levelBlack)) * levelRangeInv, 0.0, 1.0);
    c = vec3(textureLod(grayTexture, vec2(c.r, 0.5), 0.0).r,
             textureLod(grayTexture, vec2(c.g, 0.5), 0.0).g,
             textureLod(grayTexture, vec2(c.b, 0.5), 0.0).b);
    float b = c.b * 15.0;
    vec3 low = textureLod(lookupTexture, cube_point(floor(b), c.rg), 0.0).rgb;
    vec3 high = textureLod(lookupTexture, cube_point(ceil(b), c.rg), 0.0).rgb;
    vec3 graded = mix(low, high, fract(b));
    fragColor = vec4(c + (graded - c) * alpha, 1.0);
}
)";

// One pass of the box average; RADIUS is set by the line each of the two sources puts before it.
// Neighbours k and k + 1 weigh the same in a box, so one linear lookup half-way between their centres
// reads both: the same average from fewer texture reads (edges repeat either way, as each texel of
// the pair is clamped on its own). Those lookups name level 0, so the sampler filters linearly: left to
// itself it may take a one-to-one read for a minification and pick the nearest texel of the pair.
const char kBlurBody[] = R"(
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
void main() {
    vec2 step = vec2(texelWidthOffset, texelHeightOffset);
    vec4 centre = texture(inputTexture, textureCoordinate);
    vec3 sum = centre.rgb;
    int k = 1;
    for (; k < RADIUS; k += 2) {
        vec2 offset = (float(k) + 0.5) * step;
        sum += 2.0 * (textureLod(inputTexture, textureCoordinate - offset, 0.0).rgb +
                      textureLod(inputTexture, textureCoordinate + offset, 0.0).rgb);
    }
    if (k == RADIUS) {
        sum += texture(inputTexture, textureCoordinate - float(RADIUS) * step).rgb;
        sum += texture(inputTexture, textureCoordinate + float(RADIUS) * step).rgb;
    }
    fragColor = vec4(sum / float(2 * RADIUS + 1), centre.a);
}
)";

const std::string kGuassBlur5 = std::string("#version 330 core\n#define RADIUS 5\n") + kBlurBody;
const std::string kGuassBlur2 = std::string("#version 330 core\n#define RADIUS 2\n") + kBlurBody;

const char kHighpass[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform sampler2D blurTexture;
const float strength = 24.0;
void main() {
    vec3 d = texture(inputTexture, textureCoordinate).rgb - texture(blurTexture, textureCoordinate).rgb;
    fragColor = vec4(clamp(2.0 * d * d * strength, 0.0, 1.0), 1.0);
}
)";

const char kAdjust[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform sampler2D blurTexture;
uniform sampler2D highPassBlurTexture;
uniform float intensity;
void main() {
    vec3 source = texture(inputTexture, textureCoordinate).rgb;
    vec3 blurred = texture(blurTexture, textureCoordinate).rgb;
    vec3 detail = texture(highPassBlurTexture, textureCoordinate).rgb;
    float w = clamp((min(source.b, blurred.b) - 0.2) * 5.0, 0.0, 1.0);
    float m = max(max(detail.r, detail.g), detail.b);
    float k = (1.0 - m / (m + 0.2)) * w * intensity;
    fragColor = vec4(source + (blurred - source) * k, 1.0);
}
)";

const char kSharpen[] = R"(#version 330 core
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform float imageWidthFactor;
uniform float imageHeightFactor;
uniform float sharpness;
void main() {
    vec2 dx = vec2(imageWidthFactor, 0.0);
    vec2 dy = vec2(0.0, imageHeightFactor);
    vec3 centre = texture(inputTexture, textureCoordinate).rgb;
    vec3 left = texture(inputTexture, textureCoordinate - dx).rgb;
    vec3 right = texture(inputTexture, textureCoordinate + dx).rgb;
    vec3 above = texture(inputTexture, textureCoordinate + dy).rgb;
    vec4 below = texture(inputTexture, textureCoordinate - dy);
    vec3 c = centre * (1.0 + 4.0 * sharpness) - sharpness * (left + right + above + below.rgb);
    fragColor = vec4(c, below.a);
}
)";

constexpr size_t kShaderCount = static_cast<size_t>(ShaderId::Count);

const std::array<const char*, kShaderCount> kSources = {
    kVertex,   kYuvToRgb, kRgbToYuv, kBgrToRgb, kSkin, kGuassBlur5.c_str(), kGuassBlur2.c_str(),
    kHighpass, kAdjust,   kSharpen,
};

std::array<std::atomic<const char*>, kShaderCount> g_overrides{};

}  // namespace

const char* shader_source(ShaderId id) {
    const size_t index = static_cast<size_t>(id);
    if (index >= kShaderCount) return nullptr;
    const char* replaced = g_overrides[index].load();
    return replaced ? replaced : kSources[index];
}

void set_shader_source_for_test(ShaderId id, const char* source) {
    const size_t index = static_cast<size_t>(id);
    if (index < kShaderCount) g_overrides[index].store(source);
}

}  // namespace FaceBeauty
