#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/User/UserGroupItem.h"

namespace Lyn {

// The course-groups reply.
struct UserGroupInfoResponse {
    qint32 code = -1;  // -1 until read
    QString msg;       // left empty by the client
    QString detail;    // left empty by the client
    QVector<UserGroupItem> infos;

    static void RegisterJSONConverter(JSONValueConverter<UserGroupInfoResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UserGroupInfoResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::UserGroupInfoResponse>)
