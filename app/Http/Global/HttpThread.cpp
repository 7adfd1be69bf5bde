/*
 * Runs HTTP transfers on a worker thread through one libcurl multi handle. run() sleeps while the
 * queue is empty; otherwise prepareHttpRequest() turns each queued reply into an easy handle, and
 * sendMultiData() drives the transfers and keeps taking in new requests meanwhile. The reply
 * pointer travels with its easy handle as callback data and as CURLOPT_PRIVATE, so the callbacks
 * can fill it and handleCurlDone() can find it again. Other threads reach the loop through the
 * stop flag and curl_multi_wakeup(), which libcurl allows from any thread. The outcome is stored
 * in the reply before its signal goes out.
 */
#include "Http/Global/HttpThread.h"

#include <QUrl>

#include <curl/curl.h>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/ThreadHandOff.h"
#include "Http/Global/GlobalHttpTaskHolder.h"
#include "Http/Global/HttpProgressReply.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

namespace {

QString curlVersionText() { return QString::fromLatin1(curl_version()); }

// Returning anything but the full byte count makes libcurl abort the transfer with a write error,
// so data without a reply is dropped but still counted as taken. Runs on the worker thread, inside
// curl_multi_perform().
size_t writeFunc(char* data, size_t size, size_t count, void* userData) {
    auto* reply = static_cast<HttpReply*>(userData);
    const size_t bytes = size * count;
    if (!reply) {
        RUV_LOG_CRITICAL(QStringLiteral("writeFunc error"));
        return bytes;
    }
    reply->attach(data, bytes);
    // A plain reply's body grows chunk by chunk; copying it into a signal that nobody receives would
    // make every append copy the whole body again.
    if (reply->method() == HttpReply::DOWNLOAD ||
        reply->hasModifyReceiver()) {
        emit reply->modify(reply->resp());
    }
    return bytes;
}

// libcurl passes one header line per call, the status line included, and with redirects followed
// it also passes the lines of each redirect response. prepareHttpRequest() installs this for every
// method but POST.
size_t headerFunc(char* data, size_t size, size_t count, void* userData) {
    auto* reply = static_cast<HttpReply*>(userData);
    const size_t bytes = size * count;
    if (reply) {
        reply->attachHeader(data, bytes);
    } else {
        RUV_LOG_CRITICAL(QStringLiteral("headerFunc error"));
    }
    return bytes;
}

// The user data must have been stored as an HttpProgressReply pointer, because the cast back from
// void* does no check or adjustment. A return of 0 lets the transfer go on.
int progressFunc(void* userData, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* reply = static_cast<HttpProgressReply*>(userData);
    if (!reply) return 0;
    if (!reply->isStopped()) {
        // libcurl calls this about once a second even without new bytes; report only changes.
        if (reply->total() != dlTotal || reply->now() != dlNow) {
            reply->setProgress(dlTotal, dlNow);
            emit reply->progressChanged();
        }
        return 0;
    }
    RUV_LOG_INFO(QStringLiteral("progress stopped :") + QStringLiteral("proReply->request().url()=%1")
                                                            .arg(RuvDebugString(HttpUtil::maskLogText(
                                                                reply->request().url()))));
    // A non-zero return makes libcurl end the transfer with its aborted-by-callback code, which
    // handleCurlDone() reports as Stopped rather than Failed.
    return 1;
}

// Every other transfer: only a stop on request is looked at (libcurl calls this about once a second even
// while no byte moves, so a transfer the server never answers can be stopped too).
int stopFunc(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* reply = static_cast<HttpReply*>(userData);
    if (!reply || !reply->isStopped()) return 0;
    RUV_LOG_INFO(QStringLiteral("transfer stopped :") +
                 QStringLiteral("url=%1").arg(RuvDebugString(HttpUtil::maskLogText(reply->request().url()))));
    return 1;
}

}  // namespace

// If either step fails, multi stays null. The thread still runs then: waitForWork() falls back to
// a plain sleep and prepareHttpRequest() fails each queued reply.
HttpThread::GlobalHttpInfo::GlobalHttpInfo() {
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        RUV_LOG_CRITICAL(QStringLiteral("curl global init failed"));
        return;
    }
    multi = curl_multi_init();
    if (multi) {
        RUV_LOG_INFO(QStringLiteral("init curl multi handle succeed"));
    } else {
        RUV_LOG_CRITICAL(QStringLiteral("init curl multi handle failed"));
    }
}

HttpThread::HttpThread(QObject* parent) : QThread(parent) {
    RUV_LOG_DEBUG(QStringLiteral("curl_version:") + curlVersionText());
    CURLM* multi = m_info.multi;
    // The handler captures the raw multi handle and not this, so it must be taken out before that
    // handle is freed; the destructor does so.
    if (multi) GlobalHttpTaskHolder::getInstance()->setWakeHandler([multi] { curl_multi_wakeup(multi); });
}

// Sets the flag without a wake-up, so unless stop() ran before, wait() can last until the current
// poll returns, which may take up to kMultiWaitMs. Nothing of m_info is freed before the thread
// has ended.
HttpThread::~HttpThread() {
    m_stop = true;
    wait();
    // Counterpart of the markHandedOver(this) at the end of run(), hence placed after wait().
    markTakenOver(this);
    GlobalHttpTaskHolder::getInstance()->setWakeHandler(nullptr);
    if (!m_info.multi) return;
    // Handles are left here when the stop flag ended the loop in mid-transfer. Each is removed and
    // cleaned up before the multi handle, the order libcurl asks for.
    for (CURL* easy : qAsConst(m_info.easyHandles)) {
        curl_multi_remove_handle(m_info.multi, easy);
        curl_easy_cleanup(easy);
    }
    m_info.easyHandles.clear();
    curl_multi_cleanup(m_info.multi);
    m_info.multi = nullptr;
}

// The flag is set before the wake-up; the other way round the loop could wake, still read false
// and go back to sleep for a whole time-out.
void HttpThread::stop() {
    m_stop = true;
    wake();
    wait();
    markTakenOver(this);
}

// The loop reaches the queue through this method and queueEmpty() alone. Both are virtual, so a
// subclass can supply replies from another source.
HttpReply* HttpThread::dequeueHttpReply() { return GlobalHttpTaskHolder::getInstance()->pop(); }

bool HttpThread::queueEmpty() { return GlobalHttpTaskHolder::getInstance()->empty(); }

// A wake-up sent while no poll is running is not lost: libcurl makes the next curl_multi_poll()
// return at once.
void HttpThread::wake() {
    if (m_info.multi) curl_multi_wakeup(m_info.multi);
}

// curl_multi_poll() sleeps for the time-out even when there is no socket to watch, where
// curl_multi_wait() would return at once; the idle loop in run() relies on this to avoid spinning.
void HttpThread::waitForWork(int timeout_ms) {
    if (!m_info.multi) {
        msleep(static_cast<unsigned long>(timeout_ms));
        return;
    }
    // Returns at socket activity, at a wake-up from a push or stop(), or after the time-out.
    int numfds = 0;
    const CURLMcode res = curl_multi_poll(m_info.multi, nullptr, 0, timeout_ms, &numfds);
    if (res != CURLM_OK) {
        RUV_LOG_CRITICAL(QStringLiteral("curl multi wait error.res") + QStringLiteral("=%1").arg(res));
    }
}

// m_stop is looked at between rounds, and sendMultiData() checks it too, so a stop does not have
// to wait for running transfers to finish.
void HttpThread::run() {
    while (!m_stop) {
        if (queueEmpty()) {
            waitForWork(kIdlePollMs);
            continue;
        }
        prepareHttpRequest();
        sendMultiData();
    }
    // The thread's state goes back to whoever waits for its end.
    markHandedOver(this);
}

// Empties the queue in one go. A reply that cannot be started is ended here with Failed and HTTP
// code 0, and the loop moves on to the next one.
void HttpThread::prepareHttpRequest() {
    while (!queueEmpty()) {
        HttpReply* reply = dequeueHttpReply();
        if (!reply) {
            RUV_LOG_CRITICAL(QStringLiteral("prepare http reply is null ptr"));
            continue;
        }
        CURL* easy = m_info.multi ? curl_easy_init() : nullptr;
        // Also reached when the multi handle is missing, since no easy handle is created then.
        if (!easy) {
            RUV_LOG_CRITICAL(QStringLiteral("curl multi add handle error"));
            reply->setError(CURLE_FAILED_INIT);
            reply->setHttpError(0);
            // Error and HTTP code are set before the hand-over and the signal, so the receiver
            // finds the outcome complete. The reply is not used after terminated().
            markHandedOver(reply);
            emit reply->terminated(HttpReply::Failed);
            emit taskDone(0);
            continue;
        }
        const HttpRequest& request = reply->request();
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        if (reply->method() == HttpReply::POST) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes; without it libcurl would measure
            // the body with strlen().
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.content().size()));
            // The reply keeps its request (and so the body bytes) alive until the transfer is done.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.content().constData());
        } else {
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &headerFunc);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, reply);
        }
        // libcurl keeps the list pointer and makes no copy, so the request inside the reply has to
        // hold the list until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.header());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeFunc);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, reply);
        // Limits the connection phase alone. No total time-out is set, so once connected a silent
        // transfer runs on until it is stopped.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        // Keeps the response headers out of writeFunc(), which would otherwise append them to the
        // body.
        curl_easy_setopt(easy, CURLOPT_HEADER, 0L);
        // A local is enough here, because libcurl copies string options such as the URL and the CA
        // file name.
        const QByteArray url = request.url().toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        // The two checks complement each other: the first verifies the certificate chain, the
        // second that the certificate was issued for the host in the URL.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The system store stays trusted (libcurl's CA path); the configured file is trusted as well.
        const QByteArray caFile = ServerConfig::GetInstance().caCertificateFile().toLocal8Bit();
        if (!caFile.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
            // The extra file is small and read per request: a replaced file takes effect at once, and
            // libcurl's cached store (which it does not release after a failed verification) is not used.
            curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        }
        // Read back in handleCurlDone(), which gets no more than the easy handle from libcurl.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, reply);
        // Stops libcurl from using signals for time-outs, which it must not do in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // progressFunc() needs the derived type, so the cast is checked here; a null result
        // selects stopFunc() below.
        auto* progress = reply->method() == HttpReply::DOWNLOAD ? qobject_cast<HttpProgressReply*>(reply) : nullptr;
        // libcurl calls no progress callback unless this is 0, and without the callback a stop
        // request would go unnoticed.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        if (progress) {
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &progressFunc);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, progress);
        } else {
            // Only a progress reply has the counts to report; any other download is fetched like a GET.
            if (reply->method() == HttpReply::DOWNLOAD) {
                RUV_LOG_WARNING(QStringLiteral("download without a progress reply, no progress reported") +
                                QStringLiteral(":") +
                                QStringLiteral("url=%1").arg(RuvDebugString(HttpUtil::maskLogText(request.url()))));
            }
            curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &stopFunc);
            curl_easy_setopt(easy, CURLOPT_XFERINFODATA, reply);
        }
        // The list is null when no header line was added; the log then shows an empty text.
        const curl_slist* first = request.header();
        RUV_LOG_INFO(QStringLiteral("version=%1").arg(RuvDebugString(curlVersionText())) + QStringLiteral(",") +
                     QStringLiteral("reply->request().header()->data=%1")
                         .arg(RuvDebugString(HttpUtil::maskLogText(
                             first ? QString::fromLatin1(first->data) : QString()))) +
                     QStringLiteral(",") + QStringLiteral("reply->request()=%1").arg(request.toLogString()));
        // After a failed add the multi handle does not own the easy handle, so cleaning it up is
        // enough and there is nothing to remove.
        if (curl_multi_add_handle(m_info.multi, easy) != CURLM_OK) {
            RUV_LOG_CRITICAL(QStringLiteral("curl multi add handle error"));
            curl_easy_cleanup(easy);
            // The caller would otherwise wait for an outcome that never comes.
            reply->setError(CURLE_FAILED_INIT);
            reply->setHttpError(0);
            markHandedOver(reply);
            emit reply->terminated(HttpReply::Failed);
            emit taskDone(0);
            continue;
        }
        // Recorded so that the destructor can free transfers cut off by a stop; readMultiMsg()
        // takes the handle out when its transfer ends.
        m_info.easyHandles.insert(easy);
        RUV_LOG_INFO(QStringLiteral("multi add handle suc :") +
                     QStringLiteral("log=%1").arg(RuvDebugString(HttpUtil::maskLogText(request.url()))));
    }
}

// Returns to run() when nothing is running and the queue is empty, or when a stop is requested.
void HttpThread::sendMultiData() {
    if (!m_info.multi) return;
    curl_multi_perform(m_info.multi, &m_info.running);
    readMultiMsg();
    while (!m_stop) {
        // Called in every round so that a request queued during a long transfer joins it instead
        // of waiting for its end.
        prepareHttpRequest();
        // The running count dates from the last curl_multi_perform() and misses handles added
        // since. With running at 0 and one handle just inserted, the set is not empty and the loop
        // goes on to perform it.
        if (m_info.running == 0 && m_info.easyHandles.isEmpty()) return;
        waitForWork(kMultiWaitMs);
        curl_multi_perform(m_info.multi, &m_info.running);
        readMultiMsg();
        if (m_info.running == 0 && queueEmpty()) return;
    }
}

// Takes every finished transfer off libcurl's message queue; several can end within one perform
// call.
void HttpThread::readMultiMsg() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_info.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            RUV_LOG_CRITICAL(QStringLiteral("CURL info read error :") + QString::number(msg->data.result));
            continue;
        }
        // The message belongs to libcurl and becomes invalid once the handle is removed, so handle
        // and result are copied out first. handleCurlDone() has to run before the cleanup because
        // it still queries the handle.
        CURL* easy = msg->easy_handle;
        const int rc = msg->data.result;
        handleCurlDone(easy, rc);
        curl_multi_remove_handle(m_info.multi, easy);
        curl_easy_cleanup(easy);
        m_info.easyHandles.remove(easy);
    }
}

// Stores the outcome in the reply, logs the timings and emits the signals. respCode stays 0 when
// no response arrived, for example after a failed connection.
void HttpThread::handleCurlDone(CURL* easy, int rc) {
    if (rc != 0) RUV_LOG_CRITICAL(QStringLiteral("CURL error Code:") + QString::number(rc));
    long respCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &respCode);
    if (respCode != 200) RUV_LOG_CRITICAL(QStringLiteral("Http Status Code:") + QString::number(respCode));

    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    auto* reply = reinterpret_cast<HttpReply*>(priv);
    if (!reply) {
        RUV_LOG_CRITICAL(QStringLiteral("easy handle cannot fetch reply"));
        // Emitted without a reply as well, so that a listener still learns that a transfer has
        // ended.
        emit taskDone(static_cast<int>(respCode));
        return;
    }
    reply->setError(rc);
    reply->setHttpError(static_cast<int>(respCode));
    // The reason follows the libcurl result and not the HTTP status: a 404 page received in full
    // has rc 0 and ends as Ended with HTTP code 404, so receivers must look at the status
    // themselves.
    const int reason = rc == 0 ? HttpReply::Ended : (rc == HttpReply::kAbortedByCallback ? HttpReply::Stopped
                                                                                         : HttpReply::Failed);
    // The times are in seconds and all count from the start of the transfer, so a phase is a
    // difference: dns=0.02 and conn=0.05 mean that connecting took 0.03 s. app_conn stays 0
    // without TLS.
    double total = 0, dns = 0, conn = 0, appConn = 0, pre = 0, start = 0;
    curl_easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME, &dns);
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME, &conn);
    curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME, &appConn);
    curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME, &pre);
    curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME, &start);
    curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME, &total);
    RUV_LOG_INFO(QStringLiteral("CURL CONNECT INFO: ") + QStringLiteral("total=%1").arg(RuvDebugString(total)) +
                 QStringLiteral(",") + QStringLiteral("dns=%1").arg(RuvDebugString(dns)) + QStringLiteral(",") +
                 QStringLiteral("conn=%1").arg(RuvDebugString(conn)) + QStringLiteral(",") +
                 QStringLiteral("app_conn=%1").arg(RuvDebugString(appConn)) + QStringLiteral(",") +
                 QStringLiteral("pretransfer=%1").arg(RuvDebugString(pre)) + QStringLiteral(",") +
                 QStringLiteral("starttransfer=%1").arg(RuvDebugString(start)) + QStringLiteral(",") +
                 QStringLiteral("rc=%1").arg(RuvDebugString(rc)) + QStringLiteral(",") +
                 QStringLiteral("respCode=%1").arg(RuvDebugString(static_cast<int>(respCode))) +
                 QStringLiteral(",") + QStringLiteral("reason=%1").arg(RuvDebugString(reason)) + QStringLiteral(",") +
                 QStringLiteral("request=%1").arg(reply->request().toLogString()));
    // The reply goes back to the GUI thread with its outcome.
    markHandedOver(reply);
    // Emitted on the worker thread; with Qt's automatic connection, a receiver living in another
    // thread gets it through its event loop.
    emit reply->terminated(reason);
    emit taskDone(static_cast<int>(respCode));
}

}  // namespace Lyn
