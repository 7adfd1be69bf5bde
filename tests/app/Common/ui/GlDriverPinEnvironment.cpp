// For offscreen test binaries whose widgets make OpenGL contexts: with DISPLAY set, Qt's offscreen
// platform uses GLX, and Mesa's exit-time blocks would come from a driver unloaded with the X
// connection. Pinning the driver libraries once after the last test (the application still holds its
// connection) lets the leak suppressions name them.
#include <gtest/gtest.h>

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

class GlDriverPin : public ::testing::Environment {
public:
    void TearDown() override { VideoTest::pinGlDriverLibraries(); }
};

const ::testing::Environment* const g_pin = ::testing::AddGlobalTestEnvironment(new GlDriverPin);

}  // namespace
