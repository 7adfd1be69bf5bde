#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"
#include "Http/FileSystem/FSCommonResponse.h"
#include "Http/FileSystem/FSFileResponse.h"

namespace Lyn {

// Reply of a record fetch.
struct FSGetFileResponse : FSCommonResponse {
    FSFileResponse file;

    static void RegisterJSONConverter(JSONValueConverter<FSGetFileResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSGetFileResponse& record);

}  // namespace Lyn
