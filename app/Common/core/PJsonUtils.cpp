/*
 * Wraps QJsonDocument::fromJson so that a parse failure is logged in one place and callers need
 * only test for a null document.
 */
#include "Common/core/PJsonUtils.h"

#include <QJsonParseError>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

// Empty input is a parse error too and gives the null document, while "{}" parses and gives a
// document with an empty object.
QJsonDocument PJsonUtils::parseFromByteArray(const QByteArray& data) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        // Reply bodies can carry tokens; the logged copy goes through the masker.
        RUV_LOG_WARNING(QStringLiteral("data parse json is error") + QStringLiteral(":") +
                        QStringLiteral("jsonParseError.errorString()=%1").arg(RuvDebugString(error.errorString())) +
                        QStringLiteral(",") +
                        QStringLiteral("data=%1").arg(
                            RuvDebugString(Ruv::SecretMasker::mask(QString::fromUtf8(data)))));
        return QJsonDocument();
    }
    return doc;
}
