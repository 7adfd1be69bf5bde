/*
 * Runs one shader stage on the GPU: compiles a program, owns a colour texture behind a
 * framebuffer, and draws a full-screen quad that reads one texture and writes another. The
 * constructor builds program, framebuffer and quad in that order and stops at the first failure.
 * Each draw then returns a texture name, which can be the input of a next stage; a stage that is
 * closed, inactive or failing hands back its input, so a chain still yields a picture. All of it,
 * destruction included, needs the GL context current on the calling thread.
 */
#include "beauty_opengl/OpenglFilter.h"

#include <cstdio>
#include <utility>

#include "beauty_opengl/FaceBeautyLog.h"

namespace {
// Compiler and linker messages are logged up to this many bytes.
constexpr GLsizei kInfoLogBytes = 1024;
// What a stage's framebuffer is cleared to before it draws; any pixel the quad misses shows it.
constexpr GLfloat kClearColour[4] = {0.2f, 0.3f, 0.3f, 1.0f};
constexpr GLsizei kQuadIndexCount = 6;

// x, y, u, v, u flipped, v flipped for the four corners.
constexpr GLfloat kCorners[4][6] = {
    {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {-1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
};
// Two triangles sharing the edge between corners 1 and 2, both counter-clockwise.
constexpr GLuint kQuadIndices[kQuadIndexCount] = {0, 1, 2, 2, 1, 3};
// Position x, y, then texture u, v, which makes 16 bytes per vertex.
constexpr GLsizei kFloatsPerVertex = 4;

// Returns a shader the caller must delete, or 0 with the reason in `info`. `info` is a terminated
// string on each path, so it can be logged as it is.
GLuint compile_shader(GLenum kind, const char* source, char* info, GLsizei info_bytes) {
    info[0] = '\0';
    if (!source) {
        snprintf(info, static_cast<size_t>(info_bytes), "no source");
        return 0;
    }
    GLuint shader = glCreateShader(kind);
    if (!shader) {
        snprintf(info, static_cast<size_t>(info_bytes), "glCreateShader failed");
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glGetShaderInfoLog(shader, info_bytes, nullptr, info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

// `opened_` carries the result of each step to the next. After a failure, whatever was built stays
// in the members for the destructor, while draw and resize do nothing.
OpenglFilter::OpenglFilter(int width, int height, const OpenglQuad& shared_quad, const char* vertex_source,
                           const char* fragment_source, bool owns_framebuffer, bool owns_quad, bool flip,
                           bool extra_attribute)
    : width_(width), height_(height), owns_framebuffer_(owns_framebuffer), owns_quad_(owns_quad) {
    opened_ = build_program(vertex_source, fragment_source);
    if (opened_ && owns_framebuffer_) opened_ = build_framebuffer();
    if (opened_) {
        if (owns_quad_) {
            opened_ = build_quad(quad_, flip, extra_attribute);
        } else {
            // Copies the names only; the owner of the shared quad must outlive this filter's
            // draws.
            quad_ = shared_quad;
        }
    }
    active_ = opened_;
}

// Stores the size and creates no GL object.
OpenglFilter::OpenglFilter(int width, int height) : width_(width), height_(height) {}

// Names of 0 are skipped, so a partly built filter can be destroyed. A shared quad is left to its
// owner.
OpenglFilter::~OpenglFilter() {
    if (output_texture_) glDeleteTextures(1, &output_texture_);
    if (spare_texture_) glDeleteTextures(1, &spare_texture_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (owns_quad_) destroy_quad(quad_);
    if (program_) glDeleteProgram(program_);
}

bool OpenglFilter::build_program(const char* vertex_source, const char* fragment_source) {
    char info[kInfoLogBytes];
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, vertex_source, info, kInfoLogBytes);
    if (!vertex) {
        FaceBeauty::Error("init_shader veretx error, %s", info);
        return false;
    }
    GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_source, info, kInfoLogBytes);
    if (!fragment) {
        FaceBeauty::Error("init_shader fragment error! %s", info);
        // Not attached to a program yet, so this frees it at once.
        glDeleteShader(vertex);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (ok != GL_TRUE) {
        info[0] = '\0';
        glGetProgramInfoLog(program_, kInfoLogBytes, nullptr, info);
        FaceBeauty::Error("init_shader program error! %s", info);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return no_gl_error();
}

bool OpenglFilter::build_framebuffer() {
    glGenFramebuffers(1, &framebuffer_);
    output_texture_ = create_texture(GL_RGB8, GL_RGB, width_, height_);
    bool complete = false;
    if (framebuffer_ && output_texture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output_texture_, 0);
        attached_texture_ = output_texture_;
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // A GL error rejects the framebuffer even when its status is complete.
    if (!no_gl_error()) complete = false;
    if (!complete) {
        FaceBeauty::Error("init_frame_buffer error!");
        if (output_texture_) glDeleteTextures(1, &output_texture_);
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        output_texture_ = 0;
        framebuffer_ = 0;
    }
    return complete;
}

// Respecifies the storage under the same texture names, so the framebuffer attachment stays valid.
// The old pixels are lost.
void OpenglFilter::resize(int width, int height) {
    if (!opened_) return;
    width_ = width;
    height_ = height;
    for (GLuint texture : {output_texture_, spare_texture_}) {
        if (!texture) continue;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// `width` and `height` set the viewport, not the size of an existing output texture; that storage
// changes in resize, which has to come first when the picture size changes.
GLuint OpenglFilter::draw(GLuint input_texture, int width, int height) {
    if (!opened_ || !active_) return input_texture;
    width_ = width;
    height_ = height;
    // Sampling the texture being drawn to is undefined in GL, so a filter fed its own last result
    // writes to a second texture. With output 7 and spare 9, draw(7) renders into 9 and returns 9;
    // draw(9) then swaps back to 7. The test for 0 keeps a filter without an output texture out of
    // this path.
    if (input_texture == output_texture_ && output_texture_) {
        if (!spare_texture_) spare_texture_ = create_texture(GL_RGB8, GL_RGB, width, height);
        if (!spare_texture_) {
            error_ = true;
            return input_texture;
        }
        std::swap(output_texture_, spare_texture_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The framebuffer remembers its attachment, so it is changed only after a swap.
    if (attached_texture_ != output_texture_) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, output_texture_, 0);
        attached_texture_ = output_texture_;
    }
    glViewport(0, 0, width, height);
    glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(quad_.vao);
    // Must follow glUseProgram: glUniform calls write to the program in use.
    set_uniforms(input_texture);
    glDrawElements(GL_TRIANGLES, kQuadIndexCount, GL_UNSIGNED_INT, nullptr);
    const bool ok = no_gl_error();
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        error_ = true;
        return input_texture;
    }
    return output_texture_;
}

// The flag stays set across later successful draws until it is read here.
bool OpenglFilter::take_error() {
    const bool had = error_;
    error_ = false;
    return had;
}

// A name the program doesn't use gives location -1, which glUniform1i ignores silently.
void OpenglFilter::bind_input(GLuint unit, GLuint texture, const char* name) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program_, name), static_cast<GLint>(unit));
}

void OpenglFilter::set_uniform(const char* name, float value) {
    glUniform1f(glGetUniformLocation(program_, name), value);
}

GLuint OpenglFilter::create_texture(GLenum internal_format, GLenum format, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!no_gl_error()) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

bool OpenglFilter::build_quad(OpenglQuad& quad, bool flip, bool extra_attribute) {
    GLfloat vertices[4][kFloatsPerVertex];
    for (int i = 0; i < 4; ++i) {
        vertices[i][0] = kCorners[i][0];
        vertices[i][1] = kCorners[i][1];
        // The bottom-left corner reads (0, 0) normally and (0, 1) when flipped, turning the
        // picture upside down.
        vertices[i][2] = kCorners[i][flip ? 4 : 2];
        vertices[i][3] = kCorners[i][flip ? 5 : 3];
    }
    glGenVertexArrays(1, &quad.vao);
    glGenBuffers(1, &quad.vbo);
    glGenBuffers(1, &quad.ebo);
    glBindVertexArray(quad.vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(GLfloat);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glEnableVertexAttribArray(1);
    // Location 2 repeats the texture coordinates of location 1.
    if (extra_attribute) {
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
        glEnableVertexAttribArray(2);
    }
    // The vertex array goes first: it records the index buffer binding, so unbinding that buffer
    // while it is bound would leave glDrawElements without indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!no_gl_error()) {
        destroy_quad(quad);
        return false;
    }
    return true;
}

// Resets the names to 0, so a second call deletes nothing.
void OpenglFilter::destroy_quad(OpenglQuad& quad) {
    if (quad.vao) glDeleteVertexArrays(1, &quad.vao);
    if (quad.vbo) glDeleteBuffers(1, &quad.vbo);
    if (quad.ebo) glDeleteBuffers(1, &quad.ebo);
    quad = OpenglQuad{};
}

// Each glGetError call returns and clears one flag, so several may be pending. Errors left by
// earlier GL calls count too and make the current step fail.
bool OpenglFilter::no_gl_error() {
    bool none = true;
    // A lost context keeps reporting; a bounded loop cannot hang on it.
    for (int i = 0; i < 16; ++i) {
        if (glGetError() == GL_NO_ERROR) break;
        none = false;
    }
    return none;
}
