/*
 * Runs pictures from main memory through OpenGL filters in the context of a hidden window. open
 * builds the window, textures, converters and filter stages; render uploads a picture, converts it
 * to RGB where the mode needs it, draws the requested stages, converts back and writes the result
 * over the caller's planes. open, resize, render, release and close hold the object's mutex, and
 * the GL work makes the context current for the length of the call. release_locked takes
 * everything down, including what a failed open left behind.
 */
#include "beauty_opengl/BeautyOpenGL.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstring>
#include <new>

#include "beauty_opengl/BeautyFilterBuffing.h"
#include "beauty_opengl/BeautyFilterSharpen.h"
#include "beauty_opengl/BeautyFilterSkin.h"
#include "beauty_opengl/OpenglFilter.h"
#include "beauty_opengl/TransFilterBGRToRGB.h"
#include "beauty_opengl/TransFilterRGBToYUV.h"
#include "beauty_opengl/TransFilterYUVToRGB.h"

namespace FaceBeauty {

namespace {

// Only the first characters of the mode name are kept.
constexpr size_t kModeNameChars = 10;
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
constexpr int kBytesPerPixel = 3;
constexpr const char* kWindowTitle = "beauty";

// GLFW is process-wide: several BeautyOpenGL objects may be open at once on different threads, so its
// initialisation is counted and every call that touches its global state (init, terminate, hints,
// window creation and destruction) runs under one lock. Lock order: an object's mutex, then this.
std::mutex g_glfw_mutex;
// Guarded by g_glfw_mutex. Each successful acquire_glfw must be matched by one release_glfw.
int g_glfw_users = 0;

void glfw_error_callback(int code, const char* description) {
    // The description is checked because a null pointer must not reach %s.
    Error("glfw failed, %d, %s", code, description ? description : "");
}

void framebuffer_size_callback(GLFWwindow*, int width, int height) { glViewport(0, 0, width, height); }

// Counts one more user of GLFW, initialising it for the first.
bool acquire_glfw(int width, int height) {
    std::lock_guard<std::mutex> lock(g_glfw_mutex);
    // GLFW accepts the callback before glfwInit, so failures of the initialisation itself are
    // logged too.
    glfwSetErrorCallback(glfw_error_callback);
    if (g_glfw_users == 0 && glfwInit() != GLFW_TRUE) {
        Error("glfwInit failed, width: %d, height: %d", width, height);
        return false;
    }
    // Counted after success, so a caller that got false must not call release_glfw.
    ++g_glfw_users;
    return true;
}

void release_glfw() {
    std::lock_guard<std::mutex> lock(g_glfw_mutex);
    // With two objects open the count is 2; closing one leaves 1 and GLFW keeps running for the
    // other. The last release terminates it.
    if (g_glfw_users > 0 && --g_glfw_users == 0) glfwTerminate();
}

GLFWwindow* create_hidden_window(int width, int height) {
    std::lock_guard<std::mutex> lock(g_glfw_mutex);
    // Hints persist between windows in GLFW's global state, so they are reset before this window's
    // own are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, kGlMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, kGlMinor);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(width, height, kWindowTitle, nullptr, nullptr);
}

// The context should not be current when its window goes, so callers end their CurrentContext
// scope first.
void destroy_window(GLFWwindow* window) {
    std::lock_guard<std::mutex> lock(g_glfw_mutex);
    glfwDestroyWindow(window);
}

// Makes the window's context current for one scope and none current after it.
class CurrentContext {
public:
    // Not to be nested: the inner object's end would leave the outer scope without a context.
    // Helpers such as resize_locked therefore expect a current context and do not make one.
    explicit CurrentContext(GLFWwindow* window) { glfwMakeContextCurrent(window); }
    ~CurrentContext() { glfwMakeContextCurrent(nullptr); }
    // A copy would detach the context when it died, while the first object still needs it.
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;
};

bool size_is_usable(int width, int height) { return width > 0 && height > 0; }

// Rounds up so that an odd last row or column keeps its chroma sample: 5 gives 3, 4 gives 2.
int chroma_extent(int extent) { return (extent + 1) / 2; }

size_t picture_bytes(int width, int height) {
    // Widened before multiplying: 40000 x 40000 x 3 is 4.8 billion, too much for a 32-bit int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel;
}

}  // namespace

BeautyOpenGL::BeautyOpenGL(void (*log)(LogLevel, const char*)) { set_log_func(log); }

BeautyOpenGL::~BeautyOpenGL() { close(); }

// Works on an object that is not open as well: release_locked then finds no window and skips the
// GL part.
bool BeautyOpenGL::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    Info("close start... ");
    release_locked();
    Info("close ok! ");
    return true;
}

bool BeautyOpenGL::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    release_locked();
    return true;
}

// Without given lengths the rows count as unpadded: a width of 5 records 5, 3 and 3.
void BeautyOpenGL::record_row_lengths(int width, const int* row_lengths) {
    if (row_lengths) {
        row_lengths_ = {row_lengths[0], row_lengths[1], row_lengths[2]};
    } else {
        row_lengths_ = {width, chroma_extent(width), chroma_extent(width)};
    }
}

bool BeautyOpenGL::open(int width, int height, int* row_lengths, const char* mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The size and mode of this second call are not applied; changing the mode takes a close
    // first.
    if (open_.load()) {
        Warning("It's been opened!");
        return true;
    }
    if (window_) {
        Error("It's been opened with error!");
        return false;
    }
    // A negative side would size every buffer below from a negative product: refused like a zero one.
    if (!size_is_usable(width, height)) {
        Error("Size error: %d, %d", width, height);
        return false;
    }

    Info("open start... ");
    for (auto& stage : stages_) stage.reset();
    skin_ = nullptr;
    buffing_ = nullptr;
    sharpen_ = nullptr;
    width_ = width;
    height_ = height;
    record_row_lengths(width, row_lengths);
    // strncpy writes no terminator for a name of 10 or more characters, hence the zero fill first.
    std::memset(mode_name_, 0, sizeof(mode_name_));
    if (mode) std::strncpy(mode_name_, mode, kModeNameChars);
    // A null or unknown name ends up as RGB, with no error.
    mode_ = std::strcmp(mode_name_, kModeYuv) == 0   ? Mode::Yuv
            : std::strcmp(mode_name_, kModeBgr) == 0 ? Mode::Bgr
                                                     : Mode::Rgb;
    // GLFW gained no user here and window_ is null, so release_locked will not touch the count.
    if (!acquire_glfw(width, height)) {
        release_locked();
        return false;
    }
    window_ = create_hidden_window(width, height);
    if (!window_) {
        // The user was counted but there is no window, and release_locked gives the count back
        // just when it finds one; so it is returned by hand.
        release_glfw();
        release_locked();
        return false;
    }

    // The steps below pass failure along in this flag instead of returning, so that the context
    // scope ends before release_locked makes the context current again.
    bool ok = false;
    {
        CurrentContext current(window_);
        glfwSetFramebufferSizeCallback(window_, framebuffer_size_callback);
        // libepoxy resolves the entry points itself; what it needs is a desktop context of the version
        // the shaders are written for.
        if (!epoxy_is_desktop_gl() || epoxy_gl_version() < kGlMajor * 10 + kGlMinor) {
            // epoxy_gl_version gives 33 for version 3.3, which is what 3 * 10 + 3 asks for.
            Error("init_glad error!");
        } else {
            Info("init_window ok! width: %d, height: %d", width, height);
            Info("glfw version: %s", glfwGetVersionString());
            Info("opengl render: %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            Info("opengl version: %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            ok = true;
        }

        // The read-back buffer is sized once the context tells how large a texture may be, so an absurd
        // size fails here instead of in the allocator.
        if (ok) {
            GLint max_texture = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
            if (width <= max_texture && height <= max_texture) {
                // The nothrow form gives null when memory runs out, so the check below covers both
                // a size beyond the texture limit and a failed allocation.
                read_back_.reset(new (std::nothrow) unsigned char[picture_bytes(width, height)]);
            }
            if (!read_back_) {
                Error("Size error: %d, %d", width, height);
                ok = false;
            }
        }

        // Shared by the converters and stages built below; the object keeps its GL names so that
        // release_locked can destroy it.
        OpenglQuad quad;
        if (ok) {
            ok = OpenglFilter::build_quad(quad, false, false);
            // Copied even when the build failed, so that names already created are still released.
            quad_vao_ = quad.vao;
            quad_vbo_ = quad.vbo;
            quad_ebo_ = quad.ebo;
        }
        // Reads mode_, width_ and height_, which were set above.
        if (ok) ok = create_input_textures();

        if (ok && mode_ == Mode::Yuv) {
            auto yuv_to_rgb = std::make_unique<TransFilterYUVToRGB>(width, height, quad);
            // The plain pointer keeps the concrete type within reach, since set_uv_textures is
            // called on it in render; input_converter_ owns the object.
            yuv_to_rgb_ = yuv_to_rgb.get();
            input_converter_ = std::move(yuv_to_rgb);
            output_converter_ = std::make_unique<TransFilterRGBToYUV>(width, height, quad);
        } else if (ok && mode_ == Mode::Bgr) {
            // The same filter class serves both directions, as exchanging red and blue twice
            // restores the order. RGB mode gets no converters.
            input_converter_ = std::make_unique<TransFilterBGRToRGB>(width, height, quad);
            output_converter_ = std::make_unique<TransFilterBGRToRGB>(width, height, quad);
        }
        if (ok && input_converter_ && !input_converter_->is_opened()) {
            Error("open base filter error: %d", 1);
            ok = false;
        }
        if (ok && output_converter_ && !output_converter_->is_opened()) {
            Error("open base filter error: %d", 2);
            ok = false;
        }

        if (ok) {
            auto skin = std::make_unique<BeautyFilterSkin>(width, height, quad);
            auto buffing = std::make_unique<BeautyFilterBuffing>(width, height, quad);
            auto sharpen =
                std::make_unique<BeautyFilterSharpen>(width, height, quad, BeautyFilterSharpen::kDefaultSharpness);
            // Taken before the moves below empty the unique_ptrs. stages_ owns the filters; these
            // pointers serve the setters for alpha, intensity and sharpness.
            skin_ = skin.get();
            buffing_ = buffing.get();
            sharpen_ = sharpen.get();
            stages_[kStageSkin] = std::move(skin);
            stages_[kStageBuffing] = std::move(buffing);
            stages_[kStageSharpen] = std::move(sharpen);
            // The slot number is also the type a FilterParam names. Empty slots are allowed and
            // skipped.
            for (uint32_t slot = 0; slot < static_cast<uint32_t>(kStageSlots) && ok; ++slot) {
                if (stages_[slot] && !stages_[slot]->is_opened()) {
                    Error("open beauty filter error: %d", static_cast<int>(slot));
                    ok = false;
                }
            }
        }
    }

    if (!ok) {
        release_locked();
        return false;
    }
    Info("open ok! ");
    // Set last, once everything exists, because resize and render test this flag before they use
    // the window.
    open_.store(true);
    return true;
}

// Needs a current context and the size and mode already stored in the object. On a partial failure
// the names that were made stay in textures_, for delete_input_textures to clear.
bool BeautyOpenGL::create_input_textures() {
    if (mode_ == Mode::Yuv) {
        // A 1921 x 1081 picture gets one full-size plane and two of 961 x 541.
        const int chroma_width = chroma_extent(width_);
        const int chroma_height = chroma_extent(height_);
        glActiveTexture(GL_TEXTURE0);
        textures_[0] = OpenglFilter::create_texture(GL_R8, GL_RED, width_, height_);
        glActiveTexture(GL_TEXTURE1);
        textures_[1] = OpenglFilter::create_texture(GL_R8, GL_RED, chroma_width, chroma_height);
        glActiveTexture(GL_TEXTURE2);
        textures_[2] = OpenglFilter::create_texture(GL_R8, GL_RED, chroma_width, chroma_height);
        // Later code that binds without choosing a unit should find unit 0 active.
        glActiveTexture(GL_TEXTURE0);
        return textures_[0] && textures_[1] && textures_[2];
    }
    glActiveTexture(GL_TEXTURE0);
    textures_[0] = OpenglFilter::create_texture(GL_RGB8, GL_RGB, width_, height_);
    return textures_[0] != 0;
}

void BeautyOpenGL::delete_input_textures() {
    for (auto& texture : textures_) {
        if (texture) glDeleteTextures(1, &texture);
        // Zeroed so that a repeated call does not delete a name that GL may have given out again.
        texture = 0;
    }
}

// The caller holds mutex_ and must have no CurrentContext alive. The order matters: GL objects go
// while the context is current, then the window, then the GLFW user, since the last release
// terminates GLFW.
void BeautyOpenGL::release_locked() {
    open_.store(false);
    if (window_) {
        {
            CurrentContext current(window_);
            OpenglQuad quad;
            quad.vao = quad_vao_;
            quad.vbo = quad_vbo_;
            quad.ebo = quad_ebo_;
            OpenglFilter::destroy_quad(quad);
            quad_vao_ = quad_vbo_ = quad_ebo_ = 0;
            delete_input_textures();
            input_converter_.reset();
            output_converter_.reset();
            // Cleared together with its owner, so no pointer to a destroyed filter stays behind.
            // The same goes for the three stage pointers below.
            yuv_to_rgb_ = nullptr;
            for (auto& stage : stages_) stage.reset();
            skin_ = nullptr;
            buffing_ = nullptr;
            sharpen_ = nullptr;
        }
        // Outside the scope above, so the context is no longer current.
        destroy_window(window_);
        window_ = nullptr;
        release_glfw();
    }
    // Plain memory, needing no context, and freed even when no window was made.
    read_back_.reset();
}

bool BeautyOpenGL::resize(int width, int height, int* row_lengths) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_.load()) return false;
    CurrentContext current(window_);
    // The work is split off because render already holds the mutex, which cannot be locked twice
    // by one thread.
    return resize_locked(width, height, row_lengths);
}

// Needs mutex_ held and the context current. A false result leaves the recorded size as it was.
bool BeautyOpenGL::resize_locked(int width, int height, const int* row_lengths) {
    if (!size_is_usable(width, height)) return false;
    // Null row lengths count as unchanged.
    const bool same_rows = !row_lengths || (row_lengths[0] == row_lengths_[0] && row_lengths[1] == row_lengths_[1] &&
                                            row_lengths[2] == row_lengths_[2]);
    // The usual way out, as render comes through here for each picture.
    if (width == width_ && height == height_ && same_rows) return true;

    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    // Allocated into a local before anything is changed, so a refused size leaves the old buffer
    // and textures in use.
    std::unique_ptr<unsigned char[]> buffer;
    if (width <= max_texture && height <= max_texture) {
        buffer.reset(new (std::nothrow) unsigned char[picture_bytes(width, height)]);
    }
    if (!buffer) {
        Error("resize error!");
        return false;
    }
    const int old_width = width_;
    const int old_height = height_;
    width_ = width;
    height_ = height;
    // create_input_textures overwrites the names, so the old textures have to go first.
    delete_input_textures();
    if (!create_input_textures()) {
        // Keep the object consistent with its textures: back to the old size, which worked.
        delete_input_textures();
        width_ = old_width;
        height_ = old_height;
        create_input_textures();
        Error("resize error!");
        return false;
    }
    // Replaced once the new textures exist; until then the old buffer still fits the old size.
    read_back_ = std::move(buffer);
    // The filters must follow the textures, since they draw at this size and derive their texel
    // steps from it.
    if (input_converter_) input_converter_->resize(width, height);
    if (output_converter_) output_converter_->resize(width, height);
    for (auto& stage : stages_) {
        if (stage) stage->resize(width, height);
    }
    Info("resize ok! %d, %d -> %d, %d", old_width, old_height, width, height);
    if (row_lengths) row_lengths_ = {row_lengths[0], row_lengths[1], row_lengths[2]};
    return true;
}

// Draws the stages on a texture that is already in this object's context. The window shares its
// objects with no other, so a name from another context means nothing here. The size used is that
// of the last open, resize or plane render. If the object is not open, the input comes back
// unchanged.
uint32_t BeautyOpenGL::render(uint32_t texture, FilterParam* params, int count, unsigned char*) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_.load()) return texture;
    CurrentContext current(window_);
    return run_stage_chain(texture, params, count);
}

// Each stage drawn reads the result of the one before it, in the order of params and not of the
// slots: sharpen followed by skin differs from skin followed by sharpen. Null or empty params give
// the input back.
uint32_t BeautyOpenGL::run_stage_chain(uint32_t texture, const FilterParam* params, int count) {
    if (!params || count <= 0) return texture;
    // Switched off first, so a stage used for the last picture does not stay active when this list
    // omits it.
    for (auto& stage : stages_) {
        if (stage) stage->set_active(false);
    }
    for (int i = 0; i < count; ++i) {
        const FilterParam& param = params[i];
        // Checked before indexing stages_; an unknown type is passed over and the rest of the list
        // still runs.
        if (param.type >= static_cast<uint32_t>(kStageSlots)) continue;
        OpenglFilter* stage = stages_[param.type].get();
        // Written as a negated >= so that NaN, for which the comparison is false, is skipped like
        // a value below the threshold. The absolute value lets negative strengths through.
        if (!stage || !stage->is_opened() || !(std::fabs(param.value) >= kStageThreshold)) continue;
        stage->set_active(true);
        // The strength has to be in the filter before its draw below.
        if (param.type == kStageSkin) skin_->set_alpha(param.value);
        if (param.type == kStageBuffing) buffing_->set_intensity(param.value);
        if (param.type == kStageSharpen) sharpen_->set_sharpness(param.value);
        texture = stage->draw(texture, width_, height_);
    }
    return texture;
}

// Asks each filter before combining, because take_error has to run on all of them to clear what is
// pending.
bool BeautyOpenGL::any_filter_error() {
    bool any = false;
    if (input_converter_) any = input_converter_->take_error() || any;
    if (output_converter_) any = output_converter_->take_error() || any;
    for (auto& stage : stages_) {
        if (stage) any = stage->take_error() || any;
    }
    return any;
}

// Filters one picture in place. A picture of another size resizes the object first. When it
// returns false, the caller's pixels have not been written.
bool BeautyOpenGL::render(unsigned char** planes, int width, int height, int* row_lengths, FilterParam* params,
                          int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_.load() || !planes || !planes[0]) return false;
    if (mode_ == Mode::Yuv && (!planes[1] || !planes[2])) return false;
    CurrentContext current(window_);
    // Done before the upload, because glTexSubImage2D needs textures that already have this size.
    if (!resize_locked(width, height, row_lengths)) return false;

    OpenglFilter::no_gl_error();  // nothing left over from an earlier call is blamed on this picture
    // The result is dropped; the call clears errors the filters still hold.
    any_filter_error();
    // The planes are read and the result is stored without row padding, as picture_bytes assumes.
    // An RGB row of 5 pixels takes 15 bytes, where the default alignment would use 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    GLuint texture = 0;
    if (mode_ == Mode::Yuv) {
        const int chroma_width = chroma_extent(width);
        const int chroma_height = chroma_extent(height);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, planes[0]);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures_[1]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, chroma_width, chroma_height, GL_RED, GL_UNSIGNED_BYTE, planes[1]);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, textures_[2]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, chroma_width, chroma_height, GL_RED, GL_UNSIGNED_BYTE, planes[2]);
        glActiveTexture(GL_TEXTURE0);
        // The converter's draw takes a single input, the luma plane, so the two chroma textures
        // have to be set beforehand.
        yuv_to_rgb_->set_uv_textures(textures_[1], textures_[2]);
        texture = input_converter_->draw(textures_[0], width, height);
        texture = run_stage_chain(texture, params, count);
        texture = output_converter_->draw(texture, width, height);
    } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        // No mipmaps: every stage reads its input at its own size, and the samplers minify with the
        // nearest texel of level 0 anyway, so building them for each picture would only cost time.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, planes[0]);
        // In RGB mode with no stage requested this texture itself is read back, and the picture
        // returns as it came.
        texture = textures_[0];
        if (input_converter_) texture = input_converter_->draw(texture, width, height);
        texture = run_stage_chain(texture, params, count);
        if (output_converter_) texture = output_converter_->draw(texture, width, height);
    }

    glBindTexture(GL_TEXTURE_2D, texture);
    // Reads level 0 at three bytes a pixel, which is the size read_back_ was given. In YUV mode
    // those bytes hold Y, U and V, not colours.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, read_back_.get());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Fetched before the filters are asked, and stored so that the next line can have
    // any_filter_error run first and clear them regardless of this result.
    const bool gl_ok = OpenglFilter::no_gl_error();
    if (any_filter_error() || !gl_ok) return false;

    const unsigned char* pixels = read_back_.get();
    if (mode_ != Mode::Yuv) {
        std::memcpy(planes[0], pixels, picture_bytes(width, height));
        return true;
    }
    unsigned char* y = planes[0];
    unsigned char* u = planes[1];
    unsigned char* v = planes[2];
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned char* pixel = pixels + (static_cast<size_t>(row) * width + column) * kBytesPerPixel;
            *y++ = pixel[0];
            // Chroma comes from even columns, U from even rows and V from odd ones. A 4 x 4
            // picture yields U from rows 0 and 2 and V from rows 1 and 3, four bytes each.
            if (column % 2 == 0) {
                if (row % 2 == 0) {
                    *u++ = pixel[1];
                } else {
                    *v++ = pixel[2];
                }
            }
        }
    }
    // The caller's array now points just past the bytes written, so it has to be set again before
    // it can describe another picture. The other modes leave it alone.
    planes[0] = y;
    planes[1] = u;
    planes[2] = v;
    return true;
}

}  // namespace FaceBeauty
