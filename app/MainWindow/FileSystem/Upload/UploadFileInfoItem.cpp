#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

namespace Lyn {

UploadFileInfoItem::UploadFileInfoItem(const QString& localPath, const QString& netPath, qint64 size)
    : m_localPath(localPath), m_netPath(netPath), m_size(size) {}

void UploadFileInfoItem::setErrAndValid(UploadFileErr e) {
    m_err = e;
    m_valid = e == UPLOAD_NO_ERROR;
}

}  // namespace Lyn
