#pragma once

#include <QDebug>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/FileSystem/FSCommonResponse.h"
#include "Http/FileSystem/FSDirResponse.h"
#include "Http/FileSystem/FSFileResponse.h"

namespace Lyn {

// Reply of a search.
struct FSSearchResponse : FSCommonResponse {
    QString key;  // the search text answered
    QVector<FSFileResponse> files;
    QVector<FSDirResponse> dirs;

    static void RegisterJSONConverter(JSONValueConverter<FSSearchResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSSearchResponse& record);

}  // namespace Lyn
