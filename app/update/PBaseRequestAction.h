#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include "Common/network/PRequesAction.h"

// A request of the Qt engine that identifies the program to the client service: the fixed user agent,
// a JSON content type, the ten lyn-* headers of the standard set and "Connection: close".
class PBaseRequestAction : public PRequesAction {
    Q_OBJECT

public:
    // The user agent the client service knows this program's update check by (wire data).
    static constexpr const char* kUserAgent =
        "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/535.1 (KHTML, like Gecko) Chrome/14.0.835.163 Safari/535.1";

    explicit PBaseRequestAction(int funType, QObject* parent = nullptr);

    // The identification headers, without URL; a subclass sets its URL.
    QNetworkRequest getRequest() const override;
    // The client service's base address ending in "/" (the "config" setting BASE_DOMAIN, else the URL
    // table's service host). No request is built from it.
    QString getBaseDomain() const;
};
