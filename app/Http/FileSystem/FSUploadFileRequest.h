#pragma once

#include <QDebug>
#include <QString>

namespace Lyn {

// The upload pre-check's question: may this local file go into that folder, or is it there already?
struct FSUploadFileRequest {
    QString upload_dir;  // folder part of the net path (no trailing "/"; "/" for the root)
    QString filename;
    QString md5;         // of the local file's content, lower-case hexadecimal
    quint32 file_size = 0;
    bool isPublic = false;  // sent as "public" 0 or 1

    QString toLogString() const;
};

QDebug operator<<(QDebug debug, const FSUploadFileRequest& request);

}  // namespace Lyn
