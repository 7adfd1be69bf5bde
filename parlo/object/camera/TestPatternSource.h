#pragma once
// libavfilter's "testsrc" pattern (colour bars, a moving gradient and a picture counter) as I420 pictures
// of a chosen size: the synthetic camera's source, also used by tests and benchmarks as camera input.
#include <cstdint>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

namespace ParloCapture {

class TestPatternSource {
public:
    TestPatternSource() = default;
    ~TestPatternSource();
    TestPatternSource(const TestPatternSource&) = delete;
    TestPatternSource& operator=(const TestPatternSource&) = delete;

    bool Open(int width, int height, int rate);
    void Close();
    bool IsOpen() const { return sink_ != nullptr; }
    // The next picture, valid until the next call; false when the source is closed or fails.
    bool Next(const uint8_t** planes, int* strides);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    AVFrame* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    // The picture handed out, in I420.
    std::vector<uint8_t> y_, u_, v_;
};

}  // namespace ParloCapture
