#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/User/UserInfoItem.h"

namespace Lyn {

// The profiles reply.
struct UserInfoResponse {
    qint32 code = -1;  // -1 until read
    QString msg;       // left empty by the client
    QString detail;    // left empty by the client
    QVector<UserInfoItem> infos;

    static void RegisterJSONConverter(JSONValueConverter<UserInfoResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UserInfoResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::UserInfoResponse>)
