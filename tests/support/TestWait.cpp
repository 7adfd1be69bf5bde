#include "TestWait.h"

#include "ProcessStacks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace SkyvaneTest {

bool waitUntil(const std::function<bool()>& predicate, int timeout_ms) {
    QDeadlineTimer deadline(timeout_ms);
    while (!predicate()) {
        if (deadline.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // As QTest::qWait does: objects whose deleteLater came meanwhile go now, as they would in the event
        // loop the test stands in for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool waitForSignal(QSignalSpy& spy, int timeout_ms) {
    if (!spy.isEmpty()) return true;
    return spy.wait(timeout_ms);
}

bool waitForProcessEnd(QProcess& process, int timeout_ms) {
    if (process.state() == QProcess::NotRunning) return true;
    if (process.waitForFinished(timeout_ms)) return true;
    writeProcessStacks(static_cast<long>(process.processId()),
                       (process.program() + " did not end within " + QString::number(timeout_ms) + " ms")
                           .toStdString());
    process.kill();
    process.waitForFinished(kWaitMs);
    return false;
}

}  // namespace SkyvaneTest
