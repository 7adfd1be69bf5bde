/*
 * Runs the update check and keeps its answer. requestUpdateInfo starts a request and remembers its
 * id, doRequestFinished drops a reply with any other id, and readReply merges an accepted body
 * into m_info. The closing signal carries no verdict: a listener fetches the data with
 * getUpdateInfo and asks needUpdate, which compares the offered version with the program's own.
 */
#include "update/PUpdateManger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/Log/SecretMasker.h"
#include "Common/core/PJsonUtils.h"
#include "Http/Global/JSONValueRules.h"
#include "update/PUpdateRequestAction.h"

namespace {

// The keys the check reads; a missing one keeps its field and is logged.
const char* const kReadKeys[] = {"version", "content", "download_url", "upgrade_type"};

}  // namespace

// --- the answer --------------------------------------------------------------------------------

void PUpdateManger::UpdateInfo::RegisterJSONConverter(Lyn::JSONValueConverter<UpdateInfo>* converter) {
    converter->RegisterFieldWith<Lyn::TextValue>("version", &UpdateInfo::version);
    converter->RegisterFieldWith<Lyn::TextValue>("content", &UpdateInfo::content);
    converter->RegisterFieldWith<Lyn::TextValue>("download_url", &UpdateInfo::download_url);
    converter->RegisterFieldWith<Lyn::WholeNumberValue<qint32>>("upgrade_type", &UpdateInfo::upgrade_type);
    // Optional, so this key is not in kReadKeys and its absence is not logged.
    converter->RegisterFieldWith<Lyn::TextValue>("sha256", &UpdateInfo::sha256);
}

bool PUpdateManger::UpdateInfo::needUpdate() const {
    RUV_LOG_FUNC();
    const PVersionInfo curInfo = versionInfo();
    const PVersionInfo appInfo = PVersionInfo::getAppVerionInfo();
    const bool greater = curInfo > appInfo;
    RUV_LOG_INFO(QStringLiteral("curInfo=%1").arg(RuvDebugString(curInfo)) + QStringLiteral(",") +
                 QStringLiteral("appInfo=%1").arg(RuvDebugString(appInfo)) + QStringLiteral(",") +
                 QStringLiteral("greater=%1").arg(RuvDebugString(greater)));
    return greater;
}

// Only the address is masked; the other fields are logged as they came.
QString PUpdateManger::UpdateInfo::toLogString() const {
    return QStringLiteral("version=%1").arg(RuvDebugString(version)) + QStringLiteral(",") +
           QStringLiteral("content=%1").arg(RuvDebugString(content)) + QStringLiteral(",") +
           QStringLiteral("upgrade_type=%1").arg(RuvDebugString(upgrade_type)) + QStringLiteral(",") +
           QStringLiteral("download_url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(download_url))) +
           QStringLiteral(",") + QStringLiteral("sha256=%1").arg(RuvDebugString(sha256));
}

QDebug operator<<(QDebug stream, const PUpdateManger::UpdateInfo& info) {
    // Restores the caller's quoting when the function returns, so noquote affects this value only.
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}

// --- the manager -------------------------------------------------------------------------------

PUpdateManger::PUpdateManger()
    : m_actionTiming{PUpdateRequestAction::kTimeoutMs, PUpdateRequestAction::kMaxRetryTime,
                     PRequesAction::kRetryDelayMs} {
    qRegisterMetaType<PUpdateManger::UpdateInfo>();
}

void PUpdateManger::requestUpdateInfo() {
    RUV_LOG_FUNC();
    PUpdateRequestAction* action = PUpdateRequestAction::createUpdateAction();
    // Replaces the timing that createUpdateAction has just set; unless setActionTiming was called,
    // the time-out and retry count are the same. It must come before request takes the action.
    action->setTiming(m_actionTiming);
    if (!m_requestUrl.isEmpty()) action->setUrl(m_requestUrl);
    // A check still running is forgotten: only the latest one reports.
    m_requestId = request(action);
    RUV_LOG_INFO(QStringLiteral("m_requestId=%1").arg(RuvDebugString(m_requestId)));
}

PUpdateManger::UpdateInfo PUpdateManger::getUpdateInfo() const {
    RUV_LOG_INFO(
        QStringLiteral("m_info.download_url=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(m_info.download_url))));
    // A copy: a later check does not change what the caller holds.
    return m_info;
}

void PUpdateManger::doResult(ResultType type) { emit sigUpdateFinished(static_cast<int>(type)); }

// A failed check leaves m_info as it was and still signals, so whoever waits for the check can go
// on. If no reply was ever read, the version is empty and needUpdate is false.
void PUpdateManger::doRequestFinished(bool ok, const PRequesAction::Data& data) {
    if (data.requestInfo.id != m_requestId) {
        RUV_LOG_INFO(QStringLiteral("an earlier check finished late, ignored") + QStringLiteral(":") +
                     QStringLiteral("id=%1").arg(RuvDebugString(data.requestInfo.id)));
        return;
    }
    if (ok) {
        readReply(data.replyArray);
    } else {
        RUV_LOG_WARNING(QStringLiteral("update check failed") + QStringLiteral(":") +
                        QStringLiteral("netCode=%1").arg(RuvDebugString(data.netCode)) + QStringLiteral(",") +
                        QStringLiteral("statusCode=%1").arg(RuvDebugString(data.statusCode)));
    }
    // Comes after readReply, so a listener that calls getUpdateInfo from its slot sees the new
    // answer.
    emit sigRequestUpdateInfoFinished();
}

void PUpdateManger::readReply(const QByteArray& body) {
    const QJsonObject dataObj = PJsonUtils::parseFromByteArray(body).object();
    // The whole object is masked as text, since it holds the download address too. The temporary
    // stream ends with its statement, before the text is masked.
    const QString objText = [&dataObj] {
        QString text;
        QDebug(&text) << dataObj;
        return Ruv::SecretMasker::mask(text);
    }();
    for (const char* key : kReadKeys) {
        const QString name = QString::fromLatin1(key);
        // A key present with null counts as present here and is not logged.
        if (!dataObj.contains(name)) {
            RUV_LOG_INFO(QStringLiteral("json has no key=%1").arg(RuvDebugString(name)) + QStringLiteral(":") +
                         QStringLiteral("dataObj=%1").arg(objText));
        }
    }
    // The converter skips null values as if absent, but a present null is a value of the wrong kind,
    // which reads as the empty text or 0: an empty array stands in for it, which reads the same.
    QJsonObject object = dataObj;
    // For example {"version": null} becomes {"version": []}, and the version then reads as empty
    // instead of keeping the earlier one. Only values are replaced, so the iterator stays valid.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isNull()) it.value() = QJsonArray();
    }
    // The digest belongs to this reply's package: never one left from an earlier answer.
    m_info.sha256.clear();
    // Fills m_info in place, so the digest has to be cleared before this call; afterwards the new
    // one would be lost.
    Lyn::JSONRecordReader<UpdateInfo>::read(object, &m_info);
    RUV_LOG_INFO(QStringLiteral("m_info.version=%1").arg(RuvDebugString(m_info.version)));
}
