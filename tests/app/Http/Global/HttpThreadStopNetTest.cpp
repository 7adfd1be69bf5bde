#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Http/Global/GlobalHttpTaskHolder.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpProgressReply.h"
#include "NetTestEnvironment.h"
#include "TestWait.h"

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

// Alone in its binary: it stops the process's worker thread for good.
using SkyvaneNetTest::NetTest;

TEST_F(NetTest, StoppingTheWorkerDuringADownloadReturnsWithoutAnOutcome) {
    service().on("GET", "/endless", [](const ServedRequest&) {
        return ServedReply::raw(200, QByteArray(2000000, 'e')).throttled(1000, 50);
    });
    auto* manager = Lyn::GlobalNetworkManager::GetInstance();
    Lyn::HttpRequest request;
    request.setUrl(service().url("/endless"));
    std::unique_ptr<Lyn::HttpProgressReply> reply(manager->download(request));
    QSignalSpy finished(reply.get(), &Lyn::HttpReply::finished);
    QSignalSpy stopped(reply.get(), &Lyn::HttpReply::progressStopped);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return reply->now() > 0; }));
    manager->exitThread();
    workerStopped = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(stopped.count(), 0);
    // Requests after the stop are never transferred: handed over on the next turn of the loop, the
    // request stays in the queue no worker takes from any more.
    std::unique_ptr<Lyn::HttpReply> late(manager->post(request));
    QSignalSpy lateFinished(late.get(), &Lyn::HttpReply::finished);
    QCoreApplication::processEvents();
    // Nothing of the worker is left, so the test may free the replies itself.
    QList<Lyn::HttpReply*> queued;
    while (Lyn::HttpReply* left = Lyn::GlobalHttpTaskHolder::getInstance()->pop()) queued << left;
    EXPECT_TRUE(queued.contains(late.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(lateFinished.count(), 0);
}
