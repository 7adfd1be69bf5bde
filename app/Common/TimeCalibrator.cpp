/*
 * Asks the server for its time with a keep-alive request and keeps the whole-second difference to
 * the local clock. calibrate() sends; the answer comes back later through processReply, which
 * hands the server time to calibrateLocalTimeByServerTime, or through one of the two error
 * handlers. The static time functions read the single instance: calibratedCurrentDateTime adds the
 * offset only while m_calibrated is set, and otherwise returns the plain local time.
 */
#include "Common/TimeCalibrator.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpUtil.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// A function-local static exists from its first use, so setClock works however early it is called;
// while it is empty, localNowMs reads the system clock.
std::function<qint64()>& clock() {
    static std::function<qint64()> c;
    return c;
}

// A JSON number with an integral value; anything else is not one.
bool readWholeNumber(const QJsonValue& value, qint64* out) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    // 9.0e15 lies below 2^53, up to which a double holds whole numbers exactly, so the cast loses
    // nothing.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return false;
    *out = static_cast<qint64>(d);
    return true;
}

}  // namespace

TimeCalibrator::TimeCalibrator()
    : HttpHelperBase(nullptr),
      m_zoneAvailable(QTimeZone::isTimeZoneIdAvailable(kServiceZoneId) || QTimeZone(kServiceZoneId).isValid()),
      m_zone(kServiceZoneId) {}

TimeCalibrator* TimeCalibrator::getInstance() {
    static TimeCalibrator instance;
    return &instance;
}

void TimeCalibrator::setClock(std::function<qint64()> c) { clock() = std::move(c); }

qint64 TimeCalibrator::localNowMs() { return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch(); }

QDateTime TimeCalibrator::inServiceZone(qint64 milliseconds) {
    const TimeCalibrator* self = getInstance();
    if (self->m_zoneAvailable) return QDateTime::fromMSecsSinceEpoch(milliseconds, self->m_zone);
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime);
}

void TimeCalibrator::calibrate() {
    QJsonObject body;
    body.insert(QStringLiteral("uid"), static_cast<qint64>(PLoginManager::getInstance()->getInfo().uid));
    GlobalNetworkManager::GetInstance()->postJsonRequest(ServerConfig::GetInstance().getUrl(ServerConfig::AuthKeepAlive),
                                                         QJsonDocument(body).toJson(QJsonDocument::Compact), this);
}

void TimeCalibrator::processReply(HttpReply* reply) {
    RUV_LOG_INFO(QStringLiteral("json=%1").arg(HttpUtil::maskReplyBody(reply->resp())));
    const QJsonObject obj = QJsonDocument::fromJson(reply->resp()).object();
    qint64 code = -1;
    qint64 serverNow = 0;
    // Only an integral 0 is success: "0", 0.5 or true are not.
    const bool hasCode = readWholeNumber(obj.value(QStringLiteral("code")), &code);
    if (hasCode && code == 0 && readWholeNumber(obj.value(QStringLiteral("server_now_ts")), &serverNow)) {
        calibrateLocalTimeByServerTime(serverNow);
        return;
    }
    // Reached for an error code as well as for a missing or fractional time; the offset and the
    // flag keep their values.
    RUV_LOG_INFO(QStringLiteral("TokenKeepAlive Error Code") + QStringLiteral(":") +
                 QStringLiteral("code=%1").arg(RuvDebugString(obj.value(QStringLiteral("code")).toVariant())) +
                 QStringLiteral(",") +
                 QStringLiteral("msg=%1").arg(RuvDebugString(obj.value(QStringLiteral("msg")).toString())));
}

// Both error handlers clear only the flag: m_offset keeps its old value but is not applied until a
// later reply sets the flag again.
void TimeCalibrator::processNetError(HttpReply*) { m_calibrated = false; }

void TimeCalibrator::processHttpError(HttpReply* reply) {
    RUV_LOG_INFO(QStringLiteral("TokenKeepAlive Error Code") + QStringLiteral(":") +
                 QStringLiteral("httpError=%1").arg(RuvDebugString(reply->httpError())));
    m_calibrated = false;
}

void TimeCalibrator::calibrateLocalTimeByServerTime(qint64 serverSeconds) {
    if (serverSeconds < 1) return;
    // The server sends whole seconds; the local clock is compared at the same grain.
    const qint64 local = QDateTime::fromMSecsSinceEpoch(localNowMs()).toSecsSinceEpoch();
    RUV_LOG_DEBUG(QStringLiteral("local_time=%1").arg(RuvDebugString(local)));
    m_offset = serverSeconds - local;
    // The flag means that the clocks differ by more than the tolerance, not that a reply came.
    // Server 1000 and local 1006 give -6 and the flag is set; local 1005 gives -5 and it is clear,
    // though m_offset still holds -5.
    m_calibrated = std::llabs(m_offset) > kToleranceSeconds;
}

QDateTime TimeCalibrator::calibratedCurrentDateTime() {
    const TimeCalibrator* self = getInstance();
    if (!self->m_calibrated) return currentDateTime();
    // The milliseconds of the local clock stay: a countdown ticks on them.
    return inServiceZone(localNowMs() + self->m_offset * 1000);
}

QDateTime TimeCalibrator::currentDateTime() {
    return QDateTime::fromMSecsSinceEpoch(localNowMs(), getInstance()->m_zone.isValid() ? getInstance()->m_zone
                                                                                         : QTimeZone::systemTimeZone());
}

// Widened before the multiplication, since the milliseconds of present-day times do not fit 32
// bits: 1700000000 becomes 1700000000000.
QDateTime TimeCalibrator::fromTime_t(uint seconds) { return inServiceZone(static_cast<qint64>(seconds) * 1000); }

bool TimeCalibrator::isChinaTimeZone() { return QTimeZone::systemTimeZone().country() == QLocale::China; }

}  // namespace Lyn
