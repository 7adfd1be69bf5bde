#include "ClassroomWindow/OECommonHelper.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

float OECommonHelper::widthMultiplyingPower_ = 0;
float OECommonHelper::heightMultiplyingPower_ = 0;

namespace {
constexpr float kBaseWidth = 1920.0f;
constexpr float kBaseHeight = 1080.0f;
}  // namespace

void OECommonHelper::upWindowSizeMultiplyingPower() {
    // The primary screen alone: the virtual desktop of two monitors side by side would double the label
    // and the magnifier.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1920, 1080);
    // Never below 1: the texts keep their size, so a smaller screen (or one scaled up, whose size in points
    // is small) would cut the label's and the magnifier's texts off.
    widthMultiplyingPower_ = std::max(1.0f, static_cast<float>(size.width()) / kBaseWidth);
    heightMultiplyingPower_ = std::max(1.0f, static_cast<float>(size.height()) / kBaseHeight);
}

float OECommonHelper::getWindowHeightMultiplyingPower() {
    if (heightMultiplyingPower_ == 0) upWindowSizeMultiplyingPower();
    return heightMultiplyingPower_;
}
