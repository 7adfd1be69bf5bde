// Test entry point for widget-free Qt code: one QCoreApplication named like the program.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setApplicationName("Skyvane");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
