/*
 * Builds one text line per log call and passes it on as UTF-8 to the installed handler and, when
 * debugStatus is on, as text to Qt's debug output. ruv_log_out first drops calls below the level,
 * then appends the pieces that logTypes selects in a fixed order, ending with the content. The
 * append helpers, the setters and the getters share g_log_settings without a lock; only its level
 * and handler are atomic.
 */
#include "Common/Log/RuvLog.h"

#include <QByteArray>
#include <QDebug>
#include <QThread>
#include <cstdio>
#include <ctime>

namespace Ruv {

// All six piece flags start on, and level 1 drops LOG_LEVEL_DEBUG (0). With no handler and
// debugStatus off, a line that passes the level is still built but goes nowhere.
RuvLogSettings::RuvLogSettings()
    : testLogLevel(1),
      functionLogLevel(1),
      logLevel(1),
      debugStatus(false),
      testLogContent(QStringLiteral("RUV_TEST_CONTENT")),
      typeSeparatorBegin(QStringLiteral("[")),
      typeSeparatorEnd(QStringLiteral("]")),
      logTypes(PLOG_TYPE_FILE | PLOG_TYPE_TIME | PLOG_TYPE_THREAD | PLOG_TYPE_LINE | PLOG_TYPE_FUNCTION |
               PLOG_TYPE_LEVEL),
      logHandler(nullptr) {}

// Written by hand because std::atomic cannot be copied; a new field must be added here and in
// operator= or copies lose it.
RuvLogSettings::RuvLogSettings(const RuvLogSettings& other)
    : testLogLevel(other.testLogLevel),
      functionLogLevel(other.functionLogLevel),
      logLevel(other.logLevel.load(std::memory_order_relaxed)),
      debugStatus(other.debugStatus),
      testLogContent(other.testLogContent),
      typeSeparatorBegin(other.typeSeparatorBegin),
      typeSeparatorEnd(other.typeSeparatorEnd),
      logTypes(other.logTypes),
      logHandler(other.logHandler.load(std::memory_order_acquire)) {}

RuvLogSettings& RuvLogSettings::operator=(const RuvLogSettings& other) {
    testLogLevel = other.testLogLevel;
    functionLogLevel = other.functionLogLevel;
    logLevel.store(other.logLevel.load(std::memory_order_relaxed), std::memory_order_relaxed);
    debugStatus = other.debugStatus;
    testLogContent = other.testLogContent;
    typeSeparatorBegin = other.typeSeparatorBegin;
    typeSeparatorEnd = other.typeSeparatorEnd;
    logTypes = other.logTypes;
    logHandler.store(other.logHandler.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
}

RuvLogSettings g_log_settings;

namespace {

const QString kPieceSeparator = QStringLiteral("  ");

// Appends "<begin><label><value><end>", preceded by the two-blank separator unless it is the first piece.
void appendPiece(QString& line, bool& first, QLatin1String label, QStringView value) {
    if (!first) line += kPieceSeparator;
    first = false;
    line += g_log_settings.typeSeparatorBegin;
    line += label;
    line.append(value.data(), value.size());
    line += g_log_settings.typeSeparatorEnd;
}

void appendPiece(QString& line, bool& first, QLatin1String label, QLatin1String value) {
    if (!first) line += kPieceSeparator;
    first = false;
    line += g_log_settings.typeSeparatorBegin;
    line += label;
    line += value;
    line += g_log_settings.typeSeparatorEnd;
}

// The view points into the characters of file, so file must outlive it. Only backslashes count:
// "C:\src\a.cpp" gives "a.cpp", while "src/a.cpp" stays whole.
QStringView fileAfterLastBackslash(const QString& file) {
    const int pos = file.lastIndexOf(QLatin1Char('\\'));
    return pos < 0 ? QStringView(file) : QStringView(file).mid(pos + 1);
}

// Cuts at the last "(", then takes what follows the last "::" or, without one, the last blank:
// "void run(int)" gives "void run", then "run". The view points into function, which must outlive
// it.
QStringView shortFunctionView(const QString& function) {
    const QStringView whole(function);
    const int paren = function.lastIndexOf(QLatin1Char('('));
    const QStringView head = paren < 0 ? whole : whole.left(paren);
    QStringView name;
    const int scope = head.lastIndexOf(QLatin1String("::"));
    if (scope >= 0) {
        name = head.mid(scope + 2);
    } else {
        const int blank = head.lastIndexOf(QLatin1Char(' '));
        name = blank < 0 ? head : head.mid(blank + 1);
    }
    // Text such as "(x)" leaves nothing before the parenthesis, so the whole signature is returned
    // instead of an empty name.
    return name.isEmpty() ? whole : name;
}

// "yyyyMMdd hh:mm:ss:zzz" of now, local time. The part up to the seconds is built once a second per
// thread: the local-time conversion reads the time-zone file on every call, which made the clock the
// dearest piece of a line.
void appendTime(QString& line, bool& first) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    thread_local time_t cachedSecond = -1;
    thread_local char prefix[32];
    // Testing for a different second rather than a later one also rebuilds the prefix when the
    // clock is set back.
    if (now.tv_sec != cachedSecond) {
        struct tm local;
        localtime_r(&now.tv_sec, &local);
        std::snprintf(prefix, sizeof prefix, "%04d%02d%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cachedSecond = now.tv_sec;
    }
    const int ms = static_cast<int>(now.tv_nsec / 1000000);
    // tv_nsec stays below 1000000000, so ms is 0 to 999 and three digits are enough: 47 gives '0',
    // '4', '7', which keeps the leading zero.
    const char tail[4] = {static_cast<char>('0' + ms / 100), static_cast<char>('0' + (ms / 10) % 10),
                          static_cast<char>('0' + ms % 10), '\0'};
    if (!first) line += kPieceSeparator;
    first = false;
    line += g_log_settings.typeSeparatorBegin;
    line += QLatin1String(prefix);
    line += QLatin1Char(':');
    line += QLatin1String(tail, 3);
    line += g_log_settings.typeSeparatorEnd;
}

}  // namespace

QString shortFunctionName(const QString& function) { return shortFunctionView(function).toString(); }

void ruv_log_out(const QString& content, const QString& function, const QString& file, const QString& line,
                 PLOG_LEVEL level) {
    // The macros have tested the level already, but direct callers such as RuvLogFuncHelper rely
    // on this test.
    if (static_cast<int>(level) < g_log_settings.logLevel.load(std::memory_order_relaxed)) return;

    const PLOG_TYPE types = g_log_settings.logTypes;
    QString text;
    // Room for the whole line at once: each piece brings its separators and label (at most 5 characters),
    // the time 21, the thread id 20 and the level 8; growing the line on the way cost a copy of it.
    const int pieceExtra = kPieceSeparator.size() + g_log_settings.typeSeparatorBegin.size() +
                           g_log_settings.typeSeparatorEnd.size() + 5;
    // The seven pieces are the six optional ones and the content. With the default brackets
    // pieceExtra is 2 + 1 + 1 + 5 = 9, so 63 + 49 = 112 characters are added to the four texts.
    // This is only capacity: a longer line still grows.
    text.reserve(7 * pieceExtra + 21 + 20 + 8 + content.size() + file.size() + function.size() + line.size());
    bool first = true;
    if (types & PLOG_TYPE_TIME) appendTime(text, first);
    if (types & PLOG_TYPE_FILE) appendPiece(text, first, QLatin1String("F:"), fileAfterLastBackslash(file));
    if (types & PLOG_TYPE_LINE) appendPiece(text, first, QLatin1String("LN:"), line);
    // The temporary QString lives until the end of this statement, so the view of it holds during
    // the append.
    if (types & PLOG_TYPE_LEVEL) appendPiece(text, first, QLatin1String("LV:"), getLogLevelString(level));
    if (types & PLOG_TYPE_FUNCTION) appendPiece(text, first, QLatin1String("FUN:"), shortFunctionView(function));
    if (types & PLOG_TYPE_THREAD) {
        // A thread's id is written the same on each of its lines: its digits are made once per thread (plain
        // characters, so a line logged while the thread or the program ends still finds them).
        thread_local char tidDigits[24];
        thread_local int tidLength = 0;
        if (tidLength <= 0) {
            const auto tid = static_cast<long long>(reinterpret_cast<qintptr>(QThread::currentThreadId()));
            tidLength = std::snprintf(tidDigits, sizeof tidDigits, "%lld", tid);
        }
        appendPiece(text, first, QLatin1String("TID:"), QLatin1String(tidDigits, tidLength));
    }
    appendPiece(text, first, QLatin1String("C:"), content);

    // Loaded once into a local, so the pointer tested is the one called even if
    // setLogHandler(nullptr) runs in between.
    if (LogHandler handler = g_log_settings.logHandler.load(std::memory_order_acquire)) {
        const QByteArray utf8 = text.toUtf8();
        handler(static_cast<int>(level), utf8.constData());
    }
    if (g_log_settings.debugStatus) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug().noquote() << text;
    }
}

void setLogTypes(PLOG_TYPE types) { g_log_settings.logTypes = types; }
// Level 0 lets all the named levels pass; 5, above LOG_LEVEL_FATAL (4), drops them all.
void setLogLevel(int level) { g_log_settings.logLevel.store(level, std::memory_order_release); }
int getLogLevel() { return g_log_settings.logLevel.load(std::memory_order_relaxed); }
void setLogTypeSeparator(const QString& begin, const QString& end) {
    g_log_settings.typeSeparatorBegin = begin;
    g_log_settings.typeSeparatorEnd = end;
}
void setDebugStatus(bool status) { g_log_settings.debugStatus = status; }
// The release store pairs with the acquire load in ruv_log_out: what the installing thread wrote
// before this call is visible to the handler.
void setLogHandler(LogHandler handler) { g_log_settings.logHandler.store(handler, std::memory_order_release); }
quint32 getFunctionLogLevel() { return g_log_settings.functionLogLevel; }
quint32 getTestLogLevel() { return g_log_settings.testLogLevel; }
QString getTestLogContent() { return g_log_settings.testLogContent; }
void setTestLogContent(const QString& content) { g_log_settings.testLogContent = content; }

QString getLogLevelString(PLOG_LEVEL level) {
    switch (level) {
        case LOG_LEVEL_DEBUG: return QStringLiteral("LOG_LEVEL_DEBUG");
        case LOG_LEVEL_INFO: return QStringLiteral("LOG_LEVEL_INFO");
        case LOG_LEVEL_WARNING: return QStringLiteral("LOG_LEVEL_WARNING");
        case LOG_LEVEL_CRITICAL: return QStringLiteral("LOG_LEVEL_CRITICAL");
        case LOG_LEVEL_FATAL: return QStringLiteral("LOG_LEVEL_FATAL");
    }
    // Reached only by a number cast to PLOG_LEVEL that matches no enumerator, such as 7.
    return QStringLiteral("unknow log level");
}

}  // namespace Ruv
