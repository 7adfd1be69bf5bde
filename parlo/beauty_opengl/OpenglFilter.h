#pragma once
// Base of the face-beauty stages: a small GL program that draws one full-screen quad from its input
// textures into a texture of its own. Every call needs the pipeline's context current on the calling
// thread.
#include <epoxy/gl.h>

// The quad a stage draws: vertex array, vertex buffer (x, y, u, v as floats) and index buffer.
struct OpenglQuad {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
};

class OpenglFilter {
public:
    // Builds the program from the two sources and, when owned, the framebuffer with its width x height
    // output texture and the quad; otherwise `shared_quad` is used. Failures leave it not opened.
    OpenglFilter(int width, int height, const OpenglQuad& shared_quad, const char* vertex_source,
                 const char* fragment_source, bool owns_framebuffer = true, bool owns_quad = true, bool flip = false,
                 bool extra_attribute = false);
    virtual ~OpenglFilter();

    OpenglFilter(const OpenglFilter&) = delete;
    OpenglFilter& operator=(const OpenglFilter&) = delete;

    // Reallocates the output texture for the new size (only when opened).
    virtual void resize(int width, int height);
    // Binds the inputs and sets the uniforms of the stage; called by draw with the program in use.
    virtual void set_uniforms(GLuint input_texture) = 0;
    // Draws the stage on `input_texture` and returns its output texture; returns the input unchanged
    // when not opened, not active, or on a GL error (which take_error then reports).
    virtual GLuint draw(GLuint input_texture, int width, int height);
    // True once after a draw met a GL error, so the caller can refuse a picture a stage silently skipped.
    virtual bool take_error();

    bool is_opened() const { return opened_; }
    bool is_active() const { return active_; }
    void set_active(bool active) { active_ = active; }
    GLuint output_texture() const { return output_texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // A 2D texture as every stage uses them: clamp to edge, nearest minification, linear magnification,
    // storage for width x height (no data). 0 on a GL error.
    static GLuint create_texture(GLenum internal_format, GLenum format, int width, int height);
    // Builds a quad with the first or the flipped texture coordinates; false on a GL error.
    static bool build_quad(OpenglQuad& quad, bool flip, bool extra_attribute);
    static void destroy_quad(OpenglQuad& quad);
    // Drains the GL error flags; true when none was set.
    static bool no_gl_error();

protected:
    // For composites, which draw through filters of their own and build nothing themselves.
    OpenglFilter(int width, int height);

    // Binds `texture` to `unit` and points the sampler uniform `name` at it.
    void bind_input(GLuint unit, GLuint texture, const char* name);
    void set_uniform(const char* name, float value);
    void mark_error() { error_ = true; }

    bool opened_ = false;
    bool active_ = false;
    int width_ = 0;
    int height_ = 0;

private:
    bool build_program(const char* vertex_source, const char* fragment_source);
    bool build_framebuffer();

    bool owns_framebuffer_ = false;
    bool owns_quad_ = false;
    bool error_ = false;
    GLuint program_ = 0;
    OpenglQuad quad_;
    GLuint framebuffer_ = 0;
    GLuint output_texture_ = 0;
    // A second output, made when a stage is drawn on its own output (a type listed twice): a texture
    // cannot be read while it is drawn into, so the two take turns.
    GLuint spare_texture_ = 0;
    GLuint attached_texture_ = 0;
};
