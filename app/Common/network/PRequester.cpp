#include "Common/network/PRequester.h"

#include <QNetworkReply>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

PRequester::PRequester(QObject* parent) : QObject(parent) {}

PRequesAction::RequestId PRequester::request(PRequesAction* action) {
    if (!action) return PRequesAction::RequestId();
    connect(this, &PRequester::sigCancel, action, &PRequesAction::onCancel);
    connect(action, &PRequesAction::sigRequestFinished, this, &PRequester::onRequestFinished);
    action->startRequestAction();
    return action->getRequestId();
}

void PRequester::stopReqeust(const QUuid& uuid) {
    RUV_LOG_INFO(QStringLiteral("uuid=%1").arg(RuvDebugString(uuid)));
    emit sigCancel(uuid);
}

void PRequester::onRequestFinished(const PRequesAction::Data& data) {
    // A status alone is not success: an attempt aborted after its status arrived (a time-out or a
    // cancel) carries that status with the canceled error and a cut body.
    const bool ok = data.netCode == QNetworkReply::NoError && data.statusCode >= 200 && data.statusCode <= 299;
    doRequestFinished(ok, data);
}
