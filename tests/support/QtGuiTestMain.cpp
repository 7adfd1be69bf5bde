// Test entry point for widget code: one QApplication named like the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication::setApplicationName("Skyvane");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
