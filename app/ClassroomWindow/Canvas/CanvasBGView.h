#pragma once

#include <QFrame>

#include "ClassroomWindow/ClassMode.h"

namespace Lyn {

class CanvasView;

// The background of the class window's central area: keeps the canvas at 16:9, centred, and paints the
// margins in the board's light or dark colour.
class CanvasBGView : public QFrame {
    Q_OBJECT
public:
    CanvasBGView(ClassMode mode, QWidget* parent);

    CanvasView* GetCanvasView() const { return m_canvasView; }
    void OnEnterFullScreen();
    void OnLeaveFullScreen();
    // The margin colour for the current course's board setting.
    static QColor backgroundColor();

signals:
    void signal_canvasPosChanged(QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBackground();

    CanvasView* m_canvasView;
};

}  // namespace Lyn
