/*
 * Decodes two embedded PNG pictures into lookup textures once, at construction, and binds them
 * beside the input for the whitening shader. The constructor, load_texture and the destructor make
 * GL calls, so the object has to be created and destroyed while its context is current.
 */
#include "beauty_opengl/BeautyFilterSkin.h"

#include <stb_image.h>

#include <limits>
#include <string>

#include "Base/Base64.h"
#include "beauty_opengl/BeautyLookupImages.h"
#include "beauty_opengl/BeautyShaders.h"
#include "beauty_opengl/FaceBeautyLog.h"

using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

namespace {
// Levels: inputs at or below 5/255 become black, at or above 250/255 white.
constexpr float kLevelBlack = 5.0f / 255.0f;
// Inverse of the distance between the two points, 250 - 5 = 245: an input of 250/255 less the
// black level is 245/255, and times 255/245 gives 1.
constexpr float kLevelRangeInv = 255.0f / 245.0f;

// Owns the decoded pixels, so they are freed on each way out of load_texture.
struct StbImage {
    ~StbImage() {
        if (pixels) stbi_image_free(pixels);
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
};
}  // namespace

BeautyFilterSkin::BeautyFilterSkin(int width, int height, const OpenglQuad& shared_quad)
    : OpenglFilter(width, height, shared_quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::Skin)) {
    if (!opened_) return;
    gray_texture_ = load_texture(FaceBeauty::kGrayCurvePngBase64);
    lookup_texture_ = load_texture(FaceBeauty::kLookupCubePngBase64);
    // Both lookups are needed. With one missing the filter counts as unopened, though the
    // destructor still deletes the one that loaded.
    opened_ = gray_texture_ && lookup_texture_;
    active_ = opened_;
}

BeautyFilterSkin::~BeautyFilterSkin() {
    if (gray_texture_) glDeleteTextures(1, &gray_texture_);
    if (lookup_texture_) glDeleteTextures(1, &lookup_texture_);
}

GLuint BeautyFilterSkin::load_texture(const char* base64_png) {
    // The name is created before decoding, so a failure at a later step has to delete it again.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    const std::string png = Base::Base64::decode(base64_png);
    StbImage image;
    // stb_image takes the length as an int; a larger size would not survive the cast.
    if (!png.empty() && png.size() <= static_cast<size_t>(std::numeric_limits<int>::max())) {
        const auto* bytes = reinterpret_cast<const stbi_uc*>(png.data());
        const int length = static_cast<int>(png.size());
        image.pixels = stbi_load_from_memory(bytes, length, &image.width, &image.height, &image.channels, 0);
        // Only 1, 3 and 4 channels have a matching upload format; anything else is converted to RGB
        // instead of being read as three bytes a pixel past the end of a smaller image.
        if (image.pixels && image.channels != 1 && image.channels != 3 && image.channels != 4) {
            // Freed before the pointer is overwritten, or the first decode would leak.
            stbi_image_free(image.pixels);
            int ignored = 0;
            image.pixels = stbi_load_from_memory(bytes, length, &image.width, &image.height, &ignored, 3);
            // Set by hand because stb_image reports the channel count of the file, not the 3 that
            // were requested.
            image.channels = 3;
        }
    }
    bool ok = image.pixels != nullptr;
    if (ok) {
        // The upload format must match the decoded channel count, since it decides how many bytes
        // GL reads for a pixel.
        const GLenum format = image.channels == 1 ? GL_RED : image.channels == 4 ? GL_RGBA : GL_RGB;
        const GLint internal = image.channels == 1 ? GL_R8 : image.channels == 4 ? GL_RGBA8 : GL_RGB8;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Decoded rows have no padding. A row of 5 RGB pixels is 15 bytes, and the default
        // alignment of 4 would make GL step 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width, image.height, 0, format, GL_UNSIGNED_BYTE, image.pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        // A GL error turns the upload into a failure, so a texture without its picture is not
        // returned.
        ok = no_gl_error();
    }
    if (!ok) {
        FaceBeauty::Error("load_texture error!, %d, %s", static_cast<int>(texture), base64_png);
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

void BeautyFilterSkin::set_uniforms(GLuint input_texture) {
    bind_input(0, input_texture, "inputTexture");
    bind_input(1, gray_texture_, "grayTexture");
    bind_input(2, lookup_texture_, "lookupTexture");
    set_uniform("levelRangeInv", kLevelRangeInv);
    set_uniform("levelBlack", kLevelBlack);
    set_uniform("alpha", alpha_);
}
