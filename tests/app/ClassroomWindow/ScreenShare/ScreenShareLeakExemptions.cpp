// The leak check's exemption of the sharing display tests: the binary links the web engine, which keeps
// blocks of its own threads until exit. Our code is not exempt. The fast unwinder stays: the viewer's
// picture goes through the software GL driver, whose JIT registers unwind tables under the unwinder's
// lock and allocates there, so a full unwind on every allocation would deadlock on it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5WebEngineCore.so\n"; }
