#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <functional>

#include "Http/Global/HttpHelperBase.h"

namespace Lyn {

// Keeps the difference between the server's clock and the local one, and turns Unix times and the
// current time into date-times of the service's zone (UTC+8, whatever zone this machine uses).
class TimeCalibrator : public HttpHelperBase {
    Q_OBJECT

public:
    // A difference up to this many seconds leaves the local clock in charge.
    static constexpr qint64 kToleranceSeconds = 5;
    static constexpr const char* kServiceZoneId = "UTC+08:00";

    static TimeCalibrator* getInstance();

    // Sends one calibration request; the result arrives later.
    void calibrate();
    bool isCalibrated() const { return m_calibrated; }
    qint64 offsetSeconds() const { return m_offset; }

    static QDateTime calibratedCurrentDateTime();
    static QDateTime currentDateTime();
    static QDateTime fromTime_t(uint seconds);
    static bool isChinaTimeZone();

    void calibrateLocalTimeByServerTime(qint64 serverSeconds);

    // The local clock in Unix milliseconds; tests replace it, an empty function restores the system clock.
    static void setClock(std::function<qint64()> clock);

protected:
    void processReply(HttpReply* reply) override;
    void processNetError(HttpReply* reply) override;
    // An HTTP failure clears the flag as a network failure does.
    void processHttpError(HttpReply* reply) override;

private:
    TimeCalibrator();
    static qint64 localNowMs();
    static QDateTime inServiceZone(qint64 milliseconds);

    qint64 m_offset = 0;
    bool m_calibrated = false;
    const bool m_zoneAvailable;
    const QTimeZone m_zone;
};

}  // namespace Lyn
