#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

namespace Lyn {

// A file's conversion or upload state as the file service pushes it (push message 119).
struct FileStatusInfo {
    QString filepath;  // folder path and file name
    qint32 trans_status = 0;  // 1 running, 2 finished, 3 failed (4 failed for courseware listeners)
    qint32 upload_status = 0;
    qint32 trans_result_code = 0;  // above 1000: a failed slide number + 1000
    QString trans_url;
    QString trans_result_msg;
    QString trans_zip_url;

    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FileStatusInfo& info);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::FileStatusInfo)
