#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The nick-name change reply.
struct UpdateNickResponse {
    qint32 code = -1;  // -1 until read
    QString msg;
    QString detail;  // the user-facing text of code

    static void RegisterJSONConverter(JSONValueConverter<UpdateNickResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UpdateNickResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::UpdateNickResponse>)
