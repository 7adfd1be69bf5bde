#pragma once

namespace Lyn {

// Where a gadget window first appears on the canvas.
enum class GadgetsPosition : int {
    Center = 1,   // centred in the parent
    TopLeft = 2,  // near the parent's top-left corner
};

}  // namespace Lyn
