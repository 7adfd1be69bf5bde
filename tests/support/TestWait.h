#pragma once

#include <QObject>
#include <QProcess>
#include <QSignalSpy>

#include <functional>

namespace SkyvaneTest {

// How long a test waits for something that must come. A wait ends as soon as its condition holds, so the
// bound costs nothing on a fast machine; it is generous for a sanitized build on a loaded one. A test that
// checks that something does NOT come waits for a later event that must follow it instead. A minute: with
// twice as many tests at once as cores and a CPU load beside them, a class's programs took over 30 s to
// sign in.
constexpr int kWaitMs = 60000;
// How long a program a test started (a sanitized one on a loaded machine: its leak check walks the whole
// heap at exit) gets to end after its quit. Three minutes: on such a machine the local service's leak
// check at exit ran past one.
constexpr int kProgramEndMs = 180000;

// Runs the event loop until the predicate holds or the time is up; returns the predicate's last value.
bool waitUntil(const std::function<bool()>& predicate, int timeout_ms = kWaitMs);

// Waits for one emission of a signal (given as a SIGNAL() text or member pointer through QSignalSpy).
// Returns true when it came in time; an emission before the call counts.
bool waitForSignal(QSignalSpy& spy, int timeout_ms = kWaitMs);

// Waits for a started process to end. When it has not ended within the bound, writes every thread's stack
// of it to stderr (ProcessStacks.h), kills it and returns false. A process that is not running returns true.
bool waitForProcessEnd(QProcess& process, int timeout_ms = kProgramEndMs);

}  // namespace SkyvaneTest
