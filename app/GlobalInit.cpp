#include "GlobalInit.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPixmapCache>

// libParlo's description of the host (its Base layer).
#include "Base/SystemInfo.h"
#include "Base/FontLoader.h"
#include "Base/Locale.h"
#include "Base/commandline/CArgumentParser.h"
#include "Common/FileSysUploader/FileSystemUploader.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"
#include "Common/network/HttpDeviceInfo.h"
#include "Common/network/PNetworkAccessManager.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/SkinStyleSheet.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiWidgets.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/Cache/CacheSpaceNotice.h"
#include "model/course/PCourseUserManager.h"

namespace {

// Ruv line pieces of the program: file, thread, line and function. The log file adds time and level.
constexpr Ruv::PLOG_TYPE kProgramLogTypes =
    Ruv::PLOG_TYPE(Ruv::PLOG_TYPE_FILE | Ruv::PLOG_TYPE_THREAD | Ruv::PLOG_TYPE_LINE | Ruv::PLOG_TYPE_FUNCTION);

const char* const kStringTable = ":/Locales/zh-CN.txt";
const char* const kLogKey = "Skyvane";

// Ruv levels 1..4 to log-file levels; everything else is debug, which never reaches the file.
constexpr Lyn::LogLevel kLevelMap[] = {Lyn::LOG_INFO, Lyn::LOG_WARNING, Lyn::LOG_ERROR, Lyn::LOG_ERROR};

// The extra fonts, in the resource folder: Debian's stand-ins for the race gadget's digit font and the
// board's text font, registered in that order.
const char* const kStartupFonts[] = {"fonts/DejaVuSans-Bold.ttf", "fonts/NotoSansCJK-Regular.ttc"};
// The family every widget text uses by default (Chinese text and its width rules).
const char* const kDefaultFontFamily = "Noto Sans CJK SC";
// Pixmap cache limit of the program, in KB.
constexpr int kPixmapCacheLimitKb = 204800;
// The start-up key that skips the update check.
const char* const kNoCheckUpdate = "noCheckUpdate";

QMap<QString, QString>& startupArguments() {
    static QMap<QString, QString> arguments;
    return arguments;
}

}  // namespace

void GlobalLogHandler(int level, const char* text) {
    const Lyn::LogLevel mapped = (level >= 1 && level <= 4) ? kLevelMap[level - 1] : Lyn::LOG_DEBUG;
    Lyn::Log::GetInstance().LogMsg(mapped, text ? QString::fromUtf8(text) : QString());
}

void GlobalInit() {
    Lyn::Locale::GetInstance().Init(QString::fromLatin1(kStringTable));
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    Ruv::setLogTypes(kProgramLogTypes);
    Ruv::setLogHandler(GlobalLogHandler);
    Lyn::Log& log = Lyn::Log::GetInstance();
    log.SetKey(QString::fromLatin1(kLogKey));
    log.Init();
    log.InitAndCheckUploadLog();
    log.StartUploadProc();
    // Every request names the device as the session library describes it.
    Lyn::HttpDeviceInfo::setDeviceInfo(QString::fromStdString(Base::SystemInfo::GetBrand()),
                                       QString::fromStdString(Base::SystemInfo::GetModel()));
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    // The skin comes last: its colour table must be complete before any window is built.
    RORirode::init();
    RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
    // Server errors are shown with the kit's toast.
    Lyn::HttpUiWidgets::install();
    // A courseware package refused for lack of disk space is told with that toast too.
    Lyn::CacheSpaceNotice::install();
    // A room connect asks the course roster for the members of its class.
    PCourseUserManager::installRoomServiceHook();
}

void GlobalUnInit() {
    // main has released the facade (UnInit); nothing calls the bridge any more.
    Lyn::ZoneFrameWrapper::DestroyInstance();
    // Joins the Qt network thread before exit tears OpenSSL down under it.
    // An engine never used is not made here: making one loads Qt's bearer plug-ins, which ask D-Bus for the
    // system bus, and that call can hang for good while the program ends.
    if (PNetworkAccessManager* engine = PNetworkAccessManager::existingInstance()) engine->shutdown();
    Lyn::Log::GetInstance().UnInit();
    // The cloud files' uploader stops the upload library, when it was ever created.
    Lyn::FileSystemUploader::Destroy();
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
}

void ApplyStartupSettings(QApplication& app, const QString& resourceDir) {
    Lyn::SkinStyleSheet::apply(app);
    // A font that cannot be registered leaves the default fonts in charge; start-up goes on.
    for (const char* font : kStartupFonts) {
        Lyn::FontLoader::LoadFontFromFile(QDir(resourceDir).filePath(QString::fromLatin1(font)));
    }
    QFont font = QApplication::font();
    RUV_LOG_INFO(QStringLiteral("default font") + QStringLiteral(":") +
                 QStringLiteral("font=%1").arg(RuvDebugString(font)));
    font.setFamily(QString::fromLatin1(kDefaultFontFamily));
    RUV_LOG_INFO(QStringLiteral("adjuest default font") + QStringLiteral(":") +
                 QStringLiteral("font=%1").arg(RuvDebugString(font)));
    QApplication::setFont(font);

    QMap<QString, QString>& arguments = startupArguments();
    arguments.clear();
    CArgumentParser::ParseArguments(QApplication::arguments(), arguments);
    // Arguments may carry a token or a password.
    RUV_LOG_INFO(QStringLiteral("(static_cast<QApplication *>(QCoreApplication::instance()))->arguments()=%1")
                     .arg(Ruv::SecretMasker::mask(RuvDebugString(QApplication::arguments()))));
    QPixmapCache::setCacheLimit(kPixmapCacheLimitKb);
}

const QMap<QString, QString>& StartupArguments() { return startupArguments(); }

bool IsUpdateCheckSkipped() { return startupArguments().contains(QString::fromLatin1(kNoCheckUpdate)); }
