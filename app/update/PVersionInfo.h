#pragma once

#include <QDebug>
#include <QString>

// A four-part version value: the program's own, the one the update service offers, the one sent to services.
class PVersionInfo {
public:
    PVersionInfo(qint32 major = 0, qint32 minor = 0, qint32 patch = 0, qint32 build = 0);
    // Parses "1.2.3" or "v1.2.3.4"; texts with fewer than three parts give 0.0.0.0.
    explicit PVersionInfo(const QString& text);

    static PVersionInfo getAppVerionInfo();

    bool operator>(const PVersionInfo& other) const;
    bool operator<(const PVersionInfo& other) const;
    bool operator==(const PVersionInfo& other) const;

    QString fullVersionString() const;
    QString baseVersionString() const;
    QString toLogString() const;

    qint32 major = 0;
    qint32 minor = 0;
    qint32 patch = 0;
    qint32 build = 0;
};

QDebug operator<<(QDebug stream, const PVersionInfo& version);
