#pragma once

#include <QByteArray>
#include <QDebug>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "public/PSingleton.h"

// The record of the logged-in user: identity, session token, roles and organisations. Every service
// request and the push channel read it through a copy (getInfo). GUI thread only.
class PLoginManager : public QObject, public PSingleton<PLoginManager> {
    Q_OBJECT
    friend class PSingleton<PLoginManager>;

public:
    struct OrgInfo {
        qint32 org_id = 0;
        QString org_name;
    };

    struct Info {
        quint32 uid = 0;
        QString phoneno;
        QString token;
        QString photo_url;
        QString nick_name;
        qint32 biz_role = 0;
        qint32 biz_type = 0;
        qint32 monitor = 0;
        qint32 org_id = -1;
        QString org_name;
        QList<OrgInfo> org_list;

        QString toLogString() const;
    };

    Info getInfo() const { return m_info; }

    // A login reply: each key it carries replaces its field. A reply for another user than the one
    // held starts from a fresh record, so nothing of the previous account survives.
    void updateLoginInfo(const QByteArray& reply);
    void updateOrgInfo(const QByteArray& reply);
    static void parseOrgInfo(const QJsonObject& object, OrgInfo& org, bool& ok);
    void updateDefaultOrgInfo(const QByteArray& reply);
    void updateDefaultOrgInfo(int orgId);
    QString getOrgName(int orgId) const;

    void setPhotoUrl(const QString& url) { m_info.photo_url = url; }
    void setNickName(const QString& name) { m_info.nick_name = name; }
    void setToken(QString token) { m_info.token = std::move(token); }

    // Back to the state before any login (log-out).
    void resetInfo() { m_info = Info(); }

    QString toLogString() const { return m_info.toLogString(); }

    void uninitialize() override {}

signals:
    void sigFetchOrgListFinished();
    void sigUpdateDefaultOrg();

private:
    PLoginManager() = default;

    Info m_info;
};

QDebug operator<<(QDebug stream, const PLoginManager& manager);
