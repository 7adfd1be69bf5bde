#include "update/PBaseRequestAction.h"

#include "Base/ServerConfig.h"
#include "Http/Global/HttpRequest.h"

PBaseRequestAction::PBaseRequestAction(int funType, QObject* parent) : PRequesAction(funType, parent) {}

QNetworkRequest PBaseRequestAction::getRequest() const {
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The values the libcurl client sends, read from the same place; before any login the user fields
    // are the empty record's.
    for (const auto& header : Lyn::HttpRequest::standardLynHeaders()) {
        // A null value would remove the header; an empty one is sent empty (the token before login).
        QByteArray value = header.second.toLatin1();
        if (value.isNull()) value = QByteArray("");
        request.setRawHeader(header.first.toLatin1(), value);
    }
    request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    return request;
}

QString PBaseRequestAction::getBaseDomain() const { return Lyn::ServerConfig::GetInstance().baseDomain(); }
