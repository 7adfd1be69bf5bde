#include "Http/Global/GlobalNetworkManager.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/ThreadHandOff.h"
#include "Http/Global/GlobalHttpTaskHolder.h"
#include "Http/Global/HttpHelperBase.h"
#include "Http/Global/HttpThread.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

GlobalNetworkManager* GlobalNetworkManager::GetInstance() {
    static GlobalNetworkManager instance;
    return &instance;
}

GlobalNetworkManager::GlobalNetworkManager() : m_thread(new HttpThread(this)) {
    qRegisterMetaType<Lyn::GlobalNetworkManager::HttpState>("Lyn::GlobalNetworkManager::HttpState");
    connect(m_thread, &HttpThread::taskDone, this, &GlobalNetworkManager::checkHttpError, Qt::QueuedConnection);
}

GlobalNetworkManager::~GlobalNetworkManager() = default;

HttpReply* GlobalNetworkManager::createNetworkTask(const HttpRequest& request, HttpReply::Method method) {
    HttpReply* reply = method == HttpReply::DOWNLOAD ? new HttpProgressReply : new HttpReply;
    reply->setRequest(request);
    reply->setMethod(method);
    connect(reply, &HttpReply::terminated, this, &GlobalNetworkManager::onHttpReplyTerminated,
            Qt::QueuedConnection);
    ++m_pending;
    return reply;
}

void GlobalNetworkManager::queue(HttpReply* reply) {
    // Handed to the worker on the next turn of the event loop, so the caller's connections to the
    // reply (made right after post, get or download returns) exist before the worker emits anything.
    // Until then the manager owns it: a request posted just before the program leaves its event loop is
    // freed with the manager instead of being lost.
    if (reply->thread() == thread()) reply->setParent(this);
    QPointer<HttpReply> guard(reply);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (guard) {
                if (guard->parent() == this) guard->setParent(nullptr);
                GlobalHttpTaskHolder::getInstance()->push(guard.data());
            } else {
                --m_pending;
            }
        },
        Qt::QueuedConnection);
}

HttpReply* GlobalNetworkManager::post(const HttpRequest& request) {
    HttpReply* reply = createNetworkTask(request, HttpReply::POST);
    queue(reply);
    return reply;
}

HttpReply* GlobalNetworkManager::get(const HttpRequest& request) {
    HttpReply* reply = createNetworkTask(request, HttpReply::GET);
    queue(reply);
    return reply;
}

HttpProgressReply* GlobalNetworkManager::download(const HttpRequest& request) {
    HttpReply* task = createNetworkTask(request, HttpReply::DOWNLOAD);
    auto* reply = qobject_cast<HttpProgressReply*>(task);
    if (!reply) {
        RUV_LOG_CRITICAL(QStringLiteral("download task is not a progress reply"));
        --m_pending;
        delete task;
        return nullptr;
    }
    queue(reply);
    return reply;
}

void GlobalNetworkManager::routeToClient(HttpReply* reply, HttpHelperBase* client, bool isGet) {
    QPointer<HttpHelperBase> guard(client);
    // Runs first on finished(): logs, inflates, and disposes of a reply whose client is gone.
    connect(reply, &HttpReply::finished, reply, [reply, guard, isGet] {
        if (isGet) {
            RUV_LOG_INFO(QStringLiteral("ifCompressedEncoding(reply)=%1")
                             .arg(RuvDebugString(ifCompressedEncoding(reply))) +
                         QStringLiteral(",") +
                         QStringLiteral("reply->request().url()=%1")
                             .arg(RuvDebugString(HttpUtil::maskLogText(reply->request().url()))));
        } else {
            RUV_LOG_INFO(QStringLiteral("reply->request().url()=%1")
                             .arg(RuvDebugString(HttpUtil::maskLogText(reply->request().url()))) +
                         QStringLiteral(",") +
                         QStringLiteral("reply->httpError()=%1").arg(RuvDebugString(reply->httpError())));
        }
        if (ifCompressedEncoding(reply)) reply->setResp(HttpUtil::uncompressByteResp(reply->resp()));
        if (!guard) reply->deleteLater();
    });
    // Connected second, so the client sees the reply after the step above, with it as sender().
    connect(reply, &HttpReply::finished, client, &HttpHelperBase::onReply);
    connect(reply, &HttpReply::netError, client, &HttpHelperBase::onNetError);
}

void GlobalNetworkManager::postJsonRequest(const QString& url, const QByteArray& body, HttpHelperBase* client) {
    HttpRequest request;
    request.setUrl(url);
    request.setJsonRequestHeader();
    request.setData(body);
    HttpReply* reply = createNetworkTask(request, HttpReply::POST);
    if (client) {
        routeToClient(reply, client, false);
    } else {
        connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    }
    queue(reply);
}

void GlobalNetworkManager::getUrlRequest(const QString& url, HttpHelperBase* client) {
    HttpRequest request;
    request.setUrl(url);
    request.setJsonRequestHeader();
    HttpReply* reply = createNetworkTask(request, HttpReply::GET);
    if (client) {
        routeToClient(reply, client, true);
    } else {
        connect(reply, &HttpReply::finished, reply, &QObject::deleteLater);
    }
    queue(reply);
}

bool GlobalNetworkManager::ifCompressedEncoding(HttpReply* reply) {
    if (!reply) return false;
    const QByteArray& raw = reply->headerText();
    const int zero = raw.indexOf('\0');
    const QString header = QString::fromLatin1(zero < 0 ? raw : raw.left(zero));
    const bool ok = header.contains(QLatin1String("Content-Encoding: gzip"), Qt::CaseInsensitive);
    RUV_LOG_INFO(QStringLiteral("ok=%1").arg(RuvDebugString(ok)) + QStringLiteral(",") +
                 QStringLiteral("url=%1").arg(RuvDebugString(HttpUtil::maskLogText(reply->request().url()))) +
                 QStringLiteral(",") + QStringLiteral("reply->m_resp.size()=%1").arg(RuvDebugString(reply->resp().size())) +
                 QStringLiteral(",") + QStringLiteral("content=%1").arg(RuvDebugString(HttpUtil::maskLogText(header))));
    return ok;
}

void GlobalNetworkManager::checkHttpError(int httpCode) {
    if (httpCode == kHttpUnauthorized) emit httpFatalErrorOccurred();
}

void GlobalNetworkManager::checkNetworkState(int stateCode) {
    if (stateCode == HttpReply::kAbortedByCallback) return;
    if (stateCode != 0 && !m_failing) {
        m_failing = true;
        emit netWorkStateChanged(Failing);
    } else if (stateCode == 0 && m_failing) {
        m_failing = false;
        emit netWorkStateChanged(Normal);
    }
}

void GlobalNetworkManager::onHttpReplyTerminated(int reason) {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    markTakenOver(reply);
    // Read before the signals: a receiver may delete the reply in its handler.
    const int code = reply->error();
    if (reason == HttpReply::Failed && reply->method() != HttpReply::DOWNLOAD && reply->transServiceHost()) {
        GlobalHttpTaskHolder::getInstance()->push(reply);
        return;
    }
    --m_pending;
    if (reason == HttpReply::Failed) {
        emit reply->netError();
        emit reply->finished();
    } else if (reason == HttpReply::Stopped) {
        emit reply->progressStopped();
    } else {
        emit reply->finished();
    }
    checkNetworkState(code);
}

void GlobalNetworkManager::startThread() {
    if (!m_thread) return;
    m_thread->start(QThread::InheritPriority);
    RUV_LOG_INFO(QStringLiteral("start http thread"));
}

void GlobalNetworkManager::exitThread() {
    if (!m_thread) return;
    m_thread->stop();
    if (m_thread->wait(kExitWaitMs)) {
        RUV_LOG_INFO(QStringLiteral("exit http thread "));
        delete m_thread;
    }
    m_thread = nullptr;
}

}  // namespace Lyn
