/*
 * Keeps the canvas-wide numbers behind free functions: the local view size, which maps positions
 * to and from the standard space, and the last courseware id and z-order. The setters seed the
 * counters and the generators advance them, so a number taken before seeding can repeat one
 * already in use. The globals have no locking. The remaining functions turn records into log text.
 */
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

#include <QDebug>
#include <QStringList>

#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
// The integer transforms below spell out the same 19200 and 10800, so both places must change
// together.
constexpr double kStandardWidth = 19200;
constexpr double kStandardHeight = 10800;

// GUI thread only, like everything that draws.
int g_localViewWidth = 0;
int g_localViewHeight = 0;
// Both counters hold the last number handed out, not the next one, so an unseeded counter first
// gives 1.
quint16 g_maxCoursewareId = 0;
quint16 g_maxZOrderId = 0;

// A value as the debug stream renders it (texts quoted, booleans as words).
template <typename T>
QString debugText(const T& value) {
    QString text;
    // nospace() stops the stream from adding a blank after the value.
    QDebug(&text).nospace() << value;
    return text;
}
}  // namespace

// Leaves out is_public, sync_type and game_type. Each value is put into its own template before
// the join, so a "%1" inside a path is not taken for a placeholder.
QString CoursewareInfo::toLogString() const {
    const QStringList pairs{
        QStringLiteral("id=%1").arg(debugText(id)),
        QStringLiteral("zorder=%1").arg(debugText(zorder)),
        QStringLiteral("operable=%1").arg(debugText(operable)),
        QStringLiteral("pen_operable=%1").arg(debugText(pen_operable)),
        QStringLiteral("flags=%1").arg(debugText(flags)),
        QStringLiteral("uid=%1").arg(debugText(uid)),
        QStringLiteral("type=%1").arg(debugText(static_cast<qint32>(type))),
        QStringLiteral("net_path=%1").arg(debugText(net_path)),
        QStringLiteral("file_name=%1").arg(debugText(file_name)),
        QStringLiteral("original_file_url=%1").arg(debugText(original_file_url)),
        QStringLiteral("converted_file_url=%1").arg(debugText(converted_file_url)),
        QStringLiteral("zip_file_url=%1").arg(debugText(zip_file_url)),
        QStringLiteral("bookmark_vec=%1").arg(debugText(bookmark_vec)),
    };
    return pairs.join(QLatin1Char(','));
}

QDebug operator<<(QDebug debug, const CoursewareInfo& info) {
    QDebugStateSaver saver(debug);
    // The texts were already quoted by debugText(); noquote() avoids quoting and escaping them a
    // second time.
    debug.noquote().nospace() << info.toLogString();
    return debug;
}

QDebug operator<<(QDebug debug, const CWBookmarkItem& item) {
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << QStringLiteral("pos=%1").arg(item.pos) << ',' << QStringLiteral("desc=%1").arg(item.desc);
    return debug;
}

// Overwrites without comparing: a value below the current one makes later ids repeat.
void SetMaxCoursewareId(quint16 id) { g_maxCoursewareId = id; }
quint16 GetCurrMaxCoursewareId() { return g_maxCoursewareId; }
quint16 GenerateCoursewareId() {
    // A state key's deletion and an element key share the low 12 bits of the id: a larger id would
    // alias another courseware (4097 would close the main board).
    if (g_maxCoursewareId >= kMaxGeneratedCoursewareId) {
        RUV_LOG_WARNING(QStringLiteral("courseware id counter exhausted, max=%1").arg(g_maxCoursewareId));
        // A successful call never gives 0, so callers can test for it as the failure value.
        return 0;
    }
    return ++g_maxCoursewareId;
}
void SetMaxZOrderId(quint16 zorder) { g_maxZOrderId = zorder; }
quint16 GetCurrMaxZOrderId() { return g_maxZOrderId; }
quint16 GenerateZOrderId() {
    // Wrapping to 0 would send the newest courseware to the bottom; the counter stays at its top and
    // equal z-orders fall back to the lower id.
    if (g_maxZOrderId == 0xFFFF) {
        RUV_LOG_WARNING(QStringLiteral("z-order counter exhausted"));
        return g_maxZOrderId;
    }
    return ++g_maxZOrderId;
}

void SetLocalViewSize(int width, int height) {
    RUV_LOG_INFO(QStringLiteral("width=%1").arg(width) + QStringLiteral(",") + QStringLiteral("height=%1").arg(height));
    g_localViewWidth = width;
    g_localViewHeight = height;
}

QSize GetLocalViewSize() { return QSize(g_localViewWidth, g_localViewHeight); }

// With a view 960 wide, x = 480 becomes 480 * 19200 / 960 = 9600. Each axis tests only its own
// size, which also prevents a division by zero.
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
    // The product exceeds 32 bits from x = 111849 on, hence the 64-bit step before the division.
    return static_cast<int>(static_cast<qint64>(x) * 19200 / g_localViewWidth);
}

int TransformYToStandard(int y) {
    if (g_localViewHeight == 0) return y;
    return static_cast<int>(static_cast<qint64>(y) * 10800 / g_localViewHeight);
}

// Truncation can cost a pixel on a round trip: with width 1000, 333 becomes 6393 in standard space
// and comes back as 332.
int TransformXFromStandard(int x) {
    if (g_localViewWidth == 0) return x;
    return static_cast<int>(static_cast<qint64>(x) * g_localViewWidth / 19200);
}

int TransformYFromStandard(int y) {
    if (g_localViewHeight == 0) return y;
    return static_cast<int>(static_cast<qint64>(y) * g_localViewHeight / 10800);
}

}  // namespace Lyn
