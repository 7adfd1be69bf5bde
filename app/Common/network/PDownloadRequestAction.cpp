#include "Common/network/PDownloadRequestAction.h"

#include <QUrl>

PDownloadRequestAction::PDownloadRequestAction(PDownloadRequestAction::Type type, QObject* parent)
    : PRequesAction(type, parent), m_type(type) {}

PDownloadRequestAction* PDownloadRequestAction::createHeadAction(const QString& url) {
    auto* action = new PDownloadRequestAction(TYPE_HEAD);
    action->m_url = url;
    return action;
}

PDownloadRequestAction* PDownloadRequestAction::createPartAction(const QString& url, quint64 from, quint64 to) {
    auto* action = new PDownloadRequestAction(TYPE_PART);
    action->m_url = url;
    action->m_rangeStart = from;
    action->m_rangeEnd = to;
    return action;
}

QString PDownloadRequestAction::getActionName() const {
    return m_type == TYPE_PART ? QStringLiteral("TYPE_PART") : QStringLiteral("TYPE_HEAD");
}

int PDownloadRequestAction::getHttpType() const {
    switch (m_type) {
        case TYPE_HEAD: return kHttpHead;
        case TYPE_PART: return kHttpGet;
    }
    return 0;
}

QNetworkRequest PDownloadRequestAction::getRequest() const {
    switch (m_type) {
        case TYPE_HEAD: {
            QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
            request.setRawHeader("Accept-Encoding", "none");
            return request;
        }
        case TYPE_PART: {
            QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
            request.setRawHeader("Accept-Encoding", "none");
            request.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(m_rangeStart).arg(m_rangeEnd).toLatin1());
            return request;
        }
    }
    return QNetworkRequest();
}

bool PDownloadRequestAction::isByteStream() const { return true; }
