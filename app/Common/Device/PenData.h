#pragma once

#include <cstdint>

namespace Lyn {

// One step of smart-pen movement in the board's standard space of 19200 x 10800 units.
struct PenData {
    struct Point {
        double x = 0;
        double y = 0;
    };
    int8_t touching = 0;  // 1 writing, 0 hovering
    uint8_t width = 0;
    Point from;
    Point to;
    double pressure = 0;
};

}  // namespace Lyn
