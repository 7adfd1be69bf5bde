#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace SkyvaneTest {

bool waitUntil(const std::function<bool()>& predicate, int timeout_ms) {
    QDeadlineTimer deadline(timeout_ms);
    while (!predicate()) {
        if (deadline.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitForSignal(QSignalSpy& spy, int timeout_ms) {
    if (!spy.isEmpty()) return true;
    return spy.wait(timeout_ms);
}

}  // namespace SkyvaneTest
