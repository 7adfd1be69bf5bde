#include "Common/ui/MacFramelessDlg.h"

#include <QWindow>

namespace Lyn {

bool MacFramelessDlg::minimizeWindow(QWindow* window) {
    if (!window) return false;
    // Asking for the id of a window that has none would create one: a hidden dialog stays as it is.
    if (!window->handle()) return false;
    return window->winId() != 0;
}

}  // namespace Lyn
