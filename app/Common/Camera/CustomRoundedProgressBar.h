#pragma once

#include "Common/ui/CustomProgressBar.h"

namespace Lyn {

// The segmented level meter with each segment drawn as a small rounded rectangle (tile microphone
// level, device pickers, microphone test).
class CustomRoundedProgressBar : public CustomProgressBar {
    Q_OBJECT
public:
    explicit CustomRoundedProgressBar(QWidget* parent = nullptr);

    double radius() const { return m_radius; }

    void DrawBar(QPainter& painter, const QRect& rect, const QColor& color) override;

private:
    double m_radius = 3.0;
};

}  // namespace Lyn
