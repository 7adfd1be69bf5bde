#pragma once

namespace Lyn {

// Plugs the UI kit's toast into HttpUiHooks. Called once at start-up (skyvane_net_ui).
class HttpUiWidgets {
public:
    static void install();
};

}  // namespace Lyn
