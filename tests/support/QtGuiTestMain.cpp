// Test entry point for widget code: one QApplication named like the program.
#include <QApplication>

#include <gtest/gtest.h>

#include "PrivateXvfb.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Run by hand without a display (and without scripts/test.sh), widgets go to the offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const auto ownDisplay = SkyvaneTest::displayOfItsOwn();
    QApplication::setApplicationName("Skyvane");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
