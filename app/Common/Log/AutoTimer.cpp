#include "Common/Log/AutoTimer.h"

#include "Common/Log/RuvLog.h"

namespace Ruv {

AutoTimer::AutoTimer(const QString& id) : m_id(id) { m_timer.start(); }

AutoTimer::~AutoTimer() { doLog(QStringLiteral("AutoTimer Leave:id=") + m_id); }

int AutoTimer::msec() const { return static_cast<int>(m_timer.elapsed()); }

void AutoTimer::doLog(const QString& text) {
    RUV_LOG_INFO(QStringLiteral("id=%1,msec=%2,current=%3").arg(m_id).arg(msec()).arg(text));
}

}  // namespace Ruv
