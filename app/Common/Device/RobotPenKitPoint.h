#pragma once

namespace Lyn {

// One optimized point of the pen kit, in the scene size it was given; its receiver may change it.
struct RobotPenKitPoint {
    enum TouchState : int { Hovering = 0, Down = 1, Writing = 2, Up = 3 };

    float optimizedX = 0;
    float optimizedY = 0;
    int touchState = Hovering;
};

}  // namespace Lyn
