#pragma once
// A rectangle of the screen or a picture size bound, in pixels.
#include <cstdint>

namespace Parlo {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace Parlo
