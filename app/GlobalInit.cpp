#include "GlobalInit.h"

#include <QApplication>

#include "Base/Locale.h"
#include "Base/log/Log.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiWidgets.h"

namespace {

// Ruv line pieces of the program: file, thread, line and function. The log file adds time and level.
constexpr Ruv::PLOG_TYPE kProgramLogTypes =
    Ruv::PLOG_TYPE(Ruv::PLOG_TYPE_FILE | Ruv::PLOG_TYPE_THREAD | Ruv::PLOG_TYPE_LINE | Ruv::PLOG_TYPE_FUNCTION);

const char* const kStringTable = ":/Locales/zh-CN.txt";
const char* const kLogKey = "Skyvane";

// Ruv levels 1..4 to log-file levels; everything else is debug, which never reaches the file.
constexpr Lyn::LogLevel kLevelMap[] = {Lyn::LOG_INFO, Lyn::LOG_WARNING, Lyn::LOG_ERROR, Lyn::LOG_ERROR};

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
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    // The skin comes last: its colour table must be complete before any window is built.
    RORirode::init();
    RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
    // Server errors are shown with the kit's toast.
    Lyn::HttpUiWidgets::install();
}

void GlobalUnInit() {
    Lyn::Log::GetInstance().UnInit();
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
}
