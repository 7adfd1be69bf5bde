/*
 * Passes room sends straight through while nothing waits, and queues them in order once the
 * library answers that it has no room. send() first calls flush() to drain older entries, then
 * tries the new one only if the queue is empty; keep() queues it and starts the timer, whose
 * timeout calls flush() again. m_bytes must equal the sum of the queued entries' bytes, so it
 * changes together with m_waiting.
 */
#include "Common/ZoneFrameWrapper/SendBacklog.h"

#include <utility>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "parlo/ZoneFrameDefines.h"

namespace Lyn {

SendBacklog::SendBacklog(QObject* parent) : QObject(parent) {
    m_timer.setInterval(kDefaultRetryIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SendBacklog::flush);
}

QString SendBacklog::kindName(Kind kind) {
    switch (kind) {
        case Kind::KeyValue:
            return QStringLiteral("key-value");
        case Kind::Chat:
            return QStringLiteral("chat");
        case Kind::Control:
            return QStringLiteral("control");
    }
    return QString();
}

int SendBacklog::send(Kind kind, qint64 bytes, Send send) {
    if (!m_waiting.empty()) flush();
    if (m_waiting.empty()) {
        const int result = send();
        if (result != Parlo::kSendNoRoom) return result;
    }
    // The bound counts the new payload too, and filling it exactly is allowed: with a bound of 100
    // and 60 waiting, 40 more are kept and 41 are refused.
    if (m_bytes + bytes > m_maxBytes) {
        if (!m_fullLogged) {
            RUV_LOG_WARNING(QStringLiteral("room sends waiting for room reached their bound: refused") +
                            QStringLiteral(":") + QStringLiteral("kind=%1").arg(RuvDebugString(kindName(kind))) +
                            QStringLiteral(",") + QStringLiteral("waiting=%1").arg(RuvDebugString(size())));
        }
        m_fullLogged = true;
        return -1;
    }
    keep(Entry{kind, bytes, std::move(send)});
    return 0;
}

void SendBacklog::keep(Entry entry) {
    if (m_keptInRun == 0) {
        RUV_LOG_WARNING(QStringLiteral("the room has no room for more sends: kept to send again in order") +
                        QStringLiteral(":") + QStringLiteral("kind=%1").arg(RuvDebugString(kindName(entry.kind))) +
                        QStringLiteral(",") + QStringLiteral("interval_ms=%1").arg(RuvDebugString(retryInterval())));
    }
    ++m_keptInRun;
    m_bytes += entry.bytes;
    m_waiting.push_back(std::move(entry));
    if (!m_timer.isActive()) m_timer.start();
}

void SendBacklog::flush() {
    int dropped = 0;
    int refusal = 0;
    while (!m_waiting.empty()) {
        const int result = m_waiting.front().send();
        // Leaving before pop_front keeps the entry at the head with its bytes counted, so the next
        // flush starts with the same send.
        if (result == Parlo::kSendNoRoom) break;
        if (result != 0) {
            ++dropped;
            refusal = result;
        }
        m_bytes -= m_waiting.front().bytes;
        m_waiting.pop_front();
    }
    if (dropped > 0) {
        RUV_LOG_WARNING(QStringLiteral("kept room sends refused for another reason: dropped") + QStringLiteral(":") +
                        QStringLiteral("dropped=%1").arg(RuvDebugString(dropped)) + QStringLiteral(",") +
                        QStringLiteral("result=%1").arg(RuvDebugString(refusal)));
    }
    // While something waits, the timer runs on and the run is not over, so its first-refusal and
    // full-backlog lines are not logged again.
    if (!m_waiting.empty()) return;
    m_timer.stop();
    if (m_keptInRun > 0) {
        RUV_LOG_INFO(QStringLiteral("the room took the kept sends") + QStringLiteral(":") +
                     QStringLiteral("kept=%1").arg(RuvDebugString(m_keptInRun)));
    }
    m_keptInRun = 0;
    m_fullLogged = false;
}

void SendBacklog::clear() {
    if (!m_waiting.empty()) {
        RUV_LOG_WARNING(QStringLiteral("kept room sends dropped: the session is released") + QStringLiteral(":") +
                        QStringLiteral("dropped=%1").arg(RuvDebugString(size())));
    }
    m_waiting.clear();
    m_bytes = 0;
    m_timer.stop();
    m_keptInRun = 0;
    m_fullLogged = false;
}

// A timer interval of 0 would fire on every pass of the event loop, so 1 ms is the least.
void SendBacklog::setRetryInterval(int ms) { m_timer.setInterval(ms > 0 ? ms : 1); }

}  // namespace Lyn
