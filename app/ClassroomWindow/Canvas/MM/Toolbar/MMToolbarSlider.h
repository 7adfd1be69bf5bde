#pragma once

#include <QSlider>

namespace Lyn {

// The progress slider of the media tool bar: a press jumps straight to the clicked point (a plain slider
// only pages towards it), and press and release are reported with the value.
class MMToolbarSlider : public QSlider {
    Q_OBJECT
public:
    explicit MMToolbarSlider(QWidget* parent = nullptr);

signals:
    void signal_mousePress(int pos);
    void signal_mouseRelease(int pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace Lyn
