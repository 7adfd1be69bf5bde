#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One user's profile in a profiles reply.
struct UserInfoItem {
    quint32 uid = 0;  // user ids are unsigned 32-bit everywhere
    QString photo_url;
    QString nick_name;

    static void RegisterJSONConverter(JSONValueConverter<UserInfoItem>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UserInfoItem& item);

}  // namespace Lyn
