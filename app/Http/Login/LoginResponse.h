#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A login reply (password, SMS code or re-login). Meanings as in PLoginManager::Info.
struct LoginResponse {
    qint32 code = -1;  // -1 until a reply sets it; 0 is success
    QString msg;
    quint32 uid = 0;
    QString phoneno;
    QString token;
    QString photo_url;
    QString nick_name;
    qint32 biz_role = 0;
    qint32 biz_type = 0;
    qint32 monitor = 0;

    static void RegisterJSONConverter(JSONValueConverter<LoginResponse>* converter);
    // Never shows the token.
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const LoginResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::LoginResponse)
