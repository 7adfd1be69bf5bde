#pragma once

#include <QString>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace Lyn {

struct FSDirResponse;
struct FSFileResponse;

// One entry of the cloud file space, a file or a folder, as the lists show and use it: paths and
// addresses of the stored file, display texts formatted once when the entry is built, the kind by
// suffix, the pushed conversion and upload states, the row's tick and the space.
class FileItem {
public:
    enum FILE_TYPE {
        OTHER = 0,
        FOLDER = 1,
        DOCUMENT = 2,
        PDF = 3,
        PPT = 4,
        VIDEO = 5,
        AUDIO = 6,
        PICTURE = 7,
        HTML = 8,
        WB_DATA = 9,
    };

    // The size text of a folder and the time text of an entry without a creation time.
    static const QString kPlaceholder;

    FileItem() = default;
    FileItem(const QString& name, const QString& path, const QString& sizeText, const QString& createTimeText,
             const QString& transUrl, const QString& transZipUrl, quint32 transStatus, quint32 uploadStatus,
             FILE_TYPE type, int transResultCode, bool isPublic);
    FileItem(const QString& name, FILE_TYPE type, const QString& createTimeText, const FSFileResponse& file);

    // New entries the caller owns; an empty entry for a record without a path.
    static FileItem* createFileItem(const FSFileResponse& file);
    static FileItem* createFileItem(const FSDirResponse& dir);

    static FILE_TYPE getFileTypeFor(const QString& path);
    static QString transFileSizeUnit(qint64 bytes, FILE_TYPE type);
    static QString getCtimeString(int seconds);

    static bool isCoursewareType(FILE_TYPE type);
    static bool isCoursewareType(CoursewareType type);
    static bool isWBDataType(FILE_TYPE type);
    static bool isWBDataType(CoursewareType type);
    static bool isTranscoded(FILE_TYPE type);
    static bool isTranscoded(CoursewareType type);

    // Every field but the tick and the space.
    void clone(const FileItem* other);

    int transResultCode() const { return m_transResultCode; }
    void setTransResultCode(int code) { m_transResultCode = code; }
    QString getFileStatusString() const;

    bool isFolder() const { return fileType == FOLDER; }
    bool isPublic() const { return publicFlag; }
    bool isCoursewareType() const { return isCoursewareType(fileType); }
    bool isWBDataType() const { return isWBDataType(fileType); }
    bool isCannotOpenBeforeTranscoded() const;
    bool isTransSucceeded() const { return transStatus == 2; }
    bool isUploadSucceeded() const { return uploadStatus == 2; }
    bool isValidCreateTime() const { return !createTimeText.isEmpty() && createTimeText != kPlaceholder; }

    QString filePath;  // also the key by which pushes and updates find the entry
    QString fileUrl;
    QString transUrl;
    QString transZipUrl;
    quint32 transStatus = 0;   // 1, 4 converting; 2 converted; 3 failed
    quint32 uploadStatus = 0;  // 1 still being handled; 2 done
    QString createTimeText;
    QString fileName;
    QString fileSizeText;
    FILE_TYPE fileType = OTHER;
    bool selected = false;
    bool publicFlag = false;

private:
    int m_transResultCode = 0;  // 1001 and more: the failed page + 1000
};

}  // namespace Lyn
