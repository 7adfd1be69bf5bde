#pragma once

#include <QSize>

namespace Lyn {

// The main window's fixed size and the conversions between design pixels and screen pixels. The
// windows are laid out at design size; Qt's own device-pixel ratio does the rest, so the conversions
// are the identity whatever the stored switch holds.
class MainWindowScalingSupport {
public:
    static constexpr int kMainWindowWidth = 1060;
    static constexpr int kMainWindowHeight = 680;

    static QSize mainWindowSize() { return QSize(kMainWindowWidth, kMainWindowHeight); }
    static int realPixelTo(int pixel) { return pixel; }
    static int heightBoundedToMainWindow(int height) { return height; }
    static QSize realSizeToStanard(const QSize& size) { return size; }
    static float scalingFactor() { return 1.0f; }
    static bool checkScaledWindowSizeValidity() { return false; }

    static void setScalingEnabled(bool enabled) { m_scalingEnabled = enabled; }
    static bool scalingEnabled() { return m_scalingEnabled; }

private:
    static bool m_scalingEnabled;
};

}  // namespace Lyn
