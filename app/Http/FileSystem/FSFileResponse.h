#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One file of the cloud space: an element of listings and search results, the "file" of a record fetch.
struct FSFileResponse {
    QString fileurl;  // download address as uploaded
    QString filepath;  // full net path: folder and name
    QString transurl;  // address of the converted form
    QString trans_zip_url;  // zip archive of the converted form
    quint32 trans_status = 0;  // 1, 4 converting; 2 converted; 3 failed
    quint32 create_time = 0;  // seconds since 1970-01-01 00:00 UTC
    quint32 file_size = 0;  // bytes
    quint32 upload_status = 0;  // 1 still being handled; 2 stored
    qint32 trans_result_code = 0;  // 1001 and more: failed page + 1000
    bool publicFlag = false;  // "public": the file lies in the public space

    static void RegisterJSONConverter(JSONValueConverter<FSFileResponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSFileResponse& record);

}  // namespace Lyn
