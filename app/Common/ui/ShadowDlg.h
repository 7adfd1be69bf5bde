#pragma once

#include <functional>

#include "Common/ui/MovableFramelessDlg.h"

class QFrame;
class QPainter;

namespace Lyn {

// The frameless dialog with a white content frame and an optional shadow band around it. It floats
// above its parent's window and, when that window is the classroom window, stays above it while the
// classroom is full screen.
class ShadowDlg : public MovableFramelessDlg {
public:
    explicit ShadowDlg(QWidget* parent = nullptr);

    // When window is the Lyn::ClassroomWindow: connects its signal_enterFullScreen and
    // signal_restoreNormalWindow to the two calls for as long as context lives, and true. Otherwise
    // false. The class window plugs the real one in; unset, no window is the class window.
    static std::function<bool(QWidget* window, QObject* context, std::function<void()> onEnterFullScreen,
                              std::function<void()> onRestoreNormalWindow)>
        connectClassroomFullScreen;

    void adjustClassroomWindowParent(QWidget* parent);
    int shadowWidth() const { return m_shadowWidth; }
    // Paints the nine shadow pieces into the band; the pieces are loaded once for the process.
    void DrawShadow(QPainter& painter);
    QFrame* contentFrame() const { return m_contentFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

    QFrame* m_contentFrame = nullptr;
    int m_shadowWidth = 0;
};

}  // namespace Lyn
