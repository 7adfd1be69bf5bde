// The leak check's exemptions of a driver that shows slides and H5 courseware: the web engine keeps
// blocks of its own threads (and of the device monitor it runs on libudev) until exit and never frees
// them. Our code is not exempt. Unlike the web views' own tests, the driver keeps the fast unwinder: its
// video tiles compose through the software GL driver, whose JIT registers its unwind tables under the
// unwinder's lock and allocates there, so the slow unwinder on every allocation would deadlock on it.
// With the fast unwinder these stacks still name the engine's library.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5WebEngineCore.so\nleak:libudev.so\n"; }
