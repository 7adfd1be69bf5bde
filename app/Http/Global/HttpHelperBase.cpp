#include "Http/Global/HttpHelperBase.h"

#include "Common/Log/RuvLog.h"
#include "Http/Global/HttpReply.h"
#include "Http/Global/HttpUtil.h"

namespace Lyn {

void HttpHelperBase::onReply() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (!reply) return;
    RUV_LOG_DEBUG(QStringLiteral("HTTP RESPONSE (") + reply->request().routing() + QStringLiteral(") :") +
                  HttpUtil::maskReplyBody(reply->resp()));
    if (!reply->hasError()) {
        processReply(reply);
    } else if (reply->error() == 0 || reply->error() == HttpReply::kAbortedByCallback) {
        // Transport failures went to processNetError already; this one ended with an HTTP status.
        processHttpError(reply);
    }
    reply->deleteLater();
}

void HttpHelperBase::processHttpError(HttpReply*) {}

void HttpHelperBase::onNetError() {
    auto* reply = qobject_cast<HttpReply*>(sender());
    if (reply && reply->hasError()) processNetError(reply);
}

}  // namespace Lyn
