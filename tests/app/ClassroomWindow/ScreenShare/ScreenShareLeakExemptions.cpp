// The leak check's settings of the sharing display tests. The binary links the web engine, which keeps
// blocks of its own threads until exit; our code is not exempt. The fast unwinder stays: the viewer's
// picture goes through the software GL driver, whose JIT registers unwind tables under the unwinder's
// lock and allocates there, so a full unwind on every allocation would deadlock on it. With one-frame
// stacks the blocks the GL driver keeps would name no library once it is unloaded with the X
// connection, so its libraries are pinned when the application ends, before it closes that connection
// (after the test listing too).
#include <QCoreApplication>

namespace VideoTest {
void pinGlDriverLibraries();
}

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5WebEngineCore.so\n"; }

namespace {
void pinAtEnd() { VideoTest::pinGlDriverLibraries(); }
void registerPin() { qAddPostRoutine(pinAtEnd); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(registerPin)
