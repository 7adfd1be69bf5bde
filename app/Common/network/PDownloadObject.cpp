#include "Common/network/PDownloadObject.h"

#include <QFile>
#include <QFileInfo>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/network/PDownloadRequestAction.h"
#include "Common/network/PDownloadSettings.h"

namespace {

const QByteArray kContentLength = QByteArrayLiteral("Content-Length");
const QByteArray kLastModified = QByteArrayLiteral("Last-Modified");

// Header names are case-insensitive: servers and proxies also send "content-length". The value as sent.
QByteArray headerValue(const QHash<QByteArray, QByteArray>& headers, const QByteArray& name) {
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    }
    return QByteArray();
}

}  // namespace

PDownloadObject::PDownloadObject(const QString& filePath, const QString& url, QObject* parent)
    : PRequester(parent), m_settings(std::make_unique<PDownloadSettings>(filePath)), m_url(url), m_filePath(filePath) {}

PDownloadObject::~PDownloadObject() = default;

void PDownloadObject::start() {
    if (m_status != STATUS_NONE) {
        RUV_LOG_WARNING(QStringLiteral("already started,m_status=%1").arg(RuvDebugString(static_cast<int>(m_status))));
        return;
    }
    if (m_url.isEmpty()) {
        doError(QStringLiteral("url is empty"));
        return;
    }
    if (m_filePath.isEmpty()) {
        doError(QStringLiteral("filePath is empty"));
        return;
    }
    setStatus(STATUS_REQUEST_HEAD);
}

void PDownloadObject::stopRequests() {
    m_canceled = true;
    // Aborted requests report while this runs; their records are ignored.
    if (!m_headUuid.isNull()) stopReqeust(m_headUuid);
    const QList<QUuid> parts = m_partsInFlight.keys();
    for (const QUuid& uuid : parts) stopReqeust(uuid);
}

void PDownloadObject::cancel() {
    RUV_LOG_FUNC();
    stopRequests();
    setStatus(STATUS_CANCELED);
}

void PDownloadObject::doError(const QString& text) {
    RUV_LOG_WARNING(QStringLiteral("download is error") + QStringLiteral(":") +
                    QStringLiteral("error=%1").arg(RuvDebugString(text)));
    m_lastError = text;
    // Status 7 is final: nothing still running may go on writing or requesting.
    stopRequests();
    setStatus(STATUS_ERROR);
}

void PDownloadObject::setStatus(PDownloadObject::Status status) {
    RUV_LOG_FUNC();
    RUV_LOG_INFO(QStringLiteral("status=%1").arg(RuvDebugString(static_cast<int>(status))) + QStringLiteral(",") +
                 QStringLiteral("m_status=%1").arg(RuvDebugString(static_cast<int>(m_status))));
    if (status == m_status) return;
    m_status = status;
    emit sigStateUpdated(status);
    if (status == STATUS_REQUEST_HEAD) {
        requestHead();
    } else if (status == STATUS_FINISHED) {
        const QString iniFilePath = PDownloadSettings::getSettingsFile(m_filePath);
        if (QFile::exists(iniFilePath)) {
            const bool remvoeOk = QFile::remove(iniFilePath);
            RUV_LOG_INFO(QStringLiteral("remvoeOk=%1").arg(RuvDebugString(remvoeOk)) + QStringLiteral(",") +
                         QStringLiteral("iniFilePath=%1").arg(RuvDebugString(iniFilePath)));
        }
        // A data file left from an earlier attempt is of no use once the target is complete.
        QFile::remove(m_settings->getTempFile());
    }
}

void PDownloadObject::requestHead() {
    auto* action = PDownloadRequestAction::createHeadAction(m_url);
    action->setTiming(m_actionTiming);
    m_headUuid = request(action).uuid;
}

void PDownloadObject::requestPartial() {
    RUV_LOG_FUNC();
    setStatus(STATUS_DOWNLOADING);
    while (m_partsInFlight.size() < kMaxPartsInFlight) {
        bool ok = false;
        const quint64 index = m_settings->getFreeIndex(ok);
        if (!ok) break;
        const quint64 size = m_settings->getIndexChunkSize(index);
        if (size == 0) break;
        bool posOk = false;
        const quint64 pos = m_settings->getIndexPos(index, posOk);
        if (!posOk) break;
        auto* action = PDownloadRequestAction::createPartAction(m_url, pos, pos + size - 1);
        action->setTiming(m_actionTiming);
        const QUuid uuid = request(action).uuid;
        RUV_LOG_INFO(QStringLiteral("uuid=%1").arg(RuvDebugString(uuid)) + QStringLiteral(",") +
                     QStringLiteral("index=%1").arg(RuvDebugString(index)) + QStringLiteral(",") +
                     QStringLiteral("pos=%1").arg(RuvDebugString(pos)) + QStringLiteral(",") +
                     QStringLiteral("size=%1").arg(RuvDebugString(size)));
        m_partsInFlight.insert(uuid, static_cast<int>(index));
    }
}

void PDownloadObject::touchFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) file.close();
}

void PDownloadObject::doRequestFinished(bool ok, const PRequesAction::Data& data) {
    if (m_canceled) return;
    const QUuid uuid = data.requestInfo.id.uuid;
    if (!ok) {
        const QString what = uuid == m_headUuid
                                 ? QStringLiteral("HEAD")
                                 : QStringLiteral("part %1").arg(m_partsInFlight.value(uuid, -1));
        m_lastError = QStringLiteral("%1 failed: netCode=%2 statusCode=%3").arg(what).arg(data.netCode).arg(data.statusCode);
        RUV_LOG_WARNING(QStringLiteral("request failed,error=%1").arg(RuvDebugString(m_lastError)));
        cancel();
        return;
    }
    if (uuid == m_headUuid) {
        handleHead(data);
    } else {
        handlePart(data);
    }
}

void PDownloadObject::handleHead(const PRequesAction::Data& data) {
    bool sizeOk = false;
    quint64 fileSize = headerValue(data.rawHeaderMap, kContentLength).toULongLong(&sizeOk);
    if (!sizeOk) fileSize = 0;
    RUV_LOG_INFO(QStringLiteral("fileSize=%1").arg(RuvDebugString(fileSize)));
    if (fileSize == 0) {
        RUV_LOG_INFO(QStringLiteral("needRequestAll=%1").arg(RuvDebugString(true)));
        doError(QStringLiteral("the HEAD reply has no usable Content-Length"));
        return;
    }
    const QFileInfo target(m_filePath);
    if (target.isFile() && static_cast<quint64>(target.size()) == fileSize) {
        setStatus(STATUS_FINISHED);
        return;
    }
    m_settings->update(m_filePath, fileSize, headerValue(data.rawHeaderMap, kLastModified));
    if (m_settings->isFinished()) {
        RUV_LOG_INFO(QStringLiteral("needRequestAll=%1").arg(RuvDebugString(false)));
        finishDownload();
    } else if (m_settings->isValid()) {
        RUV_LOG_INFO(QStringLiteral("needRequestAll=%1").arg(RuvDebugString(false)));
        requestPartial();
    } else {
        RUV_LOG_INFO(QStringLiteral("needRequestAll=%1").arg(RuvDebugString(true)));
        doError(QStringLiteral("cannot prepare the data file %1").arg(m_settings->getTempFile()));
    }
}

void PDownloadObject::handlePart(const PRequesAction::Data& data) {
    const auto it = m_partsInFlight.find(data.requestInfo.id.uuid);
    if (it != m_partsInFlight.end()) {
        const int index = it.value();
        m_partsInFlight.erase(it);
        const quint64 expected = m_settings->getIndexChunkSize(static_cast<quint64>(index));
        // A server that ignores the range, or an attempt cut after its status, gives another length.
        if (static_cast<quint64>(data.replyArray.size()) != expected) {
            m_lastError = QStringLiteral("part %1 has %2 bytes instead of %3")
                              .arg(index)
                              .arg(data.replyArray.size())
                              .arg(expected);
            RUV_LOG_WARNING(QStringLiteral("part refused,error=%1").arg(RuvDebugString(m_lastError)));
            cancel();
            return;
        }
        if (m_settings->writeToFile(static_cast<quint64>(index), data.replyArray) < 0) {
            doError(QStringLiteral("cannot write chunk %1 into %2").arg(index).arg(m_settings->getTempFile()));
            return;
        }
    }
    if (m_settings->isFinished()) {
        finishDownload();
    } else if (!m_settings->isValid()) {
        // The data file went or changed size under the download.
        doError(QStringLiteral("the download state of %1 is no longer valid").arg(m_filePath));
        return;
    } else {
        requestPartial();
        if (m_partsInFlight.isEmpty()) {
            doError(QStringLiteral("no chunk left to request for %1").arg(m_filePath));
            return;
        }
    }
    if (m_status == STATUS_ERROR) return;
    emit sigProcessUpdated(m_settings->getDownloadSize(), m_settings->getFileSize());
}

void PDownloadObject::finishDownload() {
    if (QFileInfo::exists(m_settings->getTempFile()) && !m_settings->moveToTarget()) {
        doError(QStringLiteral("cannot move the data file to %1").arg(m_filePath));
        return;
    }
    const QFileInfo target(m_filePath);
    if (!target.isFile() || static_cast<quint64>(target.size()) != m_settings->getFileSize()) {
        doError(QStringLiteral("the downloaded file %1 is missing").arg(m_filePath));
        return;
    }
    setStatus(STATUS_FINISHED);
}
