#include "PLogin/PLoginManager.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace {

// A whole JSON number gives its value; anything else 0.
qint64 readInteger(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d) return 0;
    if (d < static_cast<double>(std::numeric_limits<qint64>::min()) ||
        d > static_cast<double>(std::numeric_limits<qint32>::max()) * 4.0) {
        return 0;
    }
    return static_cast<qint64>(d);
}

qint32 readInt32(const QJsonValue& value) {
    const qint64 v = readInteger(value);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return 0;
    return static_cast<qint32>(v);
}

// User ids are unsigned 32-bit everywhere: one above 2147483647 is still a user.
quint32 readUid(const QJsonValue& value) {
    const qint64 v = readInteger(value);
    if (v < 0 || v > static_cast<qint64>(std::numeric_limits<quint32>::max())) return 0;
    return static_cast<quint32>(v);
}

QString readText(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }

// The reply object as the log shows it: never a token or password.
QString maskedObjectText(const QJsonObject& object) {
    QJsonObject copy = object;
    for (const char* key : {"token", "pwd"}) {
        const QString k = QString::fromLatin1(key);
        if (copy.contains(k)) copy.insert(k, QStringLiteral("***"));
    }
    QString text;
    QDebug(&text) << copy;
    return Ruv::SecretMasker::mask(text);
}

void logMissingKey(const QString& key, const QString& objectName, const QString& objectText) {
    RUV_LOG_INFO(QStringLiteral("json has no key=%1").arg(RuvDebugString(key)) + QStringLiteral(":") +
                 QStringLiteral("%1=%2").arg(objectName, objectText));
}

}  // namespace

QString PLoginManager::Info::toLogString() const {
    return QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("phoneno=%1").arg(RuvDebugString(phoneno)) + QStringLiteral(",") +
           QStringLiteral("photo_url=%1").arg(RuvDebugString(photo_url)) + QStringLiteral(",") +
           QStringLiteral("nick_name=%1").arg(RuvDebugString(nick_name)) + QStringLiteral(",") +
           QStringLiteral("biz_role=%1").arg(RuvDebugString(biz_role)) + QStringLiteral(",") +
           QStringLiteral("biz_type=%1").arg(RuvDebugString(biz_type)) + QStringLiteral(",") +
           QStringLiteral("monitor=%1").arg(RuvDebugString(monitor));
}

void PLoginManager::updateLoginInfo(const QByteArray& reply) {
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    if (!doc.isObject()) return;
    const QJsonObject obj = doc.object();
    const QString objText = maskedObjectText(obj);

    const QString uidKey = QStringLiteral("uid");
    if (obj.contains(uidKey)) {
        const quint32 uid = readUid(obj.value(uidKey));
        // Another account: drop everything the previous one left behind.
        if (uid != m_info.uid && m_info.uid != 0) m_info = Info();
        m_info.uid = uid;
    } else {
        logMissingKey(uidKey, QStringLiteral("obj"), objText);
    }

    const auto text = [&](const char* key, QString& field) {
        const QString k = QString::fromLatin1(key);
        if (obj.contains(k)) {
            field = readText(obj.value(k));
        } else {
            logMissingKey(k, QStringLiteral("obj"), objText);
        }
    };
    const auto integer = [&](const char* key, qint32& field) {
        const QString k = QString::fromLatin1(key);
        if (obj.contains(k)) {
            field = readInt32(obj.value(k));
        } else {
            logMissingKey(k, QStringLiteral("obj"), objText);
        }
    };
    text("phoneno", m_info.phoneno);
    text("token", m_info.token);
    text("photo_url", m_info.photo_url);
    text("nick_name", m_info.nick_name);
    integer("biz_role", m_info.biz_role);
    integer("biz_type", m_info.biz_type);
    integer("monitor", m_info.monitor);
    integer("org_id", m_info.org_id);
    text("org_name", m_info.org_name);
}

void PLoginManager::updateOrgInfo(const QByteArray& reply) {
    m_info.org_list.clear();
    const QJsonObject obj = QJsonDocument::fromJson(reply).object();
    const QJsonArray list = obj.value(QStringLiteral("org_list")).toArray();
    RUV_LOG_INFO(QStringLiteral("orgList.count()=%1").arg(RuvDebugString(list.count())));
    for (const QJsonValue& element : list) {
        OrgInfo org;
        bool ok = false;
        parseOrgInfo(element.toObject(), org, ok);
        m_info.org_list.append(org);
    }
    emit sigFetchOrgListFinished();
}

void PLoginManager::parseOrgInfo(const QJsonObject& object, OrgInfo& org, bool& ok) {
    ok = true;
    const auto objectText = [&] {
        QString t;
        QDebug(&t) << object;
        return Ruv::SecretMasker::mask(t);
    };
    const QString idKey = QStringLiteral("org_id");
    if (object.contains(idKey)) {
        org.org_id = readInt32(object.value(idKey));
    } else {
        ok = false;
        logMissingKey(idKey, QStringLiteral("jsonObj"), objectText());
    }
    const QString nameKey = QStringLiteral("org_name");
    if (object.contains(nameKey)) {
        org.org_name = readText(object.value(nameKey));
    } else {
        ok = false;
        logMissingKey(nameKey, QStringLiteral("jsonObj"), objectText());
    }
}

void PLoginManager::updateDefaultOrgInfo(const QByteArray& reply) {
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    if (!doc.isObject()) return;
    const QJsonObject obj = doc.object();
    const QString objText = maskedObjectText(obj);
    const QString idKey = QStringLiteral("org_id");
    if (obj.contains(idKey)) {
        m_info.org_id = readInt32(obj.value(idKey));
    } else {
        logMissingKey(idKey, QStringLiteral("obj"), objText);
    }
    const QString nameKey = QStringLiteral("org_name");
    if (obj.contains(nameKey)) {
        m_info.org_name = readText(obj.value(nameKey));
    } else {
        logMissingKey(nameKey, QStringLiteral("obj"), objText);
    }
    emit sigUpdateDefaultOrg();
}

void PLoginManager::updateDefaultOrgInfo(int orgId) {
    m_info.org_id = orgId;
    m_info.org_name = getOrgName(orgId);
    RUV_LOG_INFO(QStringLiteral("m_info.org_id=%1").arg(RuvDebugString(m_info.org_id)) + QStringLiteral(",") +
                 QStringLiteral("m_info.org_name=%1").arg(RuvDebugString(m_info.org_name)));
    emit sigUpdateDefaultOrg();
}

QString PLoginManager::getOrgName(int orgId) const {
    for (const OrgInfo& org : m_info.org_list) {
        if (org.org_id == orgId) return org.org_name;
    }
    return QString();
}

QDebug operator<<(QDebug stream, const PLoginManager& manager) {
    QDebugStateSaver saver(stream);
    stream.noquote() << manager.toLogString();
    return stream;
}
