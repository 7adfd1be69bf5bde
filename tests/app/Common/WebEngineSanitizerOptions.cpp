// Sanitizer settings of the web-view tests. The web engine keeps allocations of its own threads
// until exit and never frees them, and the GL driver it loads is unloaded before the leak check,
// so the fast unwinder's one-frame stacks of those blocks name no library at all. Full stacks let
// the suppressions match; the engine's own library is exempt from the leak check, our code is not
// (the bridge's unit tests call it directly, on stacks that never pass through the engine).
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5WebEngineCore.so\n"; }
