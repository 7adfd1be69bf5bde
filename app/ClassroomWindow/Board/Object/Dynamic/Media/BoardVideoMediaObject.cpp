/*
 * Keeps a video's cover in step between its room address, the cache file and the card. An address
 * given to setIcon() is checked, stored and shown from the cache, or downloaded first. A local
 * capture enters through setLocalIcon(), which announces and shows it at once;
 * updateLocalPicture() later stores its address and copies the capture into the cache.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaObject.h"

#include <QFile>
#include <QUrl>

#include "Base/ServerConfig.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardVideoMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardPictureLoader.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Download/DownloadHelper.h"

namespace Lyn {

BoardVideoMediaObject::BoardVideoMediaObject(BoardMultimediaLayer* layer)
    : BoardAVMediaObject(false, new BoardVideoMediaWidget(nullptr), layer) {
    setupDropShadow(0, 4, 14, QColor(0, 0, 0, 0x44));
}

BoardVideoMediaObject::~BoardVideoMediaObject() = default;

void BoardVideoMediaObject::setIcon(const QString& value) {
    if (!value.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        if (!value.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("video cover that is no address ignored") + QStringLiteral(":") +
                            QStringLiteral("value=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(value))));
        }
        return;
    }
    // A repeated address starts no second download. It also leaves the owner's capture on the card
    // when the address stored by updateLocalPicture() comes back.
    if (value == m_cloudIconPath) return;
    if (!ServerConfig::GetInstance().isFileHostUrl(value)) {
        RUV_LOG_WARNING(QStringLiteral("video cover address refused") + QStringLiteral(":") +
                        QStringLiteral("value=%1").arg(RuvDebugString(Ruv::SecretMasker::mask(value))));
        return;
    }
    // Stored only after the checks, so a refused address keeps the old cover, and before the cache
    // lookup, which derives its path from this member.
    m_cloudIconPath = value;
    const QString cache = getCacheIconPath();
    if (!cache.isEmpty() && QFile::exists(cache)) {
        setupSnapshotIcon(cache);
    } else {
        downloadIconFile();
    }
}

void BoardVideoMediaObject::setLocalIcon(const QString& file) {
    if (file.isEmpty() || file == m_tempIconPath) return;
    m_tempIconPath = file;
    emit snapshotted(file);
    setupSnapshotIcon(file);
}

QString BoardVideoMediaObject::getCacheIconPath() const {
    const QUrl url(m_cloudIconPath);
    if (!url.isValid() || m_cloudIconPath.isEmpty()) return QString();
    return BoardPictureLoader::cacheFilePathOf(url);
}

void BoardVideoMediaObject::downloadIconFile() {
    auto* helper = new DownloadHelper(this);
    connect(helper, &DownloadHelper::signal_downloadFileSucceed, this, [this, helper](QString file) {
        setupSnapshotIcon(file);
        helper->deleteLater();
    });
    connect(helper, &DownloadHelper::signal_downloadFileNetError, helper, [helper](QString, int, const QString&) {
        helper->deleteLater();
    });
    connect(helper, &DownloadHelper::signal_downloadFileProgress, helper,
            [helper](QString file, qint64 received, qint64 total) {
                // The announced total stops a large file early; the received count covers a total
                // that is absent or too small.
                if (received <= BoardPictureLoader::kMaxDownloadBytes && total <= BoardPictureLoader::kMaxDownloadBytes) {
                    return;
                }
                RUV_LOG_WARNING(QStringLiteral("video cover download over %1 bytes stopped")
                                    .arg(BoardPictureLoader::kMaxDownloadBytes));
                helper->cancel();
                // A partial file left at the cache path would pass the exists() test in setIcon()
                // as a finished cover.
                QFile::remove(file);
                helper->deleteLater();
            });
    helper->DownloadFile(m_cloudIconPath, getCacheIconPath());
}

bool BoardVideoMediaObject::generateIconCache() {
    if (m_tempIconPath.isEmpty() || !QFile::exists(m_tempIconPath)) return false;
    const QString cache = getCacheIconPath();
    if (cache.isEmpty()) return false;
    // QFile::copy() does not overwrite, so an older cache file has to go first.
    if (QFile::exists(cache)) QFile::remove(cache);
    return QFile::copy(m_tempIconPath, cache);
}

void BoardVideoMediaObject::setupSnapshotIcon(const QString& file) {
    if (auto* widget = qobject_cast<BoardVideoMediaWidget*>(m_widget)) widget->setIcon(file);
}

void BoardVideoMediaObject::updateLocalPicture(const QString& url) {
    // The address comes first because generateIconCache() builds its target path from it;
    // modified() follows only a successful copy.
    m_cloudIconPath = url;
    if (generateIconCache()) emit modified();
}

}  // namespace Lyn
