#pragma once
// A check that something did not happen in answer to what a test did proves it by order, not by a pause:
// it first lets everything already on its way through the event loop arrive.
#include <QObject>
#include <QTimer>

#include "TestWait.h"

namespace SkyvaneTest {

// Runs the event loop until a zero timer started now has fired. Every event posted and every zero timer
// started before the call has been delivered by then.
inline bool deliverPostedEvents() {
    bool reached = false;
    QObject context;
    QTimer::singleShot(0, &context, [&reached] { reached = true; });
    return waitUntil([&reached] { return reached; });
}

}  // namespace SkyvaneTest
