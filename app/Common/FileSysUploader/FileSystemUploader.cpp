#include "Common/FileSysUploader/FileSystemUploader.h"

#include <QByteArray>
#include <QThreadPool>

#include <atomic>
#include <map>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "Common/credential/KeychainCredentialStore.h"
#include "Common/credential/UploadCredentialAdapter.h"
#include "MainWindow/FileSystem/Upload/UploadFileInfoItem.h"
#include "PLogin/PLoginManager.h"
#include "update/PVersionInfo.h"
#include "upload_sdk.h"

namespace Lyn {

namespace {

// Read by the progress callback on the library's worker thread.
std::atomic<FileSystemUploader*> g_instance{nullptr};
std::shared_ptr<CredentialStore> g_store;
// Lives until the library has stopped (the library calls it on its worker thread).
std::unique_ptr<UploadCredentialAdapter> g_adapter;
// One start or stop of the library at a time, from whichever thread; g_runningUid is whose folder the
// library runs in while g_running.
std::mutex g_startMutex;
std::atomic<bool> g_running{false};
std::atomic<quint32> g_runningUid{0};
// A start for another user is on its way to the pool (one at a time).
std::atomic<bool> g_restartQueued{false};

// The tracking record's fourth value (a room id), which uploads from the cloud file space do not have.
constexpr int kNoRoomId = 0;

}  // namespace

void fileUploadProgressCallback(const char* path, int percent, void* context) {
    if (FileSystemUploader* uploader = g_instance.load()) uploader->OnFileUploadProgress(path, percent, context);
}

void FileSystemUploader::setCredentialStore(std::shared_ptr<CredentialStore> store) { g_store = std::move(store); }

FileSystemUploader::StartSettings FileSystemUploader::currentSettings() {
    const PLoginManager::Info user = PLoginManager::getInstance()->getInfo();
    StartSettings settings;
    settings.uid = user.uid;
    settings.dataDir = PPathManager::getInstance()->getUserRootPath().toUtf8().toStdString();
    settings.configDir = ServerConfig::GetInstance().uploadConfigDir().toUtf8().toStdString();
    settings.env = ServerConfig::GetInstance().getNetdiskUploadEnv().toLatin1().toStdString();
    settings.track.client_ver = PVersionInfo::getAppVerionInfo().fullVersionString().toLatin1().toStdString();
    settings.track.uid = static_cast<int>(user.uid);
    settings.track.account = user.phoneno.toStdString();
    settings.track.roomid = kNoRoomId;
    return settings;
}

bool FileSystemUploader::startFor(const StartSettings& settings) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    // Only while the bridge exists: a start still queued when the program stops it starts nothing.
    if (!g_instance.load()) return false;
    if (g_running.load() && g_runningUid.load() == settings.uid) return true;
    if (g_running.load()) {
        // Another user signed in: the library's database, logs and tracking identity are the first
        // user's until it starts again in the new user's folder. The stop waits for the worker's
        // request under way (up to a piece's time-out).
        RUV_LOG_INFO(QStringLiteral("uid=%1").arg(settings.uid));
        destroy_upload_sdk();
        g_running = false;
    }
    if (!g_store) g_store = std::make_shared<KeychainCredentialStore>();
    if (!g_adapter) g_adapter = std::make_unique<UploadCredentialAdapter>(g_store);
    register_credential_store(g_adapter.get());
    // Before the start: the worker's first pass may already report on the stored uploads.
    register_progress(&fileUploadProgressCallback, nullptr);
    const bool ret = init_upload_sdk(settings.dataDir, settings.configDir, &settings.track, settings.env.c_str());
    RUV_LOG_INFO(QStringLiteral("user_config_dir=%1").arg(QString::fromStdString(settings.dataDir)) +
                 QStringLiteral(",") + QStringLiteral("config_dir=%1").arg(QString::fromStdString(settings.configDir)) +
                 QStringLiteral(",") + QStringLiteral("ret=%1").arg(ret));
    g_runningUid = settings.uid;
    g_running = ret;
    if (ret) {
        // Announced from the bridge's own thread, after this call: a receiver may call in again, and a
        // bridge deleted before then drops the announcement.
        FileSystemUploader* instance = g_instance.load();
        QMetaObject::invokeMethod(
            instance, [instance] { emit instance->signal_libraryStarted(); }, Qt::QueuedConnection);
    }
    return ret;
}

QThreadPool* FileSystemUploader::libraryThread() {
    // Never deleted: Destroy waits for the calls still queued, and the process reclaims it.
    static QThreadPool* const pool = [] {
        auto* one = new QThreadPool;
        one->setMaxThreadCount(1);
        return one;
    }();
    return pool;
}

std::vector<resumed_upload> FileSystemUploader::takeResumedUploads() {
    std::vector<resumed_upload> uploads;
    take_resumed_uploads(uploads);
    return uploads;
}

FileSystemUploader* FileSystemUploader::getInstance() {
    const StartSettings settings = currentSettings();
    FileSystemUploader* instance = g_instance.load();
    if (instance) {
        // The object (and who listens to it) stays; the library follows the signed-in user. The start
        // does not read stored files (the library's worker does), but the stop before it waits for the
        // worker: both go to the library's own thread.
        if (g_runningUid.load() != settings.uid && !g_restartQueued.exchange(true)) {
            libraryThread()->start([settings] {
                g_restartQueued = false;
                startFor(settings);
            });
        }
        return instance;
    }
    instance = new FileSystemUploader;
    g_instance.store(instance);
    if (!startFor(settings)) {
        Destroy();
        return nullptr;
    }
    return instance;
}

bool FileSystemUploader::Create() { return getInstance() != nullptr; }

void FileSystemUploader::Destroy() {
    FileSystemUploader* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_startMutex);
        instance = g_instance.exchange(nullptr);
        if (!instance) return;
        // Joins the worker thread before the object goes, so no report is under way on it then.
        destroy_upload_sdk();
        g_running = false;
    }
    // Calls still queued find the library stopped (and no bridge to start it for) and end at once.
    libraryThread()->waitForDone();
    delete instance;
}

FileSystemUploader::~FileSystemUploader() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (g_instance.load() == this) {
        g_instance.store(nullptr);
        destroy_upload_sdk();
        g_running = false;
    }
}

bool FileSystemUploader::phoneHeaderAllowed() {
    return ServerConfig::GetInstance()
        .getUrl(ServerConfig::FileTryUpload)
        .startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::map<std::string, std::string> FileSystemUploader::uploadHeaders(const std::string& uid,
                                                                   const UploadFileInfoItem& item) {
    const QByteArray netPath = item.netPath().toUtf8();
    std::map<std::string, std::string> headers;
    headers["X-Key-Biz"] = "velto";
    headers["X-Key-Uid"] = uid;
    headers["X-Key-Filekey"] = QByteArray(netPath).replace('/', '_').toStdString();
    headers["X-File-Type"] = "7";
    headers["Forward-Service-Name"] = ServerConfig::GetInstance().getNetdiskServiceName().toStdString();
    headers["X-Dorva-Uid"] = uid;
    headers["X-Dorva-Md5"] = item.md5().toStdString();
    headers["X-Dorva-Filepath"] = netPath.toStdString();
    headers["X-Dorva-Filesize"] = std::to_string(item.size());
    headers["X-Status-Notify"] = "1";
    // Only stored with the upload: a resumed upload retried later goes to the same space.
    headers[kPublicHeader] = item.isPublic() ? "1" : "0";
    // Only read by the library: the content the digest and size above were taken of. A file saved again
    // before the library takes it is reported changed instead of going under them.
    headers[kUploadLocalMd5Header] = item.md5().toStdString();
    headers[kUploadLocalSizeHeader] = std::to_string(item.size());
    // The phone number never travels in clear text (the library then sends its own placeholder).
    if (phoneHeaderAllowed()) headers["X-Key-Telephone"] = PLoginManager::getInstance()->getInfo().phoneno.toStdString();
    return headers;
}

bool FileSystemUploader::queueUpload(const QString& localPath, const QString& netPath,
                                     std::map<std::string, std::string> headers) {
    const int ret = upload_file(localPath.toUtf8().constData(), headers);
    RUV_LOG_INFO(QStringLiteral("upload_file localPathUtf8:") + QStringLiteral("netPathUtf8=%1").arg(netPath) +
                 QStringLiteral(",") + QStringLiteral("localPathUtf8=%1").arg(localPath) + QStringLiteral(",") +
                 QStringLiteral("ret=%1").arg(ret));
    return ret == 0;
}

bool FileSystemUploader::cancelUpload(const QString& localPath) {
    return cancel_upload(localPath.toUtf8().constData()) != 0;
}

bool FileSystemUploader::uploadFile(const std::string& uid, const UploadFileInfoItem* item) {
    if (!item || !startFor(currentSettings())) return false;
    return queueUpload(item->localPath(), item->netPath(), uploadHeaders(uid, *item));
}

bool FileSystemUploader::cancelUploadFile(const QString& localPath) { return cancelUpload(localPath); }

void FileSystemUploader::OnFileUploadProgress(const char* path, int percent, void* context) {
    Q_UNUSED(context)
    const QString filePath = QString::fromUtf8(path ? path : "");
    if (percent == kUploadProgressChanged) {
        emit signal_fileUploadChanged(filePath);
        return;
    }
    if (percent < 0) {
        emit signal_fileUploadFailed(filePath);
        return;
    }
    emit signal_fileUploadProgress(filePath, qMin(percent, 100));
}

}  // namespace Lyn
