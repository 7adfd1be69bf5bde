#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>

#include "Base/Locale.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/FileUtility.h"
#include "Common/core/PPathManager.h"
#include "Common/ui/RORirode.h"
#include "Http/FileSystem/FileSystemHttpHelper.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

bool isRetryable(UploadFileErr err) { return err == UPLOAD_NET_ERROR || err == UPLOAD_FAILED; }

}  // namespace

FileSystemUploadTableModel* FileSystemUploadTableModel::getModelInstance() {
    // Never deleted: the queue outlives every window that shows it, and the process reclaims it.
    static FileSystemUploadTableModel* const instance = new FileSystemUploadTableModel;
    // The windows of a later login ask for the queue again.
    instance->followSignedInUser();
    return instance;
}

void FileSystemUploadTableModel::followSignedInUser() {
    dropOtherUsersEntries();
    // A library that could not start is tried again at the next hand-over, not here.
    if (!m_uploader) return;
    connectUploader(FileSystemUploader::getInstance());
}

quint32 FileSystemUploadTableModel::signedInUid() { return PLoginManager::getInstance()->getInfo().uid; }

void FileSystemUploadTableModel::dropOtherUsersEntries() {
    const quint32 uid = signedInUid();
    if (uid == m_uid) return;
    RUV_LOG_INFO(QStringLiteral("upload queue follows another user") + QStringLiteral(":") +
                 QStringLiteral("uid=%1").arg(uid) + QStringLiteral(",") + QStringLiteral("previous=%1").arg(m_uid));
    m_uid = uid;
    // A call not begun yet would reach the library once it runs for the new user: a hand-over would
    // send the previous user's file under the new user's id, a cancel would stop the new user's upload.
    for (auto it = m_libraryCalls.begin(); it != m_libraryCalls.end();) {
        const bool running = m_libraryCallRunning && it == m_libraryCalls.begin();
        if (!running && it->uid != uid) {
            it = m_libraryCalls.erase(it);
        } else {
            ++it;
        }
    }
    const auto otherUsers = [uid](const Entry& entry) { return entry.uid != uid; };
    int dropped = 0;
    for (const Entry& entry : m_entries) {
        if (!otherUsers(entry)) continue;
        // What the library had stays in that user's library folder and resumes at their next sign-in.
        if (entry.stage == Stage::Handing || entry.stage == Stage::InLibrary || entry.stage == Stage::Removing) {
            m_previousUserFiles.insert(entry.item->localPath());
        }
        ++dropped;
    }
    if (dropped > 0) {
        RUV_LOG_INFO(QStringLiteral("previous user's uploads left the queue") + QStringLiteral(":") +
                     QStringLiteral("count=%1").arg(dropped));
        // Answers still out for them (digests, pre-checks, hand-overs) find no entry of their attempt.
        beginResetModel();
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), otherUsers), m_entries.end());
        endResetModel();
        emit sigItemListChanged(rowCount());
    }
    if (m_previousUserFiles.isEmpty()) return;
    // Once the library runs for the new user, the previous one's worker has stopped and all its
    // reports came before this call's answer.
    const FileSystemUploader::StartSettings settings = FileSystemUploader::currentSettings();
    runLibraryCall(
        uid, [settings]() { return FileSystemUploader::startFor(settings); },
        [this, uid](bool) { onLibraryFollowedUser(uid); });
}

void FileSystemUploadTableModel::onLibraryFollowedUser(quint32 uid) {
    // Another user signed in meanwhile: their own start releases the files.
    if (uid != m_uid) return;
    const QSet<QString> files = m_previousUserFiles;
    m_previousUserFiles.clear();
    for (const QString& localPath : files) startNextWaiting(localPath);
}

FileSystemUploadTableModel::FileSystemUploadTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_uid(signedInUid()) {
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    if (!uploader) {
        RUV_LOG_CRITICAL(
            QStringLiteral("FileSystemHttpHelper::uploadFileReply connect filesystem uploader signal failed!"));
        return;
    }
    connectUploader(uploader);
    adoptResumedUploads();
}

FileSystemUploadTableModel::~FileSystemUploadTableModel() = default;

void FileSystemUploadTableModel::adoptResumedUploads() {
    // The rows of the previous user go before those of the user the library resumed for.
    dropOtherUsersEntries();
    const std::vector<resumed_upload> resumed = FileSystemUploader::takeResumedUploads();
    std::vector<Entry> adopted;
    std::vector<bool> changed;
    for (const resumed_upload& upload : resumed) {
        const auto header = [&upload](const char* name) {
            const auto it = upload.headers.find(name);
            return it == upload.headers.end() ? QString() : QString::fromStdString(it->second);
        };
        const QString localPath = QString::fromStdString(upload.path);
        const QString netPath = header("X-Dorva-Filepath");
        const bool isPublic = header(FileSystemUploader::kPublicHeader) == QLatin1String("1");
        bool named = false;
        const quint32 owner = header("X-Dorva-Uid").toUInt(&named);
        // Only what this queue handed over names its cloud path; one row per cloud path of a space; and
        // only the signed-in user's (another user's is shown when the library next starts for them).
        if (netPath.isEmpty() || entryByNetPath(isPublic, netPath) || (named && owner != m_uid)) {
            RUV_LOG_INFO(QStringLiteral("resumed upload not shown") + QStringLiteral(":") +
                         QStringLiteral("localPath=%1").arg(localPath));
            continue;
        }
        RUV_LOG_INFO(QStringLiteral("resumed upload") + QStringLiteral(":") +
                     QStringLiteral("netPath=%1").arg(netPath) + QStringLiteral(",") +
                     QStringLiteral("localPath=%1").arg(localPath) + QStringLiteral(",") +
                     QStringLiteral("changed=%1").arg(upload.changed));
        Entry entry;
        entry.item = std::make_unique<UploadFileInfoItem>(localPath, netPath, header("X-Dorva-Filesize").toLongLong());
        entry.item->setMd5(header("X-Dorva-Md5"));
        entry.item->setPublic(isPublic);
        entry.stage = Stage::InLibrary;
        entry.attempt = ++m_lastAttempt;
        entry.resumed = true;
        entry.uid = m_uid;
        adopted.push_back(std::move(entry));
        changed.push_back(upload.changed);
    }
    if (adopted.empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(adopted.size()) - 1);
    for (Entry& entry : adopted) m_entries.push_back(std::move(entry));
    endInsertRows();
    emit sigItemListChanged(rowCount());
    // The library dropped these: their new content is checked and handed over as a change during an
    // upload is.
    for (size_t i = 0; i < changed.size(); ++i) {
        if (changed[i]) checkAgain(m_entries[size_t(first) + i]);
    }
}

void FileSystemUploadTableModel::discardResumedCopy(const Entry& entry) {
    if (!entry.resumed) return;
    const QString localPath = entry.item->localPath();
    const QString boardSaves =
        PPathManager::createPath(PPathManager::getInstance()->getUserCacheRootPath(), QStringLiteral("bs"));
    if (!PPathManager::isInsideFolder(localPath, boardSaves)) return;
    RUV_LOG_INFO(QStringLiteral("board save copy removed") + QStringLiteral(":") +
                 QStringLiteral("localPath=%1").arg(localPath));
    QFile::remove(localPath);
}

void FileSystemUploadTableModel::connectUploader(FileSystemUploader* uploader) {
    if (!uploader || m_uploader == uploader) return;
    if (m_uploader) disconnect(m_uploader, nullptr, this, nullptr);
    m_uploader = uploader;
    // Reports come from the library's worker thread: queued to this thread.
    connect(uploader, &FileSystemUploader::signal_fileUploadProgress, this,
            &FileSystemUploadTableModel::updateProgressByLocalPath);
    connect(uploader, &FileSystemUploader::signal_fileUploadFailed, this,
            &FileSystemUploadTableModel::onUploadFileFailed);
    connect(uploader, &FileSystemUploader::signal_fileUploadChanged, this,
            &FileSystemUploadTableModel::onUploadFileChanged);
    // A start for another user resumes their uploads: they get rows at once, not at their first report.
    connect(uploader, &FileSystemUploader::signal_libraryStarted, this,
            &FileSystemUploadTableModel::adoptResumedUploads);
}

// --- finding entries

FileSystemUploadTableModel::Entry* FileSystemUploadTableModel::entryByAttempt(quint64 attempt) {
    for (Entry& entry : m_entries) {
        if (entry.attempt == attempt) return &entry;
    }
    return nullptr;
}

FileSystemUploadTableModel::Entry* FileSystemUploadTableModel::entryByNetPath(bool isPublic, const QString& netPath) {
    for (Entry& entry : m_entries) {
        if (entry.item->isPublic() == isPublic && entry.item->netPath() == netPath) return &entry;
    }
    return nullptr;
}

int FileSystemUploadTableModel::rowOf(const Entry* entry) const {
    for (size_t row = 0; row < m_entries.size(); ++row) {
        if (&m_entries[row] == entry) return int(row);
    }
    return -1;
}

UploadFileInfoItem* FileSystemUploadTableModel::findItemByNetPath(const QString& netPath, bool isPublic) const {
    for (const Entry& entry : m_entries) {
        if (entry.item->isPublic() == isPublic && entry.item->netPath() == netPath) return entry.item.get();
    }
    return nullptr;
}

bool FileSystemUploadTableModel::libraryHolds(const QString& localPath, const Entry* except) const {
    if (m_previousUserFiles.contains(localPath)) return true;
    for (const Entry& entry : m_entries) {
        if (&entry == except || entry.item->localPath() != localPath) continue;
        if (entry.stage == Stage::Handing || entry.stage == Stage::InLibrary || entry.stage == Stage::Removing) {
            return true;
        }
    }
    return false;
}

bool FileSystemUploadTableModel::checkIfAllFinished() const {
    for (const Entry& entry : m_entries) {
        if (!entry.item->isValid() || !entry.item->isSucceed()) return false;
    }
    return true;
}

// --- putting files in

void FileSystemUploadTableModel::pushFront(const QString& netFolder, const QString& localPath, bool isPublic) {
    dropOtherUsersEntries();
    beginResetModel();
    const QString netPath = netFolder + QFileInfo(localPath).fileName();
    bool added = false;
    // The same cloud path in the other space is another file.
    Entry* found = entryByNetPath(isPublic, netPath);
    if (!found) {
        added = addItemAndPrepareUpload(netFolder, localPath, isPublic);
    } else if (found->item->isSucceed() || !found->item->isValid()) {
        found->item->restore(localPath);
        ensureNeedUpload(*found);
    }
    // An entry still under way stays as it is.
    endResetModel();
    if (added) emit sigItemListChanged(rowCount());
}

bool FileSystemUploadTableModel::addItemAndPrepareUpload(const QString& netFolder, const QString& localPath,
                                                         bool isPublic) {
    std::unique_ptr<UploadFileInfoItem> item(UploadFileInfoItem::createFileInfoItem(netFolder, localPath));
    if (!item) {
        RUV_LOG_INFO(QStringLiteral("item is null") + QStringLiteral(":") +
                     QStringLiteral("localPath=%1").arg(localPath));
        return false;
    }
    item->setPublic(isPublic);
    Entry entry;
    entry.item = std::move(item);
    entry.uid = m_uid;
    m_entries.insert(m_entries.begin(), std::move(entry));
    ensureNeedUpload(m_entries.front());
    return true;
}

void FileSystemUploadTableModel::ensureNeedUpload(Entry& entry) {
    // An entry with an error is not sent to the file service.
    if (!entry.item->isValid()) {
        entry.stage = Stage::Idle;
        return;
    }
    entry.attempt = ++m_lastAttempt;
    entry.stage = Stage::Checking;
    const quint64 attempt = entry.attempt;
    // Up to 100 MiB of reading: never on this thread.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, attempt] {
        watcher->deleteLater();
        onMd5Ready(attempt, watcher->result());
    });
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), &FileUtility::GetFileMd5, entry.item->localPath()));
}

void FileSystemUploadTableModel::onMd5Ready(quint64 attempt, const QString& md5) {
    Entry* entry = entryByAttempt(attempt);
    if (!entry || entry->stage != Stage::Checking) return;  // removed or pushed again meanwhile
    UploadFileInfoItem* item = entry->item.get();
    if (md5.isEmpty()) {
        // The file went away or became unreadable after the checks.
        RUV_LOG_WARNING(QStringLiteral("md5 of the local file failed") + QStringLiteral(":") +
                        QStringLiteral("localPath=%1").arg(item->localPath()));
        item->setErrAndValid(UPLOAD_READ_ERROR);
        entry->stage = Stage::Idle;
        emitColumnsChanged(StatusColumn, ActionColumn);
        return;
    }
    item->setMd5(md5);
    const QFileInfo net(item->netPath());
    FSUploadFileRequest request;
    request.upload_dir = net.path();
    request.filename = net.fileName();
    request.md5 = md5;
    request.file_size = quint32(item->size());
    request.isPublic = item->isPublic();
    const QString netPath = item->netPath();
    auto* helper = new FileSystemHttpHelper(this);
    helper->uploadFile(request);
    connect(helper, &FileSystemHttpHelper::uploadFileReply, this,
            [this, helper, attempt](QSharedPointer<FSUploadFileResponse> resp) {
                helper->deleteLater();
                RUV_LOG_INFO(QStringLiteral("resp->code=%1").arg(resp->code) + QStringLiteral(",") +
                             QStringLiteral("resp->file_path=%1").arg(resp->file_path));
                Entry* answered = entryByAttempt(attempt);
                if (!answered || answered->stage != Stage::Checking) {
                    RUV_LOG_CRITICAL(QStringLiteral("FileSystemHttpHelper::uploadFileReply, upload item not found") +
                                     QStringLiteral(":") + QStringLiteral("resp->file_path=%1").arg(resp->file_path));
                    return;
                }
                applyPreCheckReply(*answered, *resp);
            });
    connect(helper, &FileSystemHttpHelper::uploadFileNetError, this, [this, helper, attempt, netPath] {
        helper->deleteLater();
        Entry* answered = entryByAttempt(attempt);
        if (!answered || answered->stage != Stage::Checking) {
            RUV_LOG_INFO(QStringLiteral("upload item not found") + QStringLiteral(":") +
                         QStringLiteral("netPath=%1").arg(netPath));
            return;
        }
        applyPreCheckNetError(*answered);
    });
}

void FileSystemUploadTableModel::applyPreCheckReply(Entry& entry, const FSUploadFileResponse& resp) {
    UploadFileInfoItem* item = entry.item.get();
    entry.stage = Stage::Idle;
    switch (resp.code) {
        case kAlreadyStoredCode:
            RUV_LOG_INFO(QStringLiteral("FileSystemHttpHelper::uploadFileReply, upload item already in server"));
            setItemProgress(item, 100);
            return;
        case UploadFileInfoItem::kRefusedCode:
            item->setRejected(resp.code);
            emitColumnsChanged(StatusColumn, StatusColumn);
            RUV_LOG_INFO(QStringLiteral("FileSystemHttpHelper::uploadFileReply, item rejected"));
            return;
        case kTransferNeededCode:
            RUV_LOG_INFO(QStringLiteral("FileSystemHttpHelper::uploadFileReply, start upload item"));
            startUpload(entry);
            return;
        default:
            // An unreadable answer (-1) or a service error: nothing was agreed, so nothing is sent.
            RUV_LOG_WARNING(QStringLiteral("FileSystemHttpHelper::uploadFileReply, item not accepted") +
                            QStringLiteral(":") + QStringLiteral("resp->code=%1").arg(resp.code));
            markFailed(entry);
            return;
    }
}

void FileSystemUploadTableModel::applyPreCheckNetError(Entry& entry) {
    entry.item->setErrAndValid(UPLOAD_NET_ERROR);
    entry.stage = Stage::Idle;
    emitColumnsChanged(StatusColumn, ActionColumn);
}

void FileSystemUploadTableModel::markFailed(Entry& entry) {
    entry.item->setErrAndValid(UPLOAD_FAILED);
    entry.stage = Stage::Idle;
    emitColumnsChanged(StatusColumn, ActionColumn);
}

// --- the library

void FileSystemUploadTableModel::startUpload(Entry& entry) {
    UploadFileInfoItem* item = entry.item.get();
    if (!item) return;
    if (!item->isValid()) {
        RUV_LOG_INFO(QStringLiteral("start upload failed for invaild item :") +
                     QStringLiteral("item->errMsg()=%1").arg(item->errMsg()));
        return;
    }
    // Pushed before another user signed in: the file never goes under the new user's id into their space.
    if (entry.uid != signedInUid()) {
        RUV_LOG_WARNING(QStringLiteral("upload of a user no longer signed in not handed over") + QStringLiteral(":") +
                        QStringLiteral("item->netPath()=%1").arg(item->netPath()) + QStringLiteral(",") +
                        QStringLiteral("uid=%1").arg(entry.uid));
        markFailed(entry);
        return;
    }
    // The library keeps one upload per local path: a second folder's copy goes after the first.
    if (libraryHolds(item->localPath(), &entry)) {
        RUV_LOG_INFO(QStringLiteral("upload waits for the same local file") + QStringLiteral(":") +
                     QStringLiteral("item->netPath()=%1").arg(item->netPath()));
        entry.stage = Stage::Waiting;
        return;
    }
    FileSystemUploader* uploader = FileSystemUploader::getInstance();
    if (!uploader) {
        RUV_LOG_INFO(QStringLiteral("uploadFile failed item netPath:") +
                     QStringLiteral("item->netPath()=%1").arg(item->netPath()) + QStringLiteral(",") +
                     QStringLiteral("item->localPath()=%1").arg(item->localPath()));
        markFailed(entry);
        return;
    }
    connectUploader(uploader);
    const std::string uid = QString::number(entry.uid).toStdString();
    auto headers = FileSystemUploader::uploadHeaders(uid, *item);
    // Another user may have signed in since the library started: it starts again in their folder first,
    // which waits for the worker's piece under way (off this thread, as the hand-over itself).
    const FileSystemUploader::StartSettings settings = FileSystemUploader::currentSettings();
    const QString localPath = item->localPath();
    const QString netPath = item->netPath();
    const quint64 attempt = entry.attempt;
    entry.stage = Stage::Handing;
    runLibraryCall(
        entry.uid,
        [settings, localPath, netPath, headers]() {
            return FileSystemUploader::startFor(settings) &&
                   FileSystemUploader::queueUpload(localPath, netPath, headers);
        },
        [this, attempt](bool accepted) { onHandedOver(attempt, accepted); });
}

void FileSystemUploadTableModel::onHandedOver(quint64 attempt, bool accepted) {
    // A start for another user may have resumed that user's uploads.
    adoptResumedUploads();
    Entry* entry = entryByAttempt(attempt);
    // Gone, being removed (the cancel queued behind takes over), or already finished by its reports.
    if (!entry || entry->stage != Stage::Handing) return;
    if (accepted) {
        entry->stage = Stage::InLibrary;
        return;
    }
    const QString localPath = entry->item->localPath();
    RUV_LOG_INFO(QStringLiteral("uploadFile failed item netPath:") +
                 QStringLiteral("item->netPath()=%1").arg(entry->item->netPath()) + QStringLiteral(",") +
                 QStringLiteral("item->localPath()=%1").arg(localPath));
    markFailed(*entry);
    startNextWaiting(localPath);
}

void FileSystemUploadTableModel::onUploadFileFailed(const QString& filePath) {
    // A report may come before the rows of the uploads the library resumed.
    adoptResumedUploads();
    for (Entry& entry : m_entries) {
        if (entry.item->localPath() != filePath) continue;
        if (entry.stage != Stage::Handing && entry.stage != Stage::InLibrary) continue;
        RUV_LOG_WARNING(QStringLiteral("upload failed") + QStringLiteral(":") +
                        QStringLiteral("item->netPath()=%1").arg(entry.item->netPath()));
        markFailed(entry);
        // The library would keep retrying behind a row that shows the failure; a retry starts afresh.
        runLibraryCall(
            entry.uid, [filePath]() { return FileSystemUploader::cancelUpload(filePath); },
            [this, filePath](bool) { startNextWaiting(filePath); });
        return;
    }
}

void FileSystemUploadTableModel::onUploadFileChanged(const QString& filePath) {
    adoptResumedUploads();
    for (Entry& entry : m_entries) {
        if (entry.item->localPath() != filePath) continue;
        if (entry.stage != Stage::Handing && entry.stage != Stage::InLibrary) continue;
        RUV_LOG_INFO(QStringLiteral("local file changed during its upload, checked again") + QStringLiteral(":") +
                     QStringLiteral("item->netPath()=%1").arg(entry.item->netPath()));
        checkAgain(entry);
        // Another folder's copy of the file may go first; this one then waits for it.
        startNextWaiting(filePath);
        return;
    }
}

void FileSystemUploadTableModel::checkAgain(Entry& entry) {
    const int row = rowOf(&entry);
    // Size, digest and pre-check of what the file holds now; the net path and the space stay.
    entry.item->restore(entry.item->localPath());
    ensureNeedUpload(entry);
    if (row >= 0) emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void FileSystemUploadTableModel::startNextWaiting(const QString& localPath) {
    if (libraryHolds(localPath, nullptr)) return;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->stage == Stage::Waiting && it->item->localPath() == localPath) {
            startUpload(*it);
            return;
        }
    }
}

void FileSystemUploadTableModel::runLibraryCall(quint32 uid, std::function<bool()> work,
                                                std::function<void(bool)> done) {
    m_libraryCalls.push_back({uid, std::move(work), std::move(done)});
    startNextLibraryCall();
}

void FileSystemUploadTableModel::startNextLibraryCall() {
    if (m_libraryCallRunning || m_libraryCalls.empty()) return;
    m_libraryCallRunning = true;
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const std::function<void(bool)> done = std::move(m_libraryCalls.front().done);
        m_libraryCalls.pop_front();
        m_libraryCallRunning = false;
        done(watcher->result());
        startNextLibraryCall();
    });
    watcher->setFuture(QtConcurrent::run(FileSystemUploader::libraryThread(), m_libraryCalls.front().work));
}

// --- progress

void FileSystemUploadTableModel::updateProgressByLocalPath(QString filePath, int ratio) {
    if (ratio < 0 || filePath.isEmpty()) return;
    // A report may come before the rows of the uploads the library resumed.
    adoptResumedUploads();
    for (Entry& entry : m_entries) {
        UploadFileInfoItem* item = entry.item.get();
        if (!item->isValid() || item->isSucceed() || item->localPath() != filePath) continue;
        // Only the entry whose upload the library runs: another folder's copy of the file waits.
        if (entry.stage != Stage::Handing && entry.stage != Stage::InLibrary) continue;
        const bool finished = ratio >= 100;
        if (finished) entry.stage = Stage::Idle;
        setItemProgress(item, qMin(ratio, 100));
        if (finished) {
            discardResumedCopy(entry);
            startNextWaiting(filePath);
        }
        return;
    }
}

void FileSystemUploadTableModel::setItemProgress(UploadFileInfoItem* item, int ratio) {
    if (ratio == item->ratio()) return;
    item->setRatio(ratio);
    if (ratio == 100) {
        RUV_LOG_INFO(QStringLiteral("item->localPath()=%1").arg(item->localPath()));
        item->setSucceed(true);
        emit oneTaskFinished(item);
        if (checkIfAllFinished()) emit allTaskFinished();
    }
    // The bar, the percent, the status and the button all follow the ratio.
    emitColumnsChanged(ProgressColumn, ActionColumn);
}

// --- row actions

void FileSystemUploadTableModel::remove(int row) {
    if (row < 0 || row >= rowCount()) return;
    Entry& entry = m_entries[size_t(row)];
    if (entry.stage == Stage::Removing) return;
    if (!entry.item->isValid()) {
        const QString netPath = entry.item->netPath();
        discardResumedCopy(entry);
        eraseRow(row);
        emit oneTaskRemoved(netPath);
        emit sigItemListChanged(rowCount());
        if (checkIfAllFinished()) emit allTaskFinished();
        return;
    }
    if (entry.stage == Stage::Handing || entry.stage == Stage::InLibrary) {
        // The row goes once the library has dropped the file (its resumable record too).
        entry.stage = Stage::Removing;
        const quint64 attempt = entry.attempt;
        const QString localPath = entry.item->localPath();
        runLibraryCall(
            entry.uid, [localPath]() { return FileSystemUploader::cancelUpload(localPath); },
            [this, attempt, localPath](bool failed) { finishRemoval(attempt, localPath, failed); });
        return;
    }
    // Not with the library (pre-check out, waiting for the same file, or finished): nothing to cancel, and
    // cancelling its local path would stop another folder's upload of the same file.
    if (!entry.item->isSucceed()) discardResumedCopy(entry);
    eraseRow(row);
    emit sigItemListChanged(rowCount());
    if (checkIfAllFinished()) emit allTaskFinished();
}

void FileSystemUploadTableModel::finishRemoval(quint64 attempt, const QString& localPath, bool cancelFailed) {
    Entry* entry = entryByAttempt(attempt);
    if (!entry) return;
    if (cancelFailed) {
        RUV_LOG_CRITICAL(QStringLiteral("cancel upload failed :") + localPath);
        entry->stage = Stage::InLibrary;
        return;
    }
    discardResumedCopy(*entry);
    eraseRow(rowOf(entry));
    emit sigItemListChanged(rowCount());
    if (checkIfAllFinished()) emit allTaskFinished();
    startNextWaiting(localPath);
}

void FileSystemUploadTableModel::eraseRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginResetModel();
    m_entries.erase(m_entries.begin() + row);
    endResetModel();
}

void FileSystemUploadTableModel::retry(int row) {
    if (row < 0 || row >= rowCount()) return;
    Entry& entry = m_entries[size_t(row)];
    // An entry under way has nothing to retry.
    if (entry.item->isValid() && !entry.item->isSucceed()) return;
    checkAgain(entry);
}

// --- the table

QString FileSystemUploadTableModel::getRatioMsg(const UploadFileInfoItem* item) {
    if (!item) return QString();
    if (item->ratio() < 1) return Locale::Text("IDS_WAIT_UPLOAD");
    if (item->ratio() > 100) return QString();
    const QString sizeText = FileItem::transFileSizeUnit(item->size(), FileItem::OTHER);
    static const QRegularExpression kNumber(QStringLiteral("\\d+\\.\\d+"));
    const QRegularExpressionMatch match = kNumber.match(sizeText);
    QString number;
    QString unit;
    if (match.hasMatch()) {
        number = match.captured(0);
        unit = sizeText.mid(match.capturedEnd(0));
    }
    return QString::asprintf("%.1f", number.toDouble() * item->ratio() * 0.01) + QLatin1Char('/') + number + unit;
}

void FileSystemUploadTableModel::emitColumnsChanged(int first, int last) {
    if (m_entries.empty()) return;
    emit dataChanged(index(0, first), index(rowCount() - 1, last));
}

int FileSystemUploadTableModel::rowCount(const QModelIndex& parent) const {
    // A table: cells have no children of their own.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int FileSystemUploadTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ColumnCount);
}

QModelIndex FileSystemUploadTableModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount) return QModelIndex();
    return createIndex(row, column, m_entries[size_t(row)].item.get());
}

QVariant FileSystemUploadTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this || index.row() >= rowCount() || index.column() >= ColumnCount) {
        return QVariant();
    }
    const UploadFileInfoItem* item = m_entries[size_t(index.row())].item.get();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == NameColumn) {
                QFont font;
                font.setPointSize(kNameFontPointSize);
                return QFontMetrics(font).elidedText(QFileInfo(item->localPath()).fileName(), Qt::ElideMiddle,
                                                     kNameElideWidth);
            }
            if (column == PercentColumn) return item->getRatio();
            if (column == StatusColumn) return item->err() != UPLOAD_NO_ERROR ? item->errMsg() : getRatioMsg(item);
            break;
        case Qt::ForegroundRole:
            if (column == StatusColumn && !item->isValid()) {
                return QColor(RORirode::getStyleColor(QStringLiteral("#FF4F4F")));
            }
            break;
        case Qt::UserRole:
            if (column == ProgressColumn) return item->ratio();
            if (column == ActionColumn) return item->isSucceed();
            break;
        case kOptionRole:
            if (isRetryable(item->err())) return int(Retry);
            return int(item->isSucceed() ? Finished : Delete);
        default:
            break;
    }
    return QVariant();
}

bool FileSystemUploadTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Q_UNUSED(index)
    Q_UNUSED(value)
    Q_UNUSED(role)
    return false;
}

}  // namespace Lyn
