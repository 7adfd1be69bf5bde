#pragma once
// A window of four coloured blocks at a known place on the X display (red, green / blue, white), for the
// screen-capture tests. Kept apart from the tests: Xlib's macros clash with GoogleTest.
class BlockWindow {
public:
    static constexpr int kX = 200, kY = 150, kW = 320, kH = 240;
    static constexpr unsigned long kColours[4] = {0xE02020, 0x20C020, 0x2020E0, 0xF0F0F0};
    BlockWindow();
    ~BlockWindow();
    BlockWindow(const BlockWindow&) = delete;
    BlockWindow& operator=(const BlockWindow&) = delete;
    bool ok() const { return display_ != nullptr; }
    // The screen's height in pixels (0 without a display), and the blocks' y as the screen recorder
    // counts it: from the screen's bottom edge up to the window's bottom edge.
    int screenHeight() const;
    int bottomUpY() const { return screenHeight() - kY - kH; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};
