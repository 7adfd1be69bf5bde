/*
 * Follows files through the shared upload queue until the service returns their stored record,
 * then emits it as dragFileUploadDone. A path starts in m_pendingPaths, moves to m_awaiting when
 * the queue reports it finished, and leaves when its record arrives, the waiting runs out or its
 * task is removed. Each tick of m_timer asks for the records that are due, at growing intervals,
 * while slotFileStatusUpdated asks at once after a push. The window closes and the timer stops
 * once both containers are empty.
 */
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FSGetFileResponse.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "Http/Global/HttpErrorCode.h"
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"

namespace Lyn {

namespace {

constexpr int kErrorToastMs = 3000;
constexpr int kHandlingToastMs = 1500;

}  // namespace

ClassRoomUploadWidget::ClassRoomUploadWidget(QWidget* parent) : FileSystemUploadWidget(parent) {
    m_client = new FileSystemHttpHelper(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    m_timer->setSingleShot(false);
    FileSystemUploadTableModel* queue = FileSystemUploadTableModel::getModelInstance();
    connect(m_client, &FileSystemHttpHelper::fetchFileReply, this, &ClassRoomUploadWidget::slotDropFileInfo);
    connect(queue, &FileSystemUploadTableModel::oneTaskFinished, this, &ClassRoomUploadWidget::slotOneFinished);
    // The base class's slot is taken off the signal so that the end of the queue runs this class's
    // slot alone. An uploaded file may still be waiting for its record at that point.
    disconnect(queue, &FileSystemUploadTableModel::allTaskFinished, this, &FileSystemUploadWidget::slotAllTaskFinished);
    connect(queue, &FileSystemUploadTableModel::allTaskFinished, this, &ClassRoomUploadWidget::slotAllTaskFinished);
    connect(queue, &FileSystemUploadTableModel::oneTaskRemoved, this, &ClassRoomUploadWidget::slotTaskRemoved);
    connect(m_timer, &QTimer::timeout, this, &ClassRoomUploadWidget::slotTimeout);
}

ClassRoomUploadWidget::~ClassRoomUploadWidget() { m_timer->stop(); }

// Zero or less becomes 1 ms, since a QTimer with interval 0 fires on every pass of the event loop.
void ClassRoomUploadWidget::setTickInterval(int ms) { m_timer->setInterval(std::max(ms, 1)); }

bool ClassRoomUploadWidget::isTicking() const { return m_timer->isActive(); }

void ClassRoomUploadWidget::addFile(const QString& netFolder, const QString& localPath, bool isPublic) {
    // The file is queued first because the lookup below asks the queue what became of it. The key
    // is folder plus file name without a separator, so netFolder must end in "/"; it has to equal
    // the item's netPath for slotOneFinished to find it.
    FileSystemUploadWidget::addFile(netFolder, localPath, isPublic);
    const QString netPath = netFolder + QFileInfo(localPath).fileName();
    // A file the queue refused outright (missing, empty, too big...) will never be reported finished.
    const UploadFileInfoItem* item =
        FileSystemUploadTableModel::getModelInstance()->findItemByNetPath(netPath, isPublic);
    if (!item || !item->isValid()) {
        RUV_LOG_WARNING(QStringLiteral("upload not taken, not followed") + QStringLiteral(":") +
                        QStringLiteral("netPath=%1").arg(netPath));
        return;
    }
    m_pendingPaths.insert(netPath);
}

void ClassRoomUploadWidget::addFilesForScreenShot(const QString& netFolder, const QStringList& localPaths) {
    for (const QString& path : localPaths) addFile(netFolder, path, false);
}

// Both sets count: an empty m_pendingPaths says that the uploads are over, but records may still
// be outstanding in m_awaiting.
bool ClassRoomUploadWidget::isNeedClose() const { return m_pendingPaths.isEmpty() && m_awaiting.isEmpty(); }

void ClassRoomUploadWidget::closeAndPauseTimer() {
    m_timer->stop();
    close();
}

void ClassRoomUploadWidget::closeIfIdle() {
    if (isNeedClose()) closeAndPauseTimer();
}

void ClassRoomUploadWidget::slotOneFinished(const UploadFileInfoItem* item) {
    // The queue is shared, so it also reports files added elsewhere. Removing the path succeeds
    // only for one followed here, which filters the others out.
    if (item && m_pendingPaths.remove(item->netPath())) {
        FetchRecord record;
        // The flag is kept with the record because later requests need it and have no item to ask.
        record.isPublic = item->isPublic();
        m_awaiting.insert(item->netPath(), record);
    }
    // Starting a running timer would restart its interval, and a quick series of finished files
    // could keep pushing the next tick away.
    if (!m_timer->isActive()) m_timer->start();
}

void ClassRoomUploadWidget::slotAllTaskFinished() { closeIfIdle(); }

void ClassRoomUploadWidget::slotTaskRemoved(QString netPath) {
    // The path can be in either stage when its task is removed, so both are cleared; removing an
    // absent key does nothing.
    m_pendingPaths.remove(netPath);
    m_awaiting.remove(netPath);
}

void ClassRoomUploadWidget::slotTimeout() {
    if (isNeedClose()) {
        closeAndPauseTimer();
        return;
    }
    for (auto it = m_awaiting.begin(); it != m_awaiting.end();) {
        FetchRecord& record = it.value();
        // Counts every tick, including those spent waiting, so the limit is one of time and not of
        // requests.
        ++record.elapsedTicks;
        const bool bDone = record.elapsedTicks > kGiveUpTicks;
        if (bDone) {
            RUV_LOG_INFO(QStringLiteral("fetchTimes=%1").arg(record.fetchTimes) + QStringLiteral(",") +
                         QStringLiteral("bDone=%1").arg(bDone) + QStringLiteral(",") +
                         QStringLiteral("iter.key()=%1").arg(it.key()));
            // The user would otherwise wait for a file that never appears.
            ToastWidget::Display(parentWidget() ? parentWidget() : this,
                                 Locale::Text("IDS_UPLOAD_NOT_READY").arg(QFileInfo(it.key()).fileName()),
                                 kErrorToastMs);
            // erase returns the next entry, so the loop must continue without advancing the
            // iterator again.
            it = m_awaiting.erase(it);
            continue;
        }
        if (record.waitTicks > 0) {
            --record.waitTicks;
            ++it;
            continue;
        }
        RUV_LOG_INFO(QStringLiteral("fetchTimes=%1").arg(record.fetchTimes) + QStringLiteral(",") +
                     QStringLiteral("bDone=%1").arg(bDone) + QStringLiteral(",") +
                     QStringLiteral("iter.key()=%1").arg(it.key()));
        ++record.fetchTimes;
        // The asking tick is itself part of the gap, hence the minus one. With delayTicks at 2,
        // waitTicks becomes 1: the next tick counts it down and the one after asks again. The gap
        // then doubles to 4, or to kMaxDelayTicks if that is lower.
        record.waitTicks = record.delayTicks - 1;
        record.delayTicks = std::min(record.delayTicks * 2, kMaxDelayTicks);
        // The reply has to come after this loop, because finish removes entries from the container
        // being walked.
        m_client->fetchFile(it.key(), record.isPublic);
        ++it;
    }
    // Giving up on the last entry may have emptied the list during this tick.
    closeIfIdle();
}

void ClassRoomUploadWidget::finish(const FSFileResponse& record) {
    hide();
    // A tick and a push can both have asked for the same file. The first stored reply removes the
    // entry, and a second one stops here, so dragFileUploadDone is emitted once.
    if (m_awaiting.remove(record.filepath) == 0) return;
    emit dragFileUploadDone(record);
    closeIfIdle();
}

void ClassRoomUploadWidget::slotDropFileInfo(QSharedPointer<FSGetFileResponse> resp) {
    if (!resp) return;
    // An error leaves the path in m_awaiting, so the timer asks again until the waiting runs out.
    // The same holds for a record that is not stored yet, which just shows the handling message.
    if (resp->code != 0) {
        ToastWidget::Display(parentWidget() ? parentWidget() : this,
                             HttpErrorCode::GetErrorCodeDetail(resp->code, QString()), kErrorToastMs);
        return;
    }
    if (static_cast<int>(resp->file.upload_status) == kStoredStatus) {
        finish(resp->file);
        return;
    }
    ToastWidget::Display(this, Locale::Text("IDS_HANDLING_TIP"), kHandlingToastMs);
}

void ClassRoomUploadWidget::slotFileStatusUpdated(const FileStatusInfo& info) {
    if (info.upload_status != kStoredStatus || !m_awaiting.contains(info.filepath)) return;
    // The push carries no whole record: one request now fetches it.
    auto it = m_awaiting.find(info.filepath);
    // With no wait left, the next tick asks again if this reply has not arrived by then.
    it->waitTicks = 0;
    ++it->fetchTimes;
    m_client->fetchFile(info.filepath, it->isPublic);
}

}  // namespace Lyn
