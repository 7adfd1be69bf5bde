#pragma once

namespace Lyn {

// A race start (the teacher, 0) or a student's press (1).
struct RaceGadgetStartRequest {
    int student = 0;  // sent as "role"
};

}  // namespace Lyn
