#include "Uploader.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>

#include "Base/ServerConfig.h"
#include "Base/SingleApplication.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "ProcessList.h"
#include "upload_sdk.h"

namespace Lyn {

namespace {

// The one driver, for the library's callback (which runs on the library's worker thread).
std::atomic<Uploader*> g_uploader{nullptr};

// What UploadLogFile gives back when it handed nothing over and the record is gone.
constexpr int kNothingHandedOver = 0;
// The library's answer for a file it found empty or could not read or store.
constexpr int kFileRefused = -3;

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A folder as the file system names it (links resolved); empty when it does not exist.
QString canonicalFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

}  // namespace

void callback(const char* file_path, int ratio, void* /*context*/) {
    Uploader* uploader = g_uploader.load();
    if (!uploader || !file_path) return;
    emit uploader->uploadProgressChanged(QString::fromUtf8(file_path), ratio);
}

Uploader::Uploader(QObject* parent) : QObject(parent), m_processRoot(QLatin1String(ProcessList::kDefaultRoot)) {
    connect(this, &Uploader::uploadProgressChanged, this, &Uploader::OnUploadProgress, Qt::QueuedConnection);
    g_uploader.store(this);
    m_currCheckExitCount = 0;
    m_maxCheckExitCount = kExitCheckAllowance;
}

Uploader::~Uploader() {
    if (m_uploadTimer && m_uploadTimer->isActive()) m_uploadTimer->stop();
    m_recordDb.UnInit();
    // Joins the library's worker, so no progress report runs once this returns.
    destroy_upload_sdk();
    Uploader* self = this;
    g_uploader.compare_exchange_strong(self, nullptr);
}

bool Uploader::Start(const QString& recordDbPath) {
    const QString dataDir =
        PPathManager::createPath(PPathManager::getInstance()->getAppDataRootPath(), QLatin1String(kDataFolder));
    const QString configDir = ServerConfig::GetInstance().uploadConfigDir();
    const QString env = ServerConfig::GetInstance().GetLogUploadEnv();
    // No keyring store is registered. The library's worker calls a store through its blocking form, which
    // runs each job on this (the application's) thread and waits for it, while this thread waits inside
    // upload_file for that same worker, from the first pass on, when the worker reads the tokens of stored
    // sessions: every call would end in the store's time-out. Without a store the library keeps the tokens
    // in memory, so an upload cut off by the end of this program starts a new session in its next run.
    const bool started =
        !dataDir.isEmpty() && init_upload_sdk(utf8(dataDir), utf8(configDir), nullptr, env.toUtf8().constData());
    qInfo() << "data_dir" << dataDir;
    qInfo() << "config_dir" << configDir;
    qInfo() << "init_upload_sdk result" << (started ? "true" : "false");
    if (!started) return false;
    register_progress(&Lyn::callback, nullptr);

    const bool ret = m_recordDb.Init(recordDbPath);
    RUV_LOG_INFO(QStringLiteral("ret=%1").arg(RuvDebugString(ret)) + QStringLiteral(",") +
                 QStringLiteral("recordDBPath=%1").arg(RuvDebugString(recordDbPath)));
    if (!ret) return false;

    m_uploadTimer = new QTimer(this);
    m_uploadTimer->setInterval(m_passIntervalMs);
    connect(m_uploadTimer, &QTimer::timeout, this, &Uploader::OnUploadFileTimer);
    m_uploadTimer->start();
    OnUploadFileTimer();
    return true;
}

void Uploader::OnUploadFileTimer() {
    QVector<LogUploadRecord::UploadRecord> records;
    if (m_recordDb.GetRecord(records)) {
        for (const LogUploadRecord::UploadRecord& record : records) {
            qInfo() << record.fileName;
            if (record.flag != 1) continue;
            const auto held = m_handedOver.constFind(record.filePath);
            if (held != m_handedOver.constEnd() && *held == stampOf(record.filePath)) continue;
            if (m_refusals.value(record.filePath) >= kMaxRefusalsPerRun) continue;
            if (UploadLogFile(record) == kFileRefused) handleRefusal(record.filePath);
        }
    }
    CheckExitCondition();
}

int Uploader::UploadLogFile(const LogUploadRecord::UploadRecord& record) {
    const QString& path = record.filePath;
    if (!QFileInfo::exists(path)) {
        m_recordDb.DeleteRecord(path);
        return kNothingHandedOver;
    }
    if (!isUploadableFile(path)) {
        RUV_LOG_WARNING(QStringLiteral("record names no log file of ours, dropped") + QStringLiteral(":") +
                        QStringLiteral("filePath=%1").arg(RuvDebugString(path)));
        m_recordDb.DeleteRecord(path);
        return kNothingHandedOver;
    }
    std::map<std::string, std::string> headers = BuildHeaders(record, QDate::currentDate());
    qInfo() << "X-Key-Filekey:" << QString::fromStdString(headers["X-Key-Filekey"]);
    const FileStamp stamp = stampOf(path);
    const int result = upload_file(path.toUtf8().constData(), headers);
    if (result == 0) m_handedOver.insert(path, stamp);
    return result;
}

void Uploader::handleRefusal(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
        // Nothing to send: done as if sent.
        OnUploadProgress(path, 100);
        return;
    }
    const int refusals = ++m_refusals[path];
    RUV_LOG_WARNING(QStringLiteral("upload library refused the file, kept for a later pass") + QStringLiteral(":") +
                    QStringLiteral("filePath=%1").arg(RuvDebugString(path)) + QStringLiteral(",") +
                    QStringLiteral("refusals=%1").arg(RuvDebugString(refusals)));
}

void Uploader::OnUploadProgress(const QString& file_path, int ratio) {
    if (ratio != 100) return;
    m_handedOver.remove(file_path);
    m_refusals.remove(file_path);
    m_recordDb.DeleteRecord(file_path);
    // Crash reports and the "_u.txt" copies were made for the upload; the logs of the main program's
    // runs stay.
    const bool generated = file_path.endsWith(QLatin1String("crash"), Qt::CaseInsensitive) ||
                           file_path.endsWith(QLatin1String("_u.txt"), Qt::CaseInsensitive);
    if (generated && isUploadableFile(file_path) && !QFile::remove(file_path)) {
        RUV_LOG_WARNING(QStringLiteral("uploaded file not removed") + QStringLiteral(":") +
                        QStringLiteral("filePath=%1").arg(RuvDebugString(file_path)));
    }
    ++m_maxCheckExitCount;
    CheckExitCondition();
}

void Uploader::CheckExitCondition() {
    if (ProcessList::isProgramRunning(QString::fromLatin1(MAIN_APP_IDENTIFIER), m_processRoot)) return;
    RUV_LOG_INFO(QStringLiteral("m_currCheckExitCount=%1").arg(RuvDebugString(m_currCheckExitCount)) +
                 QStringLiteral(",") +
                 QStringLiteral("m_maxCheckExitCount=%1").arg(RuvDebugString(m_maxCheckExitCount)));
    if (m_currCheckExitCount > m_maxCheckExitCount) {
        RUV_LOG_INFO(QStringLiteral("m_currCheckExitCount > m_maxCheckExitCount qApp->exit"));
        QCoreApplication::quit();
        return;
    }
    m_recordDb.CheckUploadRecord();
    QVector<LogUploadRecord::UploadRecord> records;
    // A failed read says nothing about what is left.
    if (m_recordDb.GetRecord(records) && records.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("vec_record.count() qApp->exit"));
        QCoreApplication::exit(0);
    }
    ++m_currCheckExitCount;
}

std::map<std::string, std::string> Uploader::BuildHeaders(const LogUploadRecord::UploadRecord& r, const QDate& today) {
    const QString orderId = !r.v1.isEmpty() ? r.v1 : r.userPhoneNum + today.toString(QStringLiteral("yyyyMMdd"));
    return {
        {"X-Key-Biz", kBusiness},
        {"X-Key-Uid", utf8(r.uid)},
        {"X-Key-Order-Id", utf8(orderId)},
        {"X-File-Type", utf8(r.logType)},
        {"X-Key-Telephone", utf8(r.userPhoneNum)},
        {"X-Key-Filekey", utf8(r.fileName)},
        {"X-Dorva-Create-Time", utf8(r.createTime)},
        {"X-Dorva-Platform", utf8(r.platform)},
        {"X-Dorva-Key", utf8(r.key)},
        {"X-Dorva-V1", utf8(r.v1)},
        {"X-Dorva-V2", utf8(r.v2)},
        {"X-Dorva-Uid", utf8(r.uid)},
        {"X-Dorva-User-Name", utf8(r.userName)},
        {"X-Dorva-Os", utf8(r.system)},
        {"X-Dorva-App", utf8(r.version)},
        {"X-Dorva-Model", utf8(r.model)},
        {"Forward-Service-Name", kForwardServiceName},
    };
}

bool Uploader::isUploadableFile(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The folder the file lies in, with every link on the way resolved, must be one of ours (or below).
    const QFileInfo file(path);
    const QString parent = canonicalFolder(file.absolutePath());
    if (parent.isEmpty()) return false;
    const QString resolved = parent + QLatin1Char('/') + file.fileName();
    const QString folders[] = {PPathManager::getInstance()->getLogRootPath(), Log::GetInstance().crashReportDir()};
    for (const QString& folder : folders) {
        const QString root = canonicalFolder(folder);
        if (!root.isEmpty() && PPathManager::isInsideFolder(resolved, root)) return true;
    }
    return false;
}

Uploader::FileStamp Uploader::stampOf(const QString& path) {
    const QFileInfo info(path);
    return {info.exists() ? info.size() : -1, info.lastModified()};
}

}  // namespace Lyn
