// For test binaries that keep full malloc stacks (the web engine's sanitizer settings) and draw Qt Quick
// through Mesa: the default software driver's LLVM JIT registers its code's unwind frames while holding
// the unwinder's lock, the full unwinder of the allocation inside takes that lock again, and the process
// hangs. softpipe without LLVM draws the same pictures without a JIT. Set before main, before any GL
// library is loaded; a value the environment already holds wins.
#include <cstdlib>

namespace {

const bool g_mesaWithoutJit = [] {
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    setenv("DRAW_USE_LLVM", "0", 0);
    return true;
}();

}  // namespace
