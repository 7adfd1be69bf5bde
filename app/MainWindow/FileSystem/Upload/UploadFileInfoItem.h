#pragma once

#include <QFileInfo>
#include <QString>

namespace Lyn {

// What is wrong with a queue entry.
enum UploadFileErr : qint32 {
    UPLOAD_NO_ERROR = 0,
    UPLOAD_READ_ERROR = 1,
    UPLOAD_IS_DIR = 2,
    UPLOAD_EMPTY = 3,
    UPLOAD_EXCEED_100M = 4,
    UPLOAD_PPT_EXCEED_30M = 5,
    UPLOAD_NAME_REJECTED = 6,
    UPLOAD_NAME_TOO_LONG = 7,
    UPLOAD_INVALID_NAME = 8,
    UPLOAD_INVALID_TYPE = 9,
    UPLOAD_NET_ERROR = 10,
    // The file service did not agree to the upload, or the upload library refused or gave up on it.
    UPLOAD_FAILED = 11,
};

// One local file on its way into the cloud file space.
class UploadFileInfoItem {
public:
    // Limits of the checks.
    static constexpr int kMaxNameLength = 100;  // UTF-16 code units
    static constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;
    static constexpr qint64 kMaxSlidesBytes = 30LL * 1024 * 1024;
    // The pre-check's answer for a name the service refuses.
    static constexpr int kRefusedCode = 35;

    UploadFileInfoItem(const QString& localPath, const QString& netPath, qint64 size);

    // A new entry the caller owns, checked; null when the local file does not exist.
    static UploadFileInfoItem* createFileInfoItem(const QString& netFolder, const QString& localPath);
    static bool isValidFileType(const QString& suffix);
    static bool isValidFileName(const QString& name);

    void checkFileError(const QFileInfo& info);
    void setRejected(int code);
    // Ready for a new attempt from that local file; net path, MD5 and space stay.
    void restore(const QString& localPath);
    QString errMsg() const;
    QString getRatio() const;
    void setRatio(int ratio) { m_ratio = ratio; }
    void setSucceed(bool succeed) { m_succeed = succeed; }

    QString localPath() const { return m_localPath; }
    QString netPath() const { return m_netPath; }
    QString md5() const { return m_md5; }
    void setMd5(const QString& md5) { m_md5 = md5; }
    qint64 size() const { return m_size; }
    bool isSucceed() const { return m_succeed; }
    bool isValid() const { return m_valid; }
    UploadFileErr err() const { return m_err; }
    bool isPublic() const { return m_isPublic; }
    void setPublic(bool isPublic) { m_isPublic = isPublic; }
    int ratio() const { return m_ratio; }

    void setErrAndValid(UploadFileErr e);

private:
    QString m_localPath;
    QString m_netPath;  // the cloud folder followed by the file name
    QString m_md5;      // empty until the pre-check computed it
    qint64 m_size = 0;
    int m_ratio = 0;
    bool m_succeed = false;
    bool m_valid = true;
    UploadFileErr m_err = UPLOAD_NO_ERROR;
    bool m_isPublic = false;
};

}  // namespace Lyn
