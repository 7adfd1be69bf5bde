#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
constexpr double kStandardWidth = 19200;
constexpr double kStandardHeight = 10800;

// GUI thread only, like everything that draws.
int g_localViewWidth = 0;
int g_localViewHeight = 0;
}  // namespace

void SetLocalViewSize(int width, int height) {
    RUV_LOG_INFO(QStringLiteral("width=%1").arg(width) + QStringLiteral(",") + QStringLiteral("height=%1").arg(height));
    g_localViewWidth = width;
    g_localViewHeight = height;
}

QSize GetLocalViewSize() { return QSize(g_localViewWidth, g_localViewHeight); }

double TransformXToStandardReal(double x) {
    if (g_localViewWidth == 0) return x;
    return x * kStandardWidth / g_localViewWidth;
}

double TransformYToStandardReal(double y) {
    if (g_localViewHeight == 0) return y;
    return y * kStandardHeight / g_localViewHeight;
}

double TransformXFromStandardReal(double x) {
    if (g_localViewWidth == 0) return x;
    return g_localViewWidth * x / kStandardWidth;
}

double TransformYFromStandardReal(double y) {
    if (g_localViewHeight == 0) return y;
    return g_localViewHeight * y / kStandardHeight;
}

int TransformXToStandard(int x) {
    if (g_localViewWidth == 0) return x;
    return static_cast<int>(static_cast<qint64>(x) * 19200 / g_localViewWidth);
}

int TransformYToStandard(int y) {
    if (g_localViewHeight == 0) return y;
    return static_cast<int>(static_cast<qint64>(y) * 10800 / g_localViewHeight);
}

int TransformXFromStandard(int x) {
    if (g_localViewWidth == 0) return x;
    return static_cast<int>(static_cast<qint64>(x) * g_localViewWidth / 19200);
}

int TransformYFromStandard(int y) {
    if (g_localViewHeight == 0) return y;
    return static_cast<int>(static_cast<qint64>(y) * g_localViewHeight / 10800);
}

}  // namespace Lyn
