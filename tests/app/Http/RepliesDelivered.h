#pragma once

#include <QCoreApplication>

#include "Http/Global/GlobalNetworkManager.h"
#include "TestWait.h"

namespace SkyvaneNetTest {

// Waits until every request posted through the program's HTTP engine has been answered and its answer
// handled, with whatever that set off at once (the engine counts a request from its post until its
// outcome has been delivered). A request that should not have been made has reached the server by then,
// and a reply that should be dropped has been.
inline bool waitForRepliesDelivered() {
    // What is posted already (a queued hand-over, a zero timer) runs first: it may post a request itself.
    QCoreApplication::processEvents();
    return SkyvaneTest::waitUntil([] { return Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
}

}  // namespace SkyvaneNetTest
