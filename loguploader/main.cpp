// skyvane_loguploader: sends the log files and crash reports the main program queued in its log-upload
// record database (the one argument), then exits. Started detached by the main program, it outlives it.
#include <QCoreApplication>
#include <QDebug>
#include <memory>

#include "Base/Locale.h"
#include "Base/ServerConfig.h"
#include "Base/SingleApplication.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Uploader.h"

namespace {

const char* const kStringTable = ":/LogUploader/Resources/Locales/zh-CN.txt";
// Shared with the main program, so both use one application-data folder (logs, records, "config").
const char* const kApplicationName = "Skyvane";
const char* const kLogKey = "TLoguploader";
// File, thread id, line and function; the log file adds time and level.
constexpr Ruv::PLOG_TYPE kLogTypes =
    Ruv::PLOG_TYPE(Ruv::PLOG_TYPE_FILE | Ruv::PLOG_TYPE_THREAD | Ruv::PLOG_TYPE_LINE | Ruv::PLOG_TYPE_FUNCTION);

// The pass length and the process list of the test environment ("config" with ENV=rd).
void applyTestSettings(Lyn::Uploader& uploader) {
    const Lyn::ServerConfig& config = Lyn::ServerConfig::GetInstance();
    bool ok = false;
    const int passMs = config.testSetting(Lyn::ServerConfig::kLogUploadPassKey).toInt(&ok);
    if (ok && passMs > 0) uploader.setPassInterval(passMs);
    const QString processRoot = config.testSetting(Lyn::ServerConfig::kLogUploadProcessRootKey);
    if (!processRoot.isEmpty()) uploader.setProcessRoot(processRoot);
}

}  // namespace

// Ruv levels onto the log file's: 1 info, 2 warning, 3 and 4 error, anything else debug.
void RuvLogFun(int level, const char* text) {
    Lyn::LogLevel mapped = Lyn::LOG_DEBUG;
    if (level == Ruv::LOG_LEVEL_INFO) mapped = Lyn::LOG_INFO;
    if (level == Ruv::LOG_LEVEL_WARNING) mapped = Lyn::LOG_WARNING;
    if (level == Ruv::LOG_LEVEL_CRITICAL || level == Ruv::LOG_LEVEL_FATAL) mapped = Lyn::LOG_ERROR;
    Lyn::Log::GetInstance().LogMsg(mapped, text ? QString::fromUtf8(text) : QString());
}

int main(int argc, char* argv[]) {
    // Named before the string table says so: a table that fails to load must not move the data folder.
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    auto app = std::make_unique<QCoreApplication>(argc, argv);

    Lyn::SingleApplication* guard =
        Lyn::SingleApplication::CreateSingleApp(QString::fromLatin1(Lyn::UPLOADER_IDENTTIFIER));
    if (!guard->isRunning()) {
        Lyn::Locale::GetInstance().Init(QString::fromLatin1(kStringTable));
        const QString name = Lyn::Locale::GetInstance().GetStringFromID(QStringLiteral("IDS_APP_NAME_EN"));
        if (!name.isEmpty()) QCoreApplication::setApplicationName(name);

        Ruv::setLogTypes(kLogTypes);
        Ruv::setLogHandler(RuvLogFun);
        Lyn::Log& log = Lyn::Log::GetInstance();
        log.SetKey(QString::fromLatin1(kLogKey));
        log.Init();

        qInfo() << "logupdater.......................";
        RUV_LOG_INFO(QStringLiteral("argc=%1").arg(RuvDebugString(argc)) + QStringLiteral(",") +
                     QStringLiteral("(static_cast<QApplication *>(QCoreApplication::instance()))->arguments()=%1")
                         .arg(Ruv::SecretMasker::mask(RuvDebugString(QCoreApplication::arguments()))));
        if (argc > 1) {
            auto uploader = std::make_unique<Lyn::Uploader>();
            applyTestSettings(*uploader);
            if (uploader->Start(QCoreApplication::arguments().constLast())) app->exec();
            uploader.reset();
        } else {
            qCritical() << "error arguments";
        }
    }
    Lyn::Log::GetInstance().UnInit();
    Lyn::SingleApplication::DestroySingleApp();
    app.reset();
    return 0;
}
