/*
 * Converts colours and pen widths between the values used for drawing and the small numbers that
 * stand for them. Colours go through two tables built from one palette, so both directions agree;
 * widths either snap to one of four steps or are scaled into a signed byte. Width conversions lose
 * detail, and input outside the expected range gives a fallback value instead of an error.
 */
#include "ClassroomWindow/Board/Color/BoardColor.h"

#include <QHash>
#include <QMap>
#include <QVector>
#include <cmath>
#include <limits>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// The position of an entry is its BoardColor value, so a changed order would alter the colours of
// boards already stored.
const char* const kPalette[kBoardColorCount] = {"#000000", "#EC3450", "#3381FF", "#1D1E20", "#48BD32",
                                                "#A429CA", "#D8D8D8", "#FFCC01", "#FF8787"};

const QVector<QRgb>& indexToRgba() {
    static const QVector<QRgb> table = [] {
        QVector<QRgb> values;
        for (const char* name : kPalette) values.append(QColor(QLatin1String(name)).rgba());
        return values;
    }();
    return table;
}

const QHash<QRgb, int>& rgbaToIndex() {
    static const QHash<QRgb, int> table = [] {
        QHash<QRgb, int> values;
        const QVector<QRgb>& rgba = indexToRgba();
        for (int i = 0; i < rgba.size(); ++i) values.insert(rgba[i], i);
        return values;
    }();
    return table;
}

// Pixel width to step, in ascending width.
const QMap<int, int>& widthSteps() {
    static const QMap<int, int> table{{2, 1}, {4, 2}, {8, 3}, {14, 4}};
    return table;
}

}  // namespace

QColor castToColor(BoardColor color) {
    const int index = static_cast<int>(color);
    const QVector<QRgb>& rgba = indexToRgba();
    if (index < 0 || index >= rgba.size()) return QColor::fromRgba(rgba[0]);
    return QColor::fromRgba(rgba[index]);
}

BoardColor castFromColor(const QColor& color) {
    // The key includes alpha, so a half-transparent black is not found even though opaque black is
    // entry 0.
    const auto found = rgbaToIndex().constFind(color.rgba());
    if (found != rgbaToIndex().constEnd()) return static_cast<BoardColor>(found.value());
    RUV_LOG_INFO(QStringLiteral("use black color,color：") + QStringLiteral(":") +
                 QStringLiteral("color=%1").arg(RuvDebugString(color)));
    return BoardColorDefault;
}

int castToStandard(int width) {
    if (width <= 0) return 0;
    const QMap<int, int>& steps = widthSteps();
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (auto it = steps.constBegin(); it != steps.constEnd(); ++it) {
        // Width 6 is 2 away from both 4 and 8 and gives step 2; width 100 gives step 4.
        const int distance = std::abs(it.key() - width);
        // Ascending order: on a tie the thinner step, met first, stays.
        if (distance < bestDistance) {
            best = it.value();
            bestDistance = distance;
        }
    }
    return best;
}

int castFromStandard(int step) {
    const QMap<int, int>& steps = widthSteps();
    for (auto it = steps.constBegin(); it != steps.constEnd(); ++it) {
        if (it.value() == step) return it.key();
    }
    return 0;
}

signed char penWidthToSend(double width) {
    // The factors come to 12.5: width 2 gives 25, and width 12 gives 150, which is held at 127.
    const double scaled = width * 0.25 / 5 * 250;
    // NaN fails both comparisons below, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(scaled)) return 0;
    if (scaled >= std::numeric_limits<signed char>::max()) return std::numeric_limits<signed char>::max();
    if (scaled <= std::numeric_limits<signed char>::min()) return std::numeric_limits<signed char>::min();
    // The fraction is cut off: width 3 scales to 37.5, travels as 37 and comes back as 2.96.
    return static_cast<signed char>(static_cast<int>(scaled));
}

double penDataWidthToReal(signed char value) { return static_cast<double>(value) / 250 * 4 * 5; }

}  // namespace Lyn
