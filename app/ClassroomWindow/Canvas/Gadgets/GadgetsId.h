#pragma once

namespace Lyn {

// The gadget kinds; the class-tool service numbers its gadgets the same way.
enum class GadgetsId : int {
    Timer = 1,
    Race = 2,
    Dice = 5,
};

}  // namespace Lyn
