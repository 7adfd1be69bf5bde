#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

namespace Lyn {

// A password-login request.
struct LoginData {
    QString account;   // the phone number
    QString password;  // 32 lower-case hex characters: the password's MD5, or a digest the service handed out
    QString version;   // the application's full version string
    qint32 terminal = 0;

    // account as given; password as given when isEncoded, else the lower-case hex MD5 of its Latin-1
    // bytes (a character outside Latin-1 becomes "?", as the service expects); version and terminal
    // of this client.
    static LoginData populate(const QString& account, const QString& password, bool isEncoded);
    // The lower-case hex MD5 of the Latin-1 bytes of password: the form passwords travel in.
    static QString passwordDigest(const QString& password);

    // Never shows the password.
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const LoginData& data);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::LoginData)
