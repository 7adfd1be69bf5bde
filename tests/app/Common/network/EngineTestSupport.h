#pragma once

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "Common/network/PNetworkAccessManager.h"
#include "Common/network/PRequesAction.h"
#include "TestWait.h"

namespace SkyvaneNetTest {

// Waits until every request action has deleted itself and every reply is freed, so nothing of one test
// reaches the server during the next (a canceled action whose retry was pending still makes that one
// request). Deferred deletions are run here: those scheduled from a test body outside any event
// handler would otherwise wait for an event loop that never comes.
inline bool waitForEngineIdle(int timeout_ms = SkyvaneTest::kWaitMs) {
    return SkyvaneTest::waitUntil(
        [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return PRequesAction::liveCount() == 0 &&
                   PNetworkAccessManager::getInstance()->networkAccessManager()->findChildren<QNetworkReply*>().isEmpty();
        },
        timeout_ms);
}

// The engine's replies still running (not finished), in the order they were made.
inline QList<QNetworkReply*> runningReplies() {
    QList<QNetworkReply*> running;
    for (QNetworkReply* reply :
         PNetworkAccessManager::getInstance()->networkAccessManager()->findChildren<QNetworkReply*>()) {
        if (!reply->isFinished()) running << reply;
    }
    return running;
}

}  // namespace SkyvaneNetTest
