#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace Lyn {

// The object a web page reaches over the web channel as "context". The page sends with
// context.onMsg(value); the program answers by calling the page's global recvMessage(text).
// Page content may be remote: every message is untrusted input for the handlers of these signals.
class WebEngineJsContext : public QObject {
    Q_OBJECT
public:
    explicit WebEngineJsContext(QObject* parent = nullptr);

    // Calls recvMessage with msg in the page's main script world, without waiting for a result.
    void sendMsg(QWebEnginePage* page, const QString& msg);

    // msg as the content of a single-quoted script string literal.
    static QString escapeForScriptString(const QString& msg);

signals:
    // A page message that is, or converts to, text (numbers and booleans included).
    void recvdMsg(const QString& msg);
    // A page message that is an object or an array.
    void recvdJsonMsg(const QJsonValue& jsonMsg);

public slots:
    void onMsg(const QVariant& value);
};

}  // namespace Lyn
