#pragma once

#include <QProxyStyle>

namespace Lyn {

// The application style: the platform's default style with quick tooltips and no focus rectangles.
class CustomProxyStyle : public QProxyStyle {
public:
    // Tooltips wake up and fall asleep after this many milliseconds.
    static constexpr int kToolTipDelayMs = 50;

    CustomProxyStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace Lyn
