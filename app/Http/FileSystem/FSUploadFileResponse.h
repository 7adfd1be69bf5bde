#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"
#include "Http/FileSystem/FSCommonResponse.h"

namespace Lyn {

// Reply of an upload pre-check: "code" 0 stored already, 35 refused, else a transfer is needed.
struct FSUploadFileResponse : FSCommonResponse {
    QString file_path;  // the net path the answer is about
    bool publicFlag = false;  // "public"

    static void RegisterJSONConverter(JSONValueConverter<FSUploadFileResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSUploadFileResponse& record);

}  // namespace Lyn
