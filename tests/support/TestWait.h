#pragma once

#include <QObject>
#include <QSignalSpy>

#include <functional>

namespace SkyvaneTest {

// Runs the event loop until the predicate holds or the time is up; returns the predicate's last value.
bool waitUntil(const std::function<bool()>& predicate, int timeout_ms = 5000);

// Waits for one emission of a signal (given as a SIGNAL() text or member pointer through QSignalSpy).
// Returns true when it came in time; an emission before the call counts.
bool waitForSignal(QSignalSpy& spy, int timeout_ms = 5000);

}  // namespace SkyvaneTest
