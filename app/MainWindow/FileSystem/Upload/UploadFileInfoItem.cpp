/*
 * Holds the checks and the state of one queued upload. A new item and a restored one go through
 * the same checkFileError, where the first rule that fails sets the error, and errMsg turns that
 * error into text for the user. The valid flag is derived from the error in setErrAndValid.
 */
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "MainWindow/FileSystem/FileItem.h"

namespace Lyn {

UploadFileInfoItem::UploadFileInfoItem(const QString& localPath, const QString& netPath, qint64 size)
    : m_localPath(localPath), m_netPath(netPath), m_size(size) {}

// Null means only an empty path or a missing file; a file that fails a check still gets an item
// carrying its error. The name is appended as it is, so netFolder needs its closing slash:
// "/docs/" and "a.pdf" give "/docs/a.pdf".
UploadFileInfoItem* UploadFileInfoItem::createFileInfoItem(const QString& netFolder, const QString& localPath) {
    const QFileInfo info(localPath);
    if (localPath.isEmpty() || !info.exists()) return nullptr;
    auto* item = new UploadFileInfoItem(localPath, netFolder + info.fileName(), info.size());
    item->checkFileError(info);
    return item;
}

bool UploadFileInfoItem::isValidFileType(const QString& suffix) { return GetCoursewareTypeBySuffix(suffix) != CW_NONE; }

bool UploadFileInfoItem::isValidFileName(const QString& name) {
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (kForbidden.contains(c)) return false;
    }
    return true;
}

// The order decides which error is shown, and m_size must be set before the call. The slides limit
// comes before the general one, so a 120 MB presentation reports the 30 MB limit. Both limits are
// exclusive: a file of exactly 104857600 bytes is already too large.
void UploadFileInfoItem::checkFileError(const QFileInfo& info) {
    const QString name = info.fileName();
    if (name.size() > kMaxNameLength) {
        setErrAndValid(UPLOAD_NAME_TOO_LONG);
    } else if (!info.isReadable()) {
        setErrAndValid(UPLOAD_READ_ERROR);
    } else if (info.isDir()) {
        setErrAndValid(UPLOAD_IS_DIR);
    } else if (m_size == 0) {
        setErrAndValid(UPLOAD_EMPTY);
    } else if (m_size >= kMaxSlidesBytes && FileItem::getFileTypeFor(name) == FileItem::PPT) {
        setErrAndValid(UPLOAD_PPT_EXCEED_30M);
    } else if (m_size >= kMaxFileBytes) {
        setErrAndValid(UPLOAD_EXCEED_100M);
    } else if (!isValidFileType(info.suffix())) {
        setErrAndValid(UPLOAD_INVALID_TYPE);
    } else if (!isValidFileName(name)) {
        setErrAndValid(UPLOAD_INVALID_NAME);
    } else {
        setErrAndValid(UPLOAD_NO_ERROR);
    }
}

void UploadFileInfoItem::setRejected(int code) {
    // Other codes change nothing here, and an error found earlier is kept.
    if (code == kRefusedCode && m_err == UPLOAD_NO_ERROR) setErrAndValid(UPLOAD_NAME_REJECTED);
}

void UploadFileInfoItem::restore(const QString& localPath) {
    m_localPath = localPath;
    m_succeed = false;
    m_valid = true;
    const QFileInfo info(localPath);
    // Read anew because the file may have changed, and before the checks, which use m_size. A file
    // gone by now is not readable and fails there.
    m_size = info.size();
    m_ratio = 0;
    checkFileError(info);
}

QString UploadFileInfoItem::errMsg() const {
    switch (m_err) {
        case UPLOAD_READ_ERROR: return Locale::Text("IDS_READ_FILE_ERROR");
        case UPLOAD_IS_DIR: return Locale::Text("IDS_CAN_NOT_UPLOAD_DIR");
        case UPLOAD_EMPTY: return Locale::Text("IDS_FILE_CAN_NOT_EMPTY");
        case UPLOAD_EXCEED_100M: return Locale::Text("IDS_FILE_EXCEED_100M");
        case UPLOAD_PPT_EXCEED_30M: return Locale::Text("IDS_PPT_EXCEED_30M");
        case UPLOAD_NAME_REJECTED: return Locale::Text("IDS_UPLOAD_FILE_NAME_INVALID");
        case UPLOAD_NAME_TOO_LONG: return Locale::Text("IDS_FILENAME_TOO_LONG");
        case UPLOAD_INVALID_NAME: return Locale::Text("IDS_UPLOAD_INVALID_FILE_NAME");
        case UPLOAD_INVALID_TYPE: return Locale::Text("IDS_UPLOAD_FILE_INVALID_TYPE");
        case UPLOAD_NET_ERROR: return Locale::Text("IDS_NET_ERROR_PLEASE_RETRY");
        case UPLOAD_FAILED: return Locale::Text("IDS_SERVER_UPLOAD_FAILED");
        // There is no default case, so a compiler can warn when a new error lacks its text.
        case UPLOAD_NO_ERROR: break;
    }
    return QString();
}

QString UploadFileInfoItem::getRatio() const { return QString::number(m_ratio) + QLatin1Char('%'); }

void UploadFileInfoItem::setErrAndValid(UploadFileErr e) {
    m_err = e;
    m_valid = e == UPLOAD_NO_ERROR;
}

}  // namespace Lyn
