/*
 * Turns file and folder records into list entries and answers questions about their kind and
 * state. The createFileItem functions take the name from the path, and the display texts are
 * formatted at that point, so a later change of size or time needs a new text. The kind comes from
 * the suffix alone and decides which entries count as courseware or need conversion. The numeric
 * upload and conversion states then select the status text and whether media can be opened.
 */
#include "MainWindow/FileSystem/FileItem.h"

#include <QFileInfo>

#include "Base/Locale.h"
#include "Common/TimeCalibrator.h"
#include "Common/core/PFileType.h"
#include "Http/FileSystem/FSDirResponse.h"
#include "Http/FileSystem/FSFileResponse.h"

namespace Lyn {

const QString FileItem::kPlaceholder = QStringLiteral("-");

namespace {

// The last path component; a trailing "/" is ignored (the root "/" has an empty name).
QString lastComponent(QString path) {
    // "/a/b/" becomes "/a/b" and gives "b". Without any slash lastIndexOf returns -1, so mid(0)
    // gives the whole text.
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Takes texts that are already formatted; fileUrl stays empty.
FileItem::FileItem(const QString& name, const QString& path, const QString& sizeText, const QString& createTimeText,
                   const QString& transUrl, const QString& transZipUrl, quint32 transStatus, quint32 uploadStatus,
                   FILE_TYPE type, int transResultCode, bool isPublic)
    : filePath(path),
      transUrl(transUrl),
      transZipUrl(transZipUrl),
      transStatus(transStatus),
      uploadStatus(uploadStatus),
      createTimeText(createTimeText),
      fileName(name),
      fileSizeText(sizeText),
      fileType(type),
      publicFlag(isPublic),
      m_transResultCode(transResultCode) {}

FileItem::FileItem(const QString& name, FILE_TYPE type, const QString& createTimeText, const FSFileResponse& file)
    : filePath(file.filepath),
      fileUrl(file.fileurl),
      transUrl(file.transurl),
      transZipUrl(file.trans_zip_url),
      transStatus(file.trans_status),
      uploadStatus(file.upload_status),
      createTimeText(createTimeText),
      fileName(name),
      fileSizeText(transFileSizeUnit(qint64(file.file_size), type)),
      fileType(type),
      publicFlag(file.publicFlag),
      m_transResultCode(file.trans_result_code) {}

FileItem* FileItem::createFileItem(const FSFileResponse& file) {
    if (file.filepath.isEmpty()) return new FileItem;
    // The record's unsigned time: 2^31 and more reads negative, which has no time to show.
    return new FileItem(lastComponent(file.filepath), getFileTypeFor(file.filepath),
                        getCtimeString(static_cast<int>(file.create_time)), file);
}

FileItem* FileItem::createFileItem(const FSDirResponse& dir) {
    auto* item = new FileItem;
    if (dir.dir.isEmpty()) return item;
    item->filePath = dir.dir;
    item->fileName = lastComponent(dir.dir);
    item->fileSizeText = kPlaceholder;
    item->createTimeText = getCtimeString(dir.create_time);
    item->fileType = FOLDER;
    // 2 means done, so isUploadSucceeded() holds for a folder; transStatus keeps its 0.
    item->uploadStatus = 2;
    item->publicFlag = dir.publicFlag;
    return item;
}

FileItem::FILE_TYPE FileItem::getFileTypeFor(const QString& path) {
    // Only the part after the last slash is searched for a dot, so "/v1.2/readme" is OTHER instead
    // of taking a suffix from the folder name. "a.tar.gz" is judged by "gz".
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return OTHER;
    switch (PFileType::kindOfSuffix(name.mid(dot + 1))) {
        case PFileType::Document: return DOCUMENT;
        case PFileType::Pdf: return PDF;
        case PFileType::Presentation: return PPT;
        case PFileType::Picture: return PICTURE;
        case PFileType::Video: return VIDEO;
        case PFileType::Audio: return AUDIO;
        case PFileType::Html: return HTML;
        case PFileType::Board: return WB_DATA;
        case PFileType::None: break;
    }
    return OTHER;
}

QString FileItem::transFileSizeUnit(qint64 bytes, FILE_TYPE type) {
    static const char* const kUnits[] = {"KB", "MB", "GB"};
    if (bytes == 0) return type == FOLDER ? kPlaceholder : QStringLiteral("0KB");
    // The fraction is kept (3000 bytes are 2.9KB, not 2.0KB); anything under one kibibyte shows as the
    // smallest size, so a file that has bytes never reads as empty.
    double shown = bytes < 1024 ? 1.0 : double(bytes) / 1024.0;
    // Index into kUnits, raised once for each division that is kept. 3 MiB starts as 3072.0 KB;
    // 3072 / 1024 = 3.0 is above 1 and is kept, the next quotient is not, giving "3.0MB".
    int unit = 0;
    // Exactly 1024 of a unit stays in that unit (1 MiB is 1024.0KB).
    for (double v = shown / 1024.0; v > 1.0; v /= 1024.0) {
        shown = v;
        ++unit;
    }
    // Above 1024 GB the index reaches 3, past the end of the table, so the text is empty. Exactly
    // 1 TiB still shows as "1024.0GB".
    if (unit > 2) return QString();
    return QString::asprintf("%.1f", shown) + QLatin1String(kUnits[unit]);
}

QString FileItem::getCtimeString(int seconds) {
    if (seconds <= 0) return kPlaceholder;
    return TimeCalibrator::fromTime_t(uint(seconds)).toString(QStringLiteral("yyyy/MM/dd hh:mm"));
}

bool FileItem::isCoursewareType(FILE_TYPE type) {
    switch (type) {
        case DOCUMENT:
        case PDF:
        case PPT:
        case VIDEO:
        case AUDIO:
        case PICTURE:
        case WB_DATA: return true;
        default: return false;
    }
}

// A range test that depends on the order of the enum: any value placed between CW_BOARD and
// CW_PICTURE counts as courseware unless it is excluded here, as CW_H5 is.
bool FileItem::isCoursewareType(CoursewareType type) { return type >= CW_BOARD && type <= CW_PICTURE && type != CW_H5; }

bool FileItem::isWBDataType(FILE_TYPE type) { return type == WB_DATA; }

bool FileItem::isWBDataType(CoursewareType type) { return type == CW_BOARD; }

// Tells whether the kind goes through conversion, not whether this is finished; isTransSucceeded()
// answers that. PDF, pictures and boards are courseware but give false here.
bool FileItem::isTranscoded(FILE_TYPE type) {
    return type == DOCUMENT || type == PPT || type == VIDEO || type == AUDIO;
}

bool FileItem::isTranscoded(CoursewareType type) {
    return type == CW_DOCUMENT || type == CW_SLIDES || type == CW_AUDIO || type == CW_VIDEO;
}

void FileItem::clone(const FileItem* other) {
    if (!other || other == this) return;
    // The whole object is assigned and these two values are put back, so a field added later is
    // copied without a change here.
    const bool keepSelected = selected;
    const bool keepPublic = publicFlag;
    *this = *other;
    selected = keepSelected;
    publicFlag = keepPublic;
}

QString FileItem::getFileStatusString() const {
    // The upload state comes first: with uploadStatus 1 and transStatus 3 the text is the handling
    // one, not the failure. An empty string means there is nothing to report.
    if (uploadStatus == 1) return Locale::Text("IDS_FILE_HANDLING");
    if (transStatus == 1 || transStatus == 4) return Locale::Text("IDS_FILE_CONVERTING");
    if (transStatus == 3) return Locale::Text("IDS_CONVERT_FAILED");
    return QString();
}

bool FileItem::isCannotOpenBeforeTranscoded() const {
    // Applies to media only; a document with transStatus 1 gives false.
    return (fileType == VIDEO || fileType == AUDIO) && (transStatus == 1 || transStatus == 3);
}

}  // namespace Lyn
