#pragma once

#include <QFlags>
#include <QString>

#include <atomic>

// The one logging entry point of the program. Every call site passes its content, its own function
// signature, its source file and its line; the facility filters by level, builds one bracketed line and
// hands it to a single installed handler.
namespace Ruv {

enum PLOG_LEVEL : int {
    LOG_LEVEL_DEBUG = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_CRITICAL = 3,
    LOG_LEVEL_FATAL = 4,
};

enum PLOG_TYPE_FLAG {
    PLOG_TYPE_FILE = 1,
    PLOG_TYPE_TIME = 2,
    PLOG_TYPE_THREAD = 4,
    PLOG_TYPE_LINE = 8,
    PLOG_TYPE_FUNCTION = 16,
    PLOG_TYPE_LEVEL = 32,
};
Q_DECLARE_FLAGS(PLOG_TYPE, PLOG_TYPE_FLAG)

// Receives every finished line; the bytes are valid only during the call. It is called on whichever thread
// logs, so from several threads at once: what it keeps needs its own lock.
using LogHandler = void (*)(int level, const char* line);

struct RuvLogSettings {
    RuvLogSettings();
    // The level and the handler are copied as loaded at that moment.
    RuvLogSettings(const RuvLogSettings& other);
    RuvLogSettings& operator=(const RuvLogSettings& other);

    quint32 testLogLevel;
    quint32 functionLogLevel;
    // Read on every line by every thread, and set (by tests) while other threads log.
    std::atomic<qint32> logLevel;
    bool debugStatus;
    QString testLogContent;
    QString typeSeparatorBegin;
    QString typeSeparatorEnd;
    PLOG_TYPE logTypes;
    std::atomic<LogHandler> logHandler;
};

// The level and the handler may change while other threads log; the other fields are written at start-up
// before other threads exist and read without a lock afterwards.
extern RuvLogSettings g_log_settings;

void ruv_log_out(const QString& content, const QString& function, const QString& file, const QString& line,
                 PLOG_LEVEL level);

void setLogTypes(PLOG_TYPE types);
void setLogLevel(int level);
int getLogLevel();
void setLogTypeSeparator(const QString& begin, const QString& end);
void setDebugStatus(bool status);
// Installs the one handler (nullptr: none). The handler runs on any thread that logs, concurrently with
// itself. Removing or replacing it does not wait for a call already under way: the old handler may still
// run once after this returns, so what it writes to must outlive it (a static, not a local).
void setLogHandler(LogHandler handler);
quint32 getFunctionLogLevel();
quint32 getTestLogLevel();
QString getTestLogContent();
void setTestLogContent(const QString& content);
QString getLogLevelString(PLOG_LEVEL level);

// The short function name of a compiler signature: "bool Lyn::Log::Init()" gives "Init".
QString shortFunctionName(const QString& function);

}  // namespace Ruv

Q_DECLARE_OPERATORS_FOR_FLAGS(Ruv::PLOG_TYPE)

#define RUV_LOG_STR2(x) #x
#define RUV_LOG_STR(x) RUV_LOG_STR2(x)

// The call-site macros. The level test comes first, so a dropped line costs one comparison and its
// content is never built. The function text is made once per call site.
#define RUV_LOG_AT(level, content)                                                                          \
    do {                                                                                                    \
        if (static_cast<int>(level) >= ::Ruv::g_log_settings.logLevel.load(std::memory_order_relaxed)) {    \
            static const QString ruv_log_function_ = QString::fromUtf8(Q_FUNC_INFO);                        \
            ::Ruv::ruv_log_out((content), ruv_log_function_, QStringLiteral(__FILE__),                      \
                               QStringLiteral(RUV_LOG_STR(__LINE__)), (level));                            \
        }                                                                                                   \
    } while (0)

#define RUV_LOG_DEBUG(content) RUV_LOG_AT(::Ruv::LOG_LEVEL_DEBUG, content)
#define RUV_LOG_INFO(content) RUV_LOG_AT(::Ruv::LOG_LEVEL_INFO, content)
#define RUV_LOG_WARNING(content) RUV_LOG_AT(::Ruv::LOG_LEVEL_WARNING, content)
#define RUV_LOG_CRITICAL(content) RUV_LOG_AT(::Ruv::LOG_LEVEL_CRITICAL, content)
#define RUV_LOG_FATAL(content) RUV_LOG_AT(::Ruv::LOG_LEVEL_FATAL, content)
