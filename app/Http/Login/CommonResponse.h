#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The envelope of an account-service reply.
struct CommonResponse {
    qint32 code = -1;  // -1 until a reply sets it; 0 is success
    QString msg;

    static void RegisterJSONConverter(JSONValueConverter<CommonResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CommonResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::CommonResponse)
