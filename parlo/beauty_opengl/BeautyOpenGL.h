#pragma once
// Face beauty on the graphics processor: a hidden GLFW window whose OpenGL 3.3 core context runs the
// whitening, smoothing and sharpening stages on camera pictures in place.
//
// Threads: every public call takes the object's mutex, and the context is current on the calling thread
// only inside open and render (and the calls that need it briefly), so one thread may open, another
// render and a third close.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "beauty_opengl/FaceBeautyLog.h"

struct GLFWwindow;
class OpenglFilter;
class BeautyFilterSkin;
class BeautyFilterBuffing;
class BeautyFilterSharpen;
class TransFilterYUVToRGB;

namespace FaceBeauty {

// One stage of a render: type 0 skin whitening strength, 1 smoothing strength, 2 sharpness.
struct FilterParam {
    uint32_t type;
    float value;
};

class BeautyOpenGL {
public:
    // Stage slots by FilterParam type; only the first three hold a stage.
    static constexpr int kStageSlots = 11;
    static constexpr uint32_t kStageSkin = 0;
    static constexpr uint32_t kStageBuffing = 1;
    static constexpr uint32_t kStageSharpen = 2;
    // A stage whose parameter is smaller than this in magnitude does not run.
    static constexpr float kStageThreshold = 0.00001f;
    // The mode names a caller passes to open; any other text means packed red, green, blue.
    static constexpr const char* kModeYuv = "yuv";
    static constexpr const char* kModeBgr = "bgr";

    // Installs `log` as the process-wide face-beauty log hook.
    explicit BeautyOpenGL(void (*log)(LogLevel, const char*));
    virtual ~BeautyOpenGL();

    BeautyOpenGL(const BeautyOpenGL&) = delete;
    BeautyOpenGL& operator=(const BeautyOpenGL&) = delete;

    // Creates the window, context, textures and stages for width x height pictures of `mode` ("yuv",
    // "bgr" or other for RGB). `row_lengths` (three ints, may be null) is kept to notice changes.
    bool open(int width, int height, int* row_lengths, const char* mode);
    bool close();
    bool is_open() const { return open_.load(); }
    // Frees the window, textures, stages and buffer; GLFW ends with the last open object.
    bool release();
    // Recreates the textures and resizes every stage when the size (or the given row lengths) change.
    bool resize(int width, int height, int* row_lengths);
    // Beautifies the picture in `planes` in place; false leaves the planes untouched. In "yuv" mode the
    // three plane pointers are advanced past what was written.
    bool render(unsigned char** planes, int width, int height, int* row_lengths, FilterParam* params, int count);
    // Runs the stage chain on `texture` of the open size and returns the resulting texture; `data` is
    // not used.
    uint32_t render(uint32_t texture, FilterParam* params, int count, unsigned char* data);

private:
    enum class Mode { Rgb, Bgr, Yuv };

    void release_locked();
    bool resize_locked(int width, int height, const int* row_lengths);
    uint32_t run_stage_chain(uint32_t texture, const FilterParam* params, int count);
    bool create_input_textures();
    void delete_input_textures();
    bool any_filter_error();
    void record_row_lengths(int width, const int* row_lengths);

    std::mutex mutex_;
    GLFWwindow* window_ = nullptr;
    std::atomic<bool> open_{false};
    int width_ = 320;
    int height_ = 240;
    std::array<int, 3> row_lengths_{};
    char mode_name_[11] = {};
    Mode mode_ = Mode::Rgb;

    std::unique_ptr<OpenglFilter> input_converter_;
    std::unique_ptr<OpenglFilter> output_converter_;
    TransFilterYUVToRGB* yuv_to_rgb_ = nullptr;  // input_converter_ in "yuv" mode
    std::array<std::unique_ptr<OpenglFilter>, kStageSlots> stages_;
    BeautyFilterSkin* skin_ = nullptr;
    BeautyFilterBuffing* buffing_ = nullptr;
    BeautyFilterSharpen* sharpen_ = nullptr;

    // The shared quad (vertex array, vertex buffer, index buffer) and the input textures: one RGB
    // texture, or Y, U and V in "yuv" mode.
    uint32_t quad_vao_ = 0;
    uint32_t quad_vbo_ = 0;
    uint32_t quad_ebo_ = 0;
    std::array<uint32_t, 3> textures_{};
    std::unique_ptr<unsigned char[]> read_back_;
};

}  // namespace FaceBeauty
