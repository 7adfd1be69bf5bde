#pragma once

#include <QDebug>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The avatar-upload reply.
struct UploadAvatarResponse {
    qint32 code = -1;  // -1 until read
    QString msg;
    QString detail;  // the user-facing text of code
    QString url;     // where the service keeps the avatar

    static void RegisterJSONConverter(JSONValueConverter<UploadAvatarResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const UploadAvatarResponse& response);

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::UploadAvatarResponse>)
