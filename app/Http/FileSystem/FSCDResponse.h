#pragma once

#include <QDebug>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/FileSystem/FSCommonResponse.h"
#include "Http/FileSystem/FSDirResponse.h"
#include "Http/FileSystem/FSFileResponse.h"

namespace Lyn {

// Reply of a folder listing.
struct FSCDResponse : FSCommonResponse {
    QString cd_dir;  // the listed folder
    QVector<FSFileResponse> files;
    QVector<FSDirResponse> dirs;
    bool publicFlag = false;  // "public": the listed folder lies in the public space

    static void RegisterJSONConverter(JSONValueConverter<FSCDResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSCDResponse& record);

}  // namespace Lyn
