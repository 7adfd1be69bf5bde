#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// A course's main courseware file in the cloud file space. An empty net_path: none is attached.
struct MateInfo {
    QString net_path;
    QString origin_url;  // stored percent-encoded
    QString trans_url;   // stored percent-encoded
    qint32 trans_status = 0;
    QString trans_zip_url;  // stored as received
    QString trans_zip_md5;
    QString md5;

    static void RegisterJSONConverter(JSONValueConverter<MateInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const MateInfo& info);

}  // namespace Lyn
