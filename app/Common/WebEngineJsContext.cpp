#include "Common/WebEngineJsContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

WebEngineJsContext::WebEngineJsContext(QObject* parent) : QObject(parent) {}

QString WebEngineJsContext::escapeForScriptString(const QString& msg) {
    QString escaped;
    escaped.reserve(msg.size() + msg.size() / 8 + 8);
    for (const QChar c : msg) {
        switch (c.unicode()) {
            case u'\\': escaped += QLatin1String("\\\\"); break;
            case u'\'': escaped += QLatin1String("\\'"); break;
            case u'\n': escaped += QLatin1String("\\n"); break;
            case u'\r': escaped += QLatin1String("\\r"); break;
            // Script line terminators end a string literal just like a line feed.
            case 0x2028: escaped += QLatin1String("\\u2028"); break;
            case 0x2029: escaped += QLatin1String("\\u2029"); break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

void WebEngineJsContext::sendMsg(QWebEnginePage* page, const QString& msg) {
    if (!page) return;
    page->runJavaScript(QStringLiteral("recvMessage('%1');").arg(escapeForScriptString(msg)),
                        QWebEngineScript::MainWorld);
}

void WebEngineJsContext::onMsg(const QVariant& value) {
    // The web channel turns page values into variants: texts, numbers and booleans convert to text,
    // objects and arrays arrive as maps and lists. A value that is already JSON is judged by its
    // content (a JSON object also claims a text conversion, to an empty text).
    QVariant plain = value;
    switch (value.userType()) {
        case QMetaType::QJsonValue: plain = value.value<QJsonValue>().toVariant(); break;
        case QMetaType::QJsonObject: plain = value.value<QJsonObject>().toVariantMap(); break;
        case QMetaType::QJsonArray: plain = value.value<QJsonArray>().toVariantList(); break;
        default: break;
    }
    if (plain.userType() != QMetaType::Nullptr && plain.canConvert<QString>()) {
        emit recvdMsg(plain.toString());
        return;
    }
    const QJsonValue json = QJsonValue::fromVariant(plain);
    if (json.isObject() || json.isArray()) {
        emit recvdJsonMsg(json);
        return;
    }
    // Null, undefined and whatever else a page may send.
    RUV_LOG_WARNING(QStringLiteral("WebEngineJsContext dropped message:type=%1")
                        .arg(RuvDebugString(QString::fromLatin1(value.typeName()))));
}

}  // namespace Lyn
