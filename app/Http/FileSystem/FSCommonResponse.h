#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The part every reply of the cloud file service shares; the move reply is this record alone.
struct FSCommonResponse {
    int code = -1;  // -1 stays when the reply held no usable "code"
    QString msg;

    static void RegisterJSONConverter(JSONValueConverter<FSCommonResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSCommonResponse& response);

}  // namespace Lyn
