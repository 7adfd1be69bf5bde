#pragma once
// A clock that moves only when the test says so: timers on it fire in due order as it passes them.
#include <QList>
#include <QPointer>

#include <algorithm>

#include "Common/Camera/DelayClock.h"
#include "Common/Camera/DelayTimer.h"

namespace SkyvaneTest {

class ManualDelayClock : public Lyn::DelayClock {
public:
    qint64 nowMs() const override { return m_now; }
    void watch(Lyn::DelayTimer* timer) override {
        if (!m_timers.contains(timer)) m_timers << timer;
    }
    void unwatch(Lyn::DelayTimer* timer) override { m_timers.removeAll(timer); }

    // Moves the time on by ms, firing each timer due on the way at its own time.
    void advance(qint64 ms) {
        const qint64 end = m_now + ms;
        for (;;) {
            m_timers.removeAll(nullptr);
            auto due = std::min_element(m_timers.begin(), m_timers.end(),
                                        [](const QPointer<Lyn::DelayTimer>& a, const QPointer<Lyn::DelayTimer>& b) {
                                            return a->dueMs() < b->dueMs();
                                        });
            if (due == m_timers.end() || (*due)->dueMs() > end) break;
            Lyn::DelayTimer* timer = *due;
            m_now = std::max(m_now, timer->dueMs());
            timer->expire();
        }
        m_now = end;
    }
    int watched() const { return m_timers.size(); }

private:
    qint64 m_now = 0;
    QList<QPointer<Lyn::DelayTimer>> m_timers;
};

}  // namespace SkyvaneTest
