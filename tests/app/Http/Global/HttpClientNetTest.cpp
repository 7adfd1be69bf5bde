/*
 * Runs the HTTP client end to end against test servers, from a request handed to the global
 * manager to the reply that returns through the event loop. A reply posted without a client
 * belongs to the caller, who waits for its signals; one posted with a client is routed to that
 * client's handlers and deleted afterwards. A route has to be registered before its request goes
 * out, as a path without one answers 404. The failing state lives in the manager singleton and
 * outlasts a test, so a test that causes a transport failure ends with a request that gets an
 * answer.
 */
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <curl/curl.h>

#include "Http/Global/GlobalHttpTaskHolder.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpHelperBase.h"
#include "Http/Global/HttpProgressReply.h"
#include "Http/Global/HttpRequest.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Global/NetStatusListener.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::GlobalNetworkManager;
using Lyn::HttpReply;
using Lyn::HttpRequest;
using SkyvaneNetTest::NetTest;
using SkyvaneNetTest::NetTestEnvironment;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Records what the manager routes to a client. The replies are held as QPointer, which turns null
// when the reply is deleted, so a test can check the deletion without owning the reply.
class RecordingClient : public Lyn::HttpHelperBase {
public:
    QList<QByteArray> bodies;
    QList<int> netErrors;
    QList<QPointer<HttpReply>> seen;

protected:
    void processReply(HttpReply* reply) override {
        bodies << reply->resp();
        seen << reply;
    }
    // Transport failures end up here. A reply with an HTTP error status such as 404 reaches
    // neither handler, so a test cannot wait on these lists for it.
    void processNetError(HttpReply* reply) override { netErrors << reply->error(); }
};

// A POST through the front; waits for its finished() and hands back the reply (caller deletes).
HttpReply* postAndWait(const QString& url, const QByteArray& body = "{}") {
    HttpRequest request;
    request.setUrl(url);
    request.setJsonRequestHeader();
    request.setData(body);
    HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
    // The spy is attached after post() has returned. This relies on finished() being delivered by
    // the event loop, which runs again only in wait(); a signal emitted inside post() would be
    // missed.
    QSignalSpy finished(reply, &HttpReply::finished);
    // ASSERT_TRUE cannot stand here, because it returns without a value. On a timeout the test is
    // marked as failed and the unfinished reply is still handed back.
    EXPECT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    return reply;
}

// The header lines the client set itself (lyn-*, Content-Type, Connection), in wire order.
QByteArrayList ownLines(const ServedRequest& request) {
    QByteArrayList out;
    for (const QByteArray& line : request.headerLines()) {
        // The prefixes match with exact case, and a line that occurs twice is kept twice, since
        // the header test compares the whole sequence.
        if (line.startsWith("lyn-") || line.startsWith("Content-Type:") || line.startsWith("Connection:")) out << line;
    }
    return out;
}

}  // namespace

TEST_F(NetTest, HeadersReachTheWireInOrderWithTheUserRecord) {
    // The login record supplies the uid, token and organisation headers, so it is set before the
    // request is made.
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":77,"token":"tok-77","org_id":5})");
    service().on("POST", "/h", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    std::unique_ptr<HttpReply> reply(postAndWait(service().url("/h"), R"({"a":1})"));
    ASSERT_EQ(reply->httpError(), 200);
    // A POST collects no response header text.
    EXPECT_TRUE(reply->headerText().isEmpty());
    const QList<ServedRequest> got = service().requestsTo("/h");
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].body, QByteArray(R"({"a":1})"));
    // The expected order is Connection:close, two copies of the block that ends with Content-Type,
    // and Connection:close again. With 11 lines in a block that makes 1 + 22 + 1 = 24 lines.
    QByteArrayList expected = {"Connection:close"};
    for (int copy = 0; copy < 2; ++copy) {
        // Model and system version depend on the machine, so they are taken from the client's own
        // list. mid(10) cuts off "lyn-model:" and mid(11) cuts off "lyn-sysver:". The indexes 5
        // and 8 hold only while no line is added or moved ahead of them in standardHeaderLines().
        expected << "lyn-version:1.3.0.11" << "lyn-appid:3" << "lyn-uid:77" << "lyn-token:tok-77" << "lyn-brand:Apple"
                 << "lyn-model:" + Lyn::HttpRequest::standardHeaderLines()[5].mid(10).toLatin1() << "lyn-type:2"
                 << "lyn-nettype:5" << "lyn-sysver:" + Lyn::HttpRequest::standardHeaderLines()[8].mid(11).toLatin1()
                 << "lyn-orgid:5" << "Content-Type:application/json";
    }
    expected << "Connection:close";
    EXPECT_EQ(ownLines(got[0]), expected) << ownLines(got[0]).join('\n').constData();
}

TEST_F(NetTest, BeforeLoginAnEmptyTokenHeaderIsSent) {
    service().on("POST", "/h", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    std::unique_ptr<HttpReply> reply(postAndWait(service().url("/h")));
    // value(0) gives a default request if none has arrived, so the checks below fail without
    // reading past the end of the list.
    const ServedRequest got = service().requestsTo("/h").value(0);
    // Without a login the token header is not left out: it goes out empty, in both copies of the
    // block, next to uid 0 and organisation -1.
    EXPECT_EQ(got.headerCount("lyn-token"), 2);
    EXPECT_EQ(got.header("lyn-token"), QByteArray());
    EXPECT_EQ(got.header("lyn-uid"), QByteArray("0"));
    EXPECT_EQ(got.header("lyn-orgid"), QByteArray("-1"));
}

TEST_F(NetTest, FiftyConcurrentPostsAllComplete) {
    service().on("POST", "/many", [](const ServedRequest& r) {
        // The answer repeats the request's n, which ties a body to the request it belongs to. The
        // delay holds the answers back so that the requests overlap.
        return ServedReply::envelope(0, "ok", {{"echo", r.json().value("n")}}).withDelay(20);
    });
    std::vector<std::unique_ptr<HttpReply>> replies;
    int finished = 0;
    for (int i = 0; i < 50; ++i) {
        HttpRequest request;
        request.setUrl(service().url("/many"));
        request.setData(QStringLiteral("{\"n\":%1}").arg(i).toUtf8());
        HttpReply* reply = GlobalNetworkManager::GetInstance()->post(request);
        QObject::connect(reply, &HttpReply::finished, [&finished] { ++finished; });
        // The vector owns the replies and keeps them in posting order. They may finish in another
        // order, so the results are read only after all 50 have finished.
        replies.emplace_back(reply);
    }
    ASSERT_TRUE(waitUntil([&] { return finished == 50; })) << finished;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(replies[i]->error(), 0);
        EXPECT_EQ(replies[i]->httpError(), 200);
        EXPECT_TRUE(replies[i]->resp().contains(QStringLiteral("\"echo\":%1").arg(i).toUtf8())) << i;
    }
    EXPECT_EQ(service().requestsTo("/many").size(), 50);
}

TEST_F(NetTest, NotFoundFinishesOnceAndReachesNoClientHandler) {
    RecordingClient client;
    auto* manager = GlobalNetworkManager::GetInstance();
    QSignalSpy state(manager, &GlobalNetworkManager::netWorkStateChanged);
    QSignalSpy fatal(manager, &GlobalNetworkManager::httpFatalErrorOccurred);
    {
        std::unique_ptr<HttpReply> reply(postAndWait(service().url("/missing")));
        // A 404 is a completed transfer: error() holds the transport result and stays 0, while
        // hasError() also takes the status into account.
        EXPECT_EQ(reply->error(), 0);
        EXPECT_EQ(reply->httpError(), 404);
        EXPECT_TRUE(reply->hasError());
    }
    manager->postJsonRequest(service().url("/missing"), "{}", &client);
    // The client is told nothing about a 404, so the count of pending replies is what shows that
    // the routed request is done.
    ASSERT_TRUE(waitUntil([manager] { return manager->pendingReplies() == 0; }));
    // One request came from the bare post and one from the routed post, so neither was repeated.
    EXPECT_EQ(service().requestsTo("/missing").size(), 2);
    EXPECT_TRUE(client.bodies.isEmpty());
    EXPECT_TRUE(client.netErrors.isEmpty());
    // An answer with an error status still shows that the network works, so the state does not
    // change.
    EXPECT_EQ(state.count(), 0);
    EXPECT_EQ(fatal.count(), 0);
}

TEST_F(NetTest, UnauthorizedRaisesTheFatalSignalOnceAndIsForwarded) {
    service().on("*", "/auth", [](const ServedRequest&) {
        ServedReply reply = ServedReply::envelope(4, "expired");
        reply.status = 401;
        return reply;
    });
    RecordingClient client;
    int forwarded = 0;
    // listen() is not called here, yet the fatal signal must be forwarded all the same; the
    // callback passed in is for recovery.
    Lyn::NetStatusListener listener([] {});
    QObject::connect(&listener, &Lyn::NetStatusListener::httpFatalErrorOccurred, [&forwarded] { ++forwarded; });
    QSignalSpy fatal(GlobalNetworkManager::GetInstance(), &GlobalNetworkManager::httpFatalErrorOccurred);
    GlobalNetworkManager::GetInstance()->postJsonRequest(service().url("/auth"), "{}", &client);
    ASSERT_TRUE(fatal.wait(SkyvaneTest::kWaitMs));
    // The counts are read only when nothing is pending any more, so a second signal raised while
    // the reply is being handled would be counted too.
    ASSERT_TRUE(waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; }));
    EXPECT_EQ(fatal.count(), 1);
    EXPECT_EQ(forwarded, 1);
    EXPECT_TRUE(client.bodies.isEmpty());
}

TEST_F(NetTest, TransportFailureAndRecoveryGiveEachSignalOnce) {
    auto* manager = GlobalNetworkManager::GetInstance();
    // The signals are counted from a working state. If the manager were already failing, the first
    // failure would be no change and would give no signal.
    ASSERT_FALSE(manager->isFailing());
    service().on("POST", "/ok", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    int recovered = 0;
    Lyn::NetStatusListener listener([&recovered] { ++recovered; });
    listener.listen();
    QSignalSpy state(manager, &GlobalNetworkManager::netWorkStateChanged);
    RecordingClient client;
    const QString dead = QStringLiteral("https://127.0.0.1:%1/x").arg(NetTestEnvironment::instance()->closedPort());

    HttpRequest request;
    request.setUrl(dead);
    HttpReply* reply = manager->post(request);
    QList<QString> order;
    QObject::connect(reply, &HttpReply::netError, [&order] { order << QStringLiteral("netError"); });
    QObject::connect(reply, &HttpReply::finished, [&order] { order << QStringLiteral("finished"); });
    // Both signals come for a failed request, netError first, so code that waits for finished()
    // alone does not hang on a failure.
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("netError"), QStringLiteral("finished")}));
    EXPECT_EQ(reply->error(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(reply->httpError(), 0);
    // This reply was posted without a client and is the test's to delete; the routed ones below
    // are not.
    delete reply;

    manager->postJsonRequest(dead, "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.netErrors.size() == 1; }));
    EXPECT_EQ(client.netErrors, QList<int>{CURLE_COULDNT_CONNECT});
    // Two requests have failed by now, but the state is signalled only when it changes, so there
    // is one signal with the value 1.
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state.at(0).at(0).toInt(), 1);
    EXPECT_EQ(recovered, 0);

    manager->postJsonRequest(service().url("/ok"), "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 1; }));
    // The second success finds the state already recovered. It must add neither a signal nor a
    // callback: the state signals stay at two, 1 and then 0, and recovered stays at 1.
    manager->postJsonRequest(service().url("/ok"), "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 2; }));
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(1).at(0).toInt(), 0);
    EXPECT_EQ(recovered, 1);
    // The listener stops by itself after the first recovery, so a later one is noticed only after
    // another listen().
    EXPECT_FALSE(listener.isListening());
    // The routed reply is gone after the client saw it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletion is posted as an event, so the pointers are looked at only after those events have
    // been sent.
    for (const auto& seen : client.seen) EXPECT_TRUE(seen.isNull());
}

TEST_F(NetTest, DroppedConnectionIsATransportFailure) {
    service().on("POST", "/drop", [](const ServedRequest&) { return ServedReply::envelope(0, "ok").dropped(); });
    RecordingClient client;
    GlobalNetworkManager::GetInstance()->postJsonRequest(service().url("/drop"), "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.netErrors.size() == 1; }));
    // The exact curl code is left open; what counts is that it is not 0 and that the failure
    // reaches processNetError().
    EXPECT_NE(client.netErrors[0], 0);
    EXPECT_TRUE(client.bodies.isEmpty());
    // Recover for the following tests.
    service().on("POST", "/ok", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    std::unique_ptr<HttpReply> ok(postAndWait(service().url("/ok")));
    EXPECT_FALSE(GlobalNetworkManager::GetInstance()->isFailing());
}

TEST_F(NetTest, GzipGetBodiesInflateForTheClient) {
    // A run of 5000 equal letters shrinks a lot under gzip, so the compressed and the plain body
    // cannot be mistaken for each other below.
    const QByteArray body = QByteArray(R"({"code":0,"msg":")") + QByteArray(5000, 'z') + "\"}";
    service().on("*", "/gz", [body](const ServedRequest&) {
        return ServedReply::raw(200, body, "application/json").withGzip();
    });
    RecordingClient client;
    GlobalNetworkManager::GetInstance()->getUrlRequest(service().url("/gz"), &client);
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 1; }));
    // The server sent gzip, so this match shows that a routed GET is inflated before the client
    // sees it.
    EXPECT_EQ(client.bodies[0], body);

    // A POST collects no header text, so its gzip body is not inflated by the routing.
    GlobalNetworkManager::GetInstance()->postJsonRequest(service().url("/gz"), "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 2; }));
    EXPECT_NE(client.bodies[1], body);
    // Inflating by hand gives the plain text back, so the client received the gzip data complete.
    // A client that posts has to do this step itself when the server compresses.
    EXPECT_EQ(Lyn::HttpUtil::uncompressByteResp(client.bodies[1]), body);
}

TEST_F(NetTest, RedirectIsFollowedAndTheFinalStatusReported) {
    service().on("GET", "/old", [](const ServedRequest&) {
        return ServedReply::raw(302, "moved").withHeader("Location", "/new");
    });
    service().on("GET", "/new", [](const ServedRequest&) { return ServedReply::envelope(0, "here"); });
    RecordingClient client;
    GlobalNetworkManager::GetInstance()->getUrlRequest(service().url("/old"), &client);
    // The client gets a single body, that of the target; the text "moved" from the 302 is not
    // delivered.
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 1; }));
    EXPECT_TRUE(client.bodies[0].contains("here"));
    EXPECT_EQ(service().requestsTo("/new").size(), 1);
}

TEST_F(NetTest, UntrustedCertificateFails) {
    auto& other = NetTestEnvironment::instance()->untrusted();
    other.on("POST", "/x", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    RecordingClient client;
    GlobalNetworkManager::GetInstance()->postJsonRequest(other.url("/x"), "{}", &client);
    ASSERT_TRUE(waitUntil([&] { return client.netErrors.size() == 1; }));
    // The certificate is checked during the TLS handshake, before any HTTP data is sent, which is
    // why the other server must not have seen a request.
    EXPECT_EQ(client.netErrors[0], CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(client.bodies.isEmpty());
    EXPECT_TRUE(other.requestsTo("/x").isEmpty());
    // Any answer, even a 404, counts as a working network, so this clears the failing state that
    // the refused certificate left behind.
    std::unique_ptr<HttpReply> ok(postAndWait(service().url("/missing")));
}

TEST_F(NetTest, StoppedDownloadEndsWithProgressStoppedAndKeepsTheState) {
    // The body is large and throttled, so the transfer is still running when the stop arrives.
    service().on("GET", "/big", [](const ServedRequest&) {
        return ServedReply::raw(200, QByteArray(400000, 'b')).throttled(4096, 20);
    });
    auto* manager = GlobalNetworkManager::GetInstance();
    QSignalSpy state(manager, &GlobalNetworkManager::netWorkStateChanged);
    HttpRequest request;
    request.setUrl(service().url("/big"));
    std::unique_ptr<Lyn::HttpProgressReply> reply(manager->download(request));
    QSignalSpy progress(reply.get(), &Lyn::HttpProgressReply::progressChanged);
    QSignalSpy stopped(reply.get(), &HttpReply::progressStopped);
    QSignalSpy finished(reply.get(), &HttpReply::finished);
    // Waiting for the first bytes makes the stop hit a running transfer and lets some progress be
    // reported before it.
    ASSERT_TRUE(waitUntil([&] { return reply->now() > 0; }));
    reply->setStopped(true);
    ASSERT_TRUE(stopped.wait(SkyvaneTest::kWaitMs));
    // 42 is curl's CURLE_ABORTED_BY_CALLBACK. A stop that was asked for is not treated as an
    // error: hasError() is false and the network state stays as it was.
    EXPECT_EQ(reply->error(), 42);
    EXPECT_FALSE(reply->hasError());
    // progressStopped takes the place of finished() here, so code that waits for the end of a
    // download has to watch both.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(state.count(), 0);
    EXPECT_GT(progress.count(), 0);
}

// A reply marked as a download that is not a progress reply (a caller's own) is fetched like a GET: the
// worker looks at what the reply is before it reports progress into it.
TEST_F(NetTest, DownloadOnAPlainReplyIsFetchedWithoutProgress) {
    service().on("GET", "/file", [](const ServedRequest&) { return ServedReply::raw(200, QByteArray(50000, 'f')); });
    HttpRequest request;
    request.setUrl(service().url("/file"));
    // createNetworkTask() only makes the reply and does not queue it, which leaves time to change
    // its method.
    std::unique_ptr<HttpReply> reply(GlobalNetworkManager::GetInstance()->createNetworkTask(request, HttpReply::GET));
    reply->setMethod(HttpReply::DOWNLOAD);
    QSignalSpy finished(reply.get(), &HttpReply::finished);
    // From here on the worker may take the reply, so the method is set and the spy attached before
    // this call.
    Lyn::GlobalHttpTaskHolder::getInstance()->push(reply.get());
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(reply->error(), 0);
    EXPECT_EQ(reply->httpError(), 200);
    EXPECT_EQ(reply->resp(), QByteArray(50000, 'f'));
}

TEST_F(NetTest, RequestLogsNeverShowTheSecrets) {
    // The capture starts before the login record is set, so that whatever is logged about the
    // token falls under the checks too.
    SkyvaneNetTest::LogCapture capture;
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":9,"token":"tok-secret-9"})");
    service().on("POST", "/user/auth/login", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"token", "tok-from-server"}, {"data", QJsonObject{{"conn_param", "room-key"}}}});
    });
    RecordingClient client;
    GlobalNetworkManager::GetInstance()->postJsonRequest(service().url("/user/auth/login"),
                                                         R"({"phone":"13812345678","pwd":"pw-secret"})", &client);
    ASSERT_TRUE(waitUntil([&] { return client.bodies.size() == 1; }));
    // These two checks show that the request and its answer were logged at all; on an empty log
    // the checks for the secrets below would pass without meaning anything.
    EXPECT_TRUE(capture.contains(QStringLiteral("13812345678")));
    EXPECT_TRUE(capture.contains(QStringLiteral("HTTP RESPONSE (login)")));
    // The four values come from different places: the request body, the login record behind the
    // headers, the answer's token and a field nested in the answer's data.
    for (const char* secret : {"pw-secret", "tok-secret-9", "tok-from-server", "room-key"}) {
        EXPECT_FALSE(capture.contains(QString::fromLatin1(secret))) << secret;
    }
}
