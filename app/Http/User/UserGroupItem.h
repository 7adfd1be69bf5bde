#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One user's course group in a groups reply.
struct UserGroupItem {
    quint32 uid = 0;  // user ids are unsigned 32-bit everywhere
    qint32 group_id = 0;
    QString group_name;

    static void RegisterJSONConverter(JSONValueConverter<UserGroupItem>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UserGroupItem& item);

}  // namespace Lyn
