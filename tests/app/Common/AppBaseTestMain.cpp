// Test entry point for the application base: the program's own application object, so that its
// style, event filter and tablet flag are the ones under test.
#include <QApplication>

#include <gtest/gtest.h>

#include "PrivateXvfb.h"

#include "Common/CustomQApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Run by hand without a display (and without scripts/test.sh), widgets go to the offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Quick views render without OpenGL here, on the offscreen platform as on Xvfb.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    const auto ownDisplay = SkyvaneTest::displayOfItsOwn();
    QApplication::setApplicationName("Skyvane");
    Lyn::CustomQApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
