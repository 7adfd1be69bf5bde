// File input of the canvas: dropped files and pasted pictures go through the class's upload panel and
// come back as courseware or as the cloud address of a placeholder picture; cloud files picked in the
// courseware panel open as courseware or, for board files, load into the board.
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "Base/Locale.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureImage.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"
#include "ClassroomWindow/OEScreenshot.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Download/DownloadHelper.h"
#include "Http/FileSystem/FSFileResponse.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"
#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {
constexpr int kToastMs = 3000;
constexpr int kScreenShotEvent = 10022;
constexpr int kMinScreenShotSide = 15;
QString screenShotFolder() { return QLatin1Char('/') + Locale::Text("IDS_SCREEN_SHOT") + QLatin1Char('/'); }

// A pasted picture's own name in the cache: its upload is matched back to it by name.
QString pastedPictureName(const QString& suffix) {
    return QStringLiteral("%1-").arg(Locale::Text("IDS_PICTURE")) +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz")) + QLatin1Char('.') + suffix;
}

// The local files a drag or drop carries, in order; URLs that are not local files are left out.
QStringList localFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime) return paths;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile().trimmed();
        if (!path.isEmpty()) paths.append(path);
    }
    return paths;
}
}  // namespace

void CanvasView::connectFileInput() {
    // The canvas keeps a notifier of its own: the upload panel waits on the service's "stored" pushes.
    auto* notifier = new FileSystemNotifier(this);
    connect(notifier, &FileSystemNotifier::fileStatusUpdated, m_uploadWidget, &ClassRoomUploadWidget::slotFileStatusUpdated);
}

void CanvasView::slotFileStatusUpdated(const QVariant& status) {
    if (!status.canConvert<FileStatusInfo>()) {
        RUV_LOG_WARNING(QStringLiteral("file status of unknown form ignored"));
        return;
    }
    m_uploadWidget->slotFileStatusUpdated(status.value<FileStatusInfo>());
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    const int count = mime ? mime->urls().size() : 0;
    if (mime && mime->hasFormat(QStringLiteral("text/uri-list")) && count >= 1 && count <= kMaxDroppedFiles &&
        m_operable) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void CanvasView::dropEvent(QDropEvent* event) {
    // Drags from inside the program (a tab, a board item) are not uploads.
    if (event->source() || m_answerSheetView) return;
    const QMimeData* mime = event->mimeData();
    if (!mime || mime->urls().isEmpty()) return;
    if (mime->urls().size() > kMaxDroppedFiles) {
        showToast(Locale::Text("IDS_OPEN_TOO_MUCH_FILES"));
        return;
    }
    const QStringList paths = localFiles(mime);
    if (paths.isEmpty()) return;
    QWidget* top = window();
    top->show();
    top->activateWindow();
    top->raise();
    m_uploadWidget->hide();
    m_uploadWidget->show();
    m_uploadWidget->addFiles(QStringLiteral("/"), paths, false);
    event->acceptProposedAction();
}

void CanvasView::keyPressEvent(QKeyEvent* event) {
    // Every other key stops here: the class window must not act on keys meant for the courseware.
    if (event->key() != Qt::Key_V || event->modifiers() != Qt::ControlModifier || !m_operable) {
        QFrame::keyPressEvent(event);
        return;
    }
    const QMimeData* mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (mime && mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // Only a local file is read: a copied web address is not fetched.
        if (urls.size() == 1 && urls.first().isLocalFile()) pastePictureFile(urls.first().toLocalFile());
        return;
    }
    if (!mime || !mime->hasImage()) return;
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    RUV_LOG_INFO(QStringLiteral("TEST_IMAGE null=%1 size=%2x%3").arg(image.isNull()).arg(image.width()).arg(image.height()));
    if (!image.isNull()) savePastedPicture(image);
}

void CanvasView::pastePictureFile(const QString& file) {
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        RUV_LOG_INFO(QStringLiteral("pasted file is no picture: %1").arg(file));
        return;
    }
    // Only its header is read to learn whether, and at what size, the board decodes it: decoded whole here,
    // a large photo would take hundreds of megabytes on this thread before the board refused it.
    const QSize base = reader.size();
    const QSize read = BoardPictureImage::decodeSize(reader);
    if (read.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("pasted picture too large or unreadable, not inserted: size=%1x%2 file=%3")
                            .arg(base.width())
                            .arg(base.height())
                            .arg(file));
        showToast(Locale::Text("IDS_PICTURE_NOT_INSERTED"));
        return;
    }
    // The file goes on as it is (the board reads it at its own size, every member gets the original); only
    // one larger than members download is read at the board's size and saved again.
    if (QFileInfo(file).size() > BoardPictureLoader::kMaxDownloadBytes) {
        if (read != base) reader.setScaledSize(read);
        const QImage image = reader.read();
        if (image.isNull()) {
            RUV_LOG_WARNING(QStringLiteral("pasted picture not decoded: %1").arg(reader.errorString()));
            return;
        }
        savePastedPicture(image);
        return;
    }
    const QString path =
        PPathManager::getInstance()->joinUserCachePath(pastedPictureName(QString::fromLatin1(reader.format())));
    if (!QFile::copy(file, path)) {
        RUV_LOG_WARNING(QStringLiteral("pasted picture not copied: %1 to %2").arg(file, path));
        return;
    }
    doUploadImage(path);
}

void CanvasView::savePastedPicture(const QImage& image) {
    const QString path = PPathManager::getInstance()->joinUserCachePath(pastedPictureName(QStringLiteral("png")));
    const bool ok = image.save(path, nullptr, -1);
    RUV_LOG_INFO(QStringLiteral("TEST_IMAGE ok=%1 file_path=%2").arg(ok).arg(path));
    if (ok) doUploadImage(path);
}

void CanvasView::doUploadImage(const QString& path) {
    int id = -1;
    int tabId = -1;
    // The answer sheet's board takes the picture first once the answer sheet lands.
    if (m_toolbarView) m_toolbarView->clickBoardButton(MainToolbarView::ToolSelectButton);
    if (m_tabbarView) {
        tabId = m_tabbarView->getCurrentTab();
        CoursewareBaseWidget* view = m_cwWidgetMap.value(static_cast<quint16>(tabId));
        id = view ? view->AddLocalPicture(path) : -1;
    }
    // The board took no picture (too large or unreadable): the user is told, and nothing is uploaded for it.
    if (id == BoardScene::kPictureRefused) {
        showToast(Locale::Text("IDS_PICTURE_NOT_INSERTED"));
        return;
    }
    m_insertPicInfos.insert(QFileInfo(path).fileName(), InsertPicInfo{id, tabId});
    m_uploadWidget->addFilesForScreenShot(screenShotFolder(), {path});
    RUV_LOG_INFO(QStringLiteral("id=%1 tabId=%2 file_path=%3").arg(id).arg(tabId).arg(path));
}

void CanvasView::onBoardPictureRefused() { showToast(Locale::Text("IDS_PICTURE_NOT_INSERTED")); }

void CanvasView::StartScreenShot(bool keep_window) {
    if (m_fullScreenMode == 1) {
        ToastWidget::Display(this, Locale::Text("IDS_FULL_SCREEN_MODE_SCREEN_SHOT_TIP"), kToastMs);
        return;
    }
    postStatistic(kScreenShotEvent, keep_window ? QStringLiteral("1") : QStringLiteral("0"));
    if (!keep_window) window()->hide();
    QTimer::singleShot(kScreenShotDelayMs, this, [this] {
        auto* tool = new OEScreenshot(nullptr);
        connect(tool, &OEScreenshot::gotScreenshot, this, &CanvasView::onScreenShotTaken);
        connect(tool, &OEScreenshot::signalClose, this, [this] { window()->show(); });
        tool->show();
    });
}

void CanvasView::onScreenShotTaken(const QPixmap& picture) {
    // Back to points with the real ratio: a 1.5 screen rounded to 2 would shrink the picture.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    const int w = qRound(picture.width() / ratio);
    const int h = qRound(picture.height() / ratio);
    if (w < kMinScreenShotSide || h < kMinScreenShotSide) {
        ToastWidget::Display(this, Locale::Text("IDS_SCREEN_SHOT_TOO_SMALL"), kToastMs);
        return;
    }
    QPixmap scaled = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1);
    const QString name = Locale::Text("IDS_SCREEN_SHOT") +
                         QDateTime::currentDateTime().toString(QStringLiteral("-yyyy-MM-dd-HH-mm-ss")) +
                         QStringLiteral(".png");
    const QString path = PPathManager::getInstance()->joinUserCachePath(name);
    if (!scaled.save(path, "PNG")) {
        RUV_LOG_WARNING(QStringLiteral("screen shot not saved: %1").arg(path));
        return;
    }
    doUploadImage(path);
}

void CanvasView::uploadSnapshot(int id, int tabId, const QString& path) {
    m_insertPicInfos.insert(QFileInfo(path).fileName(), InsertPicInfo{id, tabId});
    if (m_uploadWidget) m_uploadWidget->addFilesForScreenShot(screenShotFolder(), {path});
}

CoursewareInfo CanvasView::createCoursewareInfo(const QString& fileName, const FSFileResponse& resp) const {
    CoursewareInfo info;
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.flags = 0;
    info.uid = PLoginManager::getInstance()->getInfo().uid;
    info.type = GetCWTypeByFileName(fileName.toLower());
    info.net_path = resp.filepath;
    info.file_name = fileName;
    info.original_file_url = resp.fileurl;
    info.converted_file_url = resp.transurl;
    info.zip_file_url = resp.trans_zip_url;
    info.is_public = resp.publicFlag;
    return info;
}

CoursewareInfo CanvasView::createCoursewareInfo(const FileItem* item) const {
    CoursewareInfo info;
    info.type = GetCWTypeByFileName(item->fileName.toLower());
    info.operable = m_operable;
    info.pen_operable = m_penOperable;
    info.flags = 0;
    info.uid = PLoginManager::getInstance()->getInfo().uid;
    info.net_path = item->filePath;
    info.file_name = item->fileName;
    info.original_file_url = item->fileUrl;
    info.converted_file_url = item->transUrl;
    info.zip_file_url = item->transZipUrl;
    info.is_public = item->isPublic();
    return info;
}

void CanvasView::OnUploadSuccess(const FSFileResponse& resp) {
    RUV_LOG_INFO(QStringLiteral("fileResp.filepath=%1").arg(resp.filepath));
    const QString name = QFileInfo(resp.filepath).fileName();
    const auto pending = m_insertPicInfos.constFind(name);
    if (pending != m_insertPicInfos.constEnd()) {
        const InsertPicInfo pic = pending.value();
        m_insertPicInfos.erase(pending);
        if (CoursewareBaseWidget* view = m_cwWidgetMap.value(static_cast<quint16>(pic.tabId))) {
            view->UpdateLocalPicture(pic.id, resp.fileurl);
            RUV_LOG_INFO(QStringLiteral("UpdateLocalPicture succeed id=%1 fileResp.fileurl=%2").arg(pic.id).arg(resp.fileurl));
        } else {
            RUV_LOG_WARNING(QStringLiteral("UpdateLocalPicture failed, can't find the target cw"));
        }
        return;
    }
    const QString suffix = QFileInfo(name).suffix().toLower();
    const CoursewareType type = suffix.isEmpty() ? CW_NONE : GetCoursewareTypeBySuffix(suffix);
    if (!FileItem::isCoursewareType(type)) {
        showToast(Locale::Text("IDS_UNSUPPORTED_FILE_TYPE"));
        return;
    }
    if ((type == CW_AUDIO || type == CW_VIDEO) && resp.transurl.isEmpty() && resp.trans_status != 0) {
        showToast(Locale::Text("IDS_CONVERTING_OPEN_TIP"));
        return;
    }
    HandleCWOpen(createCoursewareInfo(name, resp));
}

void CanvasView::OnOpenFileSysFile(const FileItem* item) {
    if (!item) return;
    if (item->isWBDataType() && !item->fileUrl.isEmpty()) {
        const QByteArray digest =
            QCryptographicHash::hash(item->fileUrl.toLatin1() + item->fileSizeText.toLatin1(), QCryptographicHash::Md5);
        const QString key = QString::fromLatin1(digest.toHex());
        const QString path = PPathManager::getInstance()->joinUserCachePath(QStringLiteral("bs"), key + QStringLiteral(".bs"));
        RUV_LOG_INFO(QStringLiteral("url=%1 md5=%2 filePath=%3").arg(item->fileUrl, key, path));
        if (QFile::exists(path)) {
            doLoadDataFromFile(path);
            return;
        }
        if (!m_downloadHelper) {
            m_downloadHelper = new DownloadHelper(this);
            connect(m_downloadHelper, &DownloadHelper::signal_downloadFileSucceed, this, &CanvasView::onDownloadFileSucceed);
        }
        m_currentDownloadWBDataPath = path;
        m_downloadHelper->DownloadFile(item->fileUrl, path);
        return;
    }
    if (HandleCWOpen(createCoursewareInfo(item))) {
        if (auto* panel = qobject_cast<CoursewareSourceWidget*>(m_coursewareSourceWidget.data())) panel->close();
    }
}

void CanvasView::onDownloadFileSucceed(const QString& file_path) {
    if (file_path != m_currentDownloadWBDataPath) {
        RUV_LOG_INFO(QStringLiteral("file is different m_currentDownloadWBDataPath=%1 file_path=%2")
                         .arg(m_currentDownloadWBDataPath, file_path));
        return;
    }
    doLoadDataFromFile(file_path);
}

}  // namespace Lyn
