#include "Common/FileSysUploader/FileSystemUploader.h"

#include <QByteArray>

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

// The tracking record's fourth value (a room id), which uploads from the cloud file space do not have.
constexpr int kNoRoomId = 0;

}  // namespace

void fileUploadProgressCallback(const char* path, int percent, void* context) {
    if (FileSystemUploader* uploader = g_instance.load()) uploader->OnFileUploadProgress(path, percent, context);
}

void FileSystemUploader::setCredentialStore(std::shared_ptr<CredentialStore> store) { g_store = std::move(store); }

bool FileSystemUploader::init() {
    const PLoginManager::Info user = PLoginManager::getInstance()->getInfo();
    const QString dataDir = PPathManager::getInstance()->getUserRootPath();
    const QString configDir = ServerConfig::GetInstance().uploadConfigDir();
    TrackInfo track;
    track.client_ver = PVersionInfo::getAppVerionInfo().fullVersionString().toLatin1().toStdString();
    track.uid = static_cast<int>(user.uid);
    track.account = user.phoneno.toStdString();
    track.roomid = kNoRoomId;
    if (!g_store) g_store = std::make_shared<KeychainCredentialStore>();
    if (!g_adapter) g_adapter = std::make_unique<UploadCredentialAdapter>(g_store);
    register_credential_store(g_adapter.get());
    const QByteArray env = ServerConfig::GetInstance().getNetdiskUploadEnv().toLatin1();
    const bool ret = init_upload_sdk(dataDir.toUtf8().toStdString(), configDir.toUtf8().toStdString(), &track,
                                     env.constData());
    RUV_LOG_INFO(QStringLiteral("user_config_dir=%1").arg(dataDir) + QStringLiteral(",") +
                 QStringLiteral("config_dir=%1").arg(configDir) + QStringLiteral(",") +
                 QStringLiteral("ret=%1").arg(ret));
    if (ret) register_progress(&fileUploadProgressCallback, nullptr);
    return ret;
}

FileSystemUploader* FileSystemUploader::getInstance() {
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    FileSystemUploader* instance = g_instance.load();
    if (instance && instance->m_uid == uid) return instance;
    if (instance) {
        // Another user signed in: the library's database, logs and tracking identity are the first
        // user's until it starts again in the new user's folder. The object (and who listens to it) stays.
        RUV_LOG_INFO(QStringLiteral("uid=%1").arg(uid));
        destroy_upload_sdk();
        if (!init()) {
            Destroy();
            return nullptr;
        }
        instance->m_uid = uid;
        return instance;
    }
    instance = new FileSystemUploader;
    instance->m_uid = uid;
    g_instance.store(instance);
    if (!init()) {
        Destroy();
        return nullptr;
    }
    return instance;
}

bool FileSystemUploader::Create() { return getInstance() != nullptr; }

void FileSystemUploader::Destroy() {
    FileSystemUploader* instance = g_instance.load();
    if (!instance) return;
    // Joins the worker thread first, so no report is under way when the pointer goes.
    destroy_upload_sdk();
    g_instance.store(nullptr);
    delete instance;
}

FileSystemUploader::~FileSystemUploader() {
    destroy_upload_sdk();
    if (g_instance.load() == this) g_instance.store(nullptr);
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
    if (!item) return false;
    return queueUpload(item->localPath(), item->netPath(), uploadHeaders(uid, *item));
}

bool FileSystemUploader::cancelUploadFile(const QString& localPath) { return cancelUpload(localPath); }

void FileSystemUploader::OnFileUploadProgress(const char* path, int percent, void* context) {
    Q_UNUSED(context)
    const QString filePath = QString::fromUtf8(path ? path : "");
    if (percent < 0) {
        emit signal_fileUploadFailed(filePath);
        return;
    }
    emit signal_fileUploadProgress(filePath, qMin(percent, 100));
}

}  // namespace Lyn
