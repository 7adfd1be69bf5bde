/*
 * Holds the shared main-window hook, empty at start and after reset.
 */
#include "PLogin/MainWindowHooks.h"

namespace Lyn {

std::function<QWidget*()> MainWindowHooks::MainWindow;

void MainWindowHooks::reset() { MainWindow = nullptr; }

}  // namespace Lyn
