#include "Base/log/Log.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include <time.h>

#include "Base/ServerConfig.h"
#include "Base/SingleApplication.h"
#include "Base/log/CrashCapture.h"
#include "Base/log/LogUploadRecord.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "update/PVersionInfo.h"

namespace Lyn {

namespace {

const QString kDebugArgument = QStringLiteral("-debug");
// How long the crash hook waits for a lock another thread holds (a batch being written), in 1 ms tries.
constexpr int kCrashLockTries = 200;

// The log the crash hook writes into, and the local time's distance from UTC taken at Init (the hook
// cannot ask the time-zone tables; a daylight-saving change later in the run shifts only the crash line).
std::atomic<Log*> g_crashLog{nullptr};
std::atomic<long> g_utcOffsetSeconds{0};

// Async-signal-safe helpers of the crash hook: no allocation, no locks but trylocks.
bool tryLockForCrash(QMutex& mutex) {
    for (int i = 0; i < kCrashLockTries; ++i) {
        if (mutex.tryLock()) return true;
        const struct timespec pause = {0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// "yyyy-MM-dd hh:mm:ss.zzz" of now in local time, from the civil calendar (days to year, month, day).
void crashTimestamp(char out[24]) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds.load();
    long long days = local / 86400;
    long long secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const long long ms = now.tv_nsec / 1000000;
    const long long fields[] = {year, month, day, secs / 3600, (secs / 60) % 60, secs % 60, ms};
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    const char separators[] = {'-', '-', ' ', ':', ':', '.', '\0'};
    int at = 0;
    for (int f = 0; f < 7; ++f) {
        long long v = fields[f];
        for (int d = widths[f] - 1; d >= 0; --d) {
            out[at + d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        at += widths[f];
        out[at++] = separators[f];
    }
}

// One queued line, UTF-16, written as UTF-8 through a small buffer.
void writeUtf8(int fd, const QString& line) {
    char buffer[1024];
    int used = 0;
    const QChar* data = line.constData();
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        if (used > static_cast<int>(sizeof buffer) - 4) {
            CrashCapture::WriteBytes(fd, buffer, static_cast<unsigned long>(used));
            used = 0;
        }
        uint c = data[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && data[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<ushort>(c), data[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            buffer[used++] = static_cast<char>(c);
        } else if (c < 0x800) {
            buffer[used++] = static_cast<char>(0xC0 | (c >> 6));
            buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            buffer[used++] = static_cast<char>(0xE0 | (c >> 12));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            buffer[used++] = static_cast<char>(0xF0 | (c >> 18));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buffer[used++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    CrashCapture::WriteBytes(fd, buffer, static_cast<unsigned long>(used));
}
const QString kRecordDbName = QStringLiteral("upload_info");
const QString kCrashReportFolder = QStringLiteral("CrashReports");

// "yyyy-MM-dd hh:mm:ss.zzz" of now. The part up to the seconds is built once a second per thread:
// the local-time conversion is the dearest step of a log line.
void appendTimestamp(QString& out) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    thread_local time_t cachedSecond = -1;
    thread_local char prefix[64];
    if (now.tv_sec != cachedSecond) {
        struct tm local;
        localtime_r(&now.tv_sec, &local);
        std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cachedSecond = now.tv_sec;
    }
    out += QLatin1String(prefix);
    const int ms = static_cast<int>(now.tv_nsec / 1000000);
    const char tail[5] = {'.', static_cast<char>('0' + ms / 100), static_cast<char>('0' + (ms / 10) % 10),
                          static_cast<char>('0' + ms % 10), '\0'};
    out += QLatin1String(tail, 4);
}

QLatin1String levelText(LogLevel level) {
    switch (level) {
        case LOG_DEBUG: return QLatin1String("[DEBUG]");
        case LOG_INFO: return QLatin1String("[INFO]");
        case LOG_WARNING: return QLatin1String("[WARNING]");
        case LOG_ERROR: return QLatin1String("[ERROR]");
    }
    return QLatin1String("");
}

// The first free "<stem>_<n>.txt" beside path.
QString rotatedPath(const QString& path) {
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2.txt").arg(stem).arg(n);
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

}  // namespace

Log& Log::GetInstance() {
    static Log instance;
    return instance;
}

Log::Log() = default;

Log::~Log() {
    // UnInit normally ran; a process that skipped it still must not leave the thread running.
    if (isRunning()) {
        {
            QMutexLocker lock(&m_queueLock);
            m_running = false;
            m_accepting = false;
            m_queueCondition.wakeAll();
        }
        wait();
    }
}

void Log::SetKey(const QString& key) {
    m_key = key;
    if (m_uploadRecord) m_uploadRecord->SetKey(key);
}

bool Log::Init() { return Init(QCoreApplication::arguments()); }

bool Log::Init(const QStringList& arguments) {
    const QString folder = PPathManager::getInstance()->getLogRootPath();
    if (arguments.contains(kDebugArgument, Qt::CaseSensitive)) {
        m_debug = true;
    } else {
        m_debug = false;
        const bool opened = CreateLogFile(folder);
        {
            QMutexLocker lock(&m_queueLock);
            m_running = true;
            m_accepting = opened;
        }
        start(QThread::InheritPriority);
        qInstallMessageHandler(outputMessage);
    }
    {
        const time_t now = ::time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        g_utcOffsetSeconds.store(local.tm_gmtoff);
    }
    g_crashLog.store(this);
    CrashCapture::Install(crashReportDir(), m_logFilePath, &Log::writeCrashLines);
    qCritical().noquote() << QStringLiteral(" version:") + PVersionInfo::getAppVerionInfo().fullVersionString() +
                                 QStringLiteral(__DATE__) + QStringLiteral(__TIME__);
    CreateConnections();
    return true;
}

void Log::UnInit() {
    qInstallMessageHandler(nullptr);
    CrashCapture::Uninstall();
    {
        QMutexLocker lock(&m_queueLock);
        m_accepting = false;
        if (m_running) {
            m_running = false;
            m_queueCondition.wakeAll();
        }
    }
    if (isRunning()) wait();
    {
        QMutexLocker lock(&m_fileLock);
        m_fileFd.store(-1);
        if (m_file) {
            m_file->close();
            m_file.reset();
        }
    }
    queueRotatedParts();
    if (!m_logFilePath.isEmpty() && m_uploadRecord) m_uploadRecord->UpdateRecordFlag(m_logFilePath, 1);
    if (m_uploadRecord) m_uploadRecord->UnInit();
}

QString Log::GetFormattedMsg(LogLevel level, const QString& message) {
    QString line;
    line.reserve(message.size() + 40);
    appendTimestamp(line);
    line += levelText(level);
    line += QLatin1Char(':');
    line += message;
    line += QLatin1String("\r\n");
    return line;
}

void Log::LogMsg(LogLevel level, const QString& message) {
    const QString line = GetFormattedMsg(level, message);
    if (m_debug) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug() << line;
        return;
    }
    if (level <= LOG_DEBUG) return;
    if (m_sync.load(std::memory_order_relaxed)) {
        // After a crash every line goes to disk at once, from the thread that logs it.
        writeLines(QStringList{line});
        return;
    }
    QMutexLocker lock(&m_queueLock);
    if (!m_accepting) return;
    m_lineQueue.append(line);
    if (m_threadWaiting) m_queueCondition.wakeOne();
}

void Log::LogMsgWithParam(LogLevel level, const char* format, ...) {
    char buffer[kFormatBufferBytes] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    LogMsg(level, QString::fromUtf8(buffer));
}

void Log::SetSync(bool sync) { m_sync.store(sync); }

bool Log::CreateLogFile(const QString& folder) {
    ClearLogFile(folder, kKeepLogDays);
    if (folder.isEmpty()) return false;
    const QString name = m_key + QStringLiteral("_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz")) +
                         QStringLiteral(".txt");
    const QString path = PPathManager::getInstance()->joinPath(folder, QString(), name);
    if (path.isEmpty()) return false;
    QMutexLocker lock(&m_fileLock);
    m_logFilePath = path;
    m_file = std::make_unique<QFile>(path);
    m_fileBytes = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file.reset();
        m_fileFd.store(-1);
        return false;
    }
    m_fileFd.store(m_file->handle());
    return true;
}

void Log::ClearLogFile(const QString& folder, int days) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return;
    const QDate today = QDate::currentDate();
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.txt"), QStringLiteral("*.dmp")}, QDir::Files,
                                                  QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.lastModified().date().daysTo(today) > days) QFile::remove(file.absoluteFilePath());
    }
}

void Log::SetMaxFileSize(qint64 bytes) {
    QMutexLocker lock(&m_fileLock);
    m_maxFileBytes = bytes;
}

bool Log::IsMaxFileSize() const {
    QMutexLocker lock(&m_fileLock);
    return m_file && m_fileBytes >= m_maxFileBytes;
}

void Log::CreateConnections() {
    // crashHappened is not tied to OnCrashHappened: a crashing thread writes the crash line itself instead
    // of waiting for the GUI thread, which may be the one that is stuck.
    m_mainThreadId = QThread::currentThreadId();
    qCritical().noquote() << QStringLiteral("CreateConnections QThread::currentThreadId()  ")
                          << reinterpret_cast<quintptr>(m_mainThreadId);
}

QString Log::logFilePath() const {
    QMutexLocker lock(&m_fileLock);
    return m_logFilePath;
}

QString Log::crashReportDir() const {
    if (!m_crashReportDir.isEmpty()) return m_crashReportDir;
    return PPathManager::createPath(PPathManager::getInstance()->getAppDataRootPath(), kCrashReportFolder);
}

bool Log::InitLogRecord() {
    m_uploadRecord = QSharedPointer<LogUploadRecord>::create();
    m_uploadRecord->SetKey(m_key);
    m_uploadRecord->SetEnv(ServerConfig::GetInstance().GetEnvStr());
    m_uploadRecord->SetVersion(PVersionInfo::getAppVerionInfo().fullVersionString());
    PPathManager* paths = PPathManager::getInstance();
    m_recordDbPath = paths->joinPath(paths->getLogRootPath(), QString(), kRecordDbName);
    if (m_recordDbPath.isEmpty()) return false;
    return m_uploadRecord->Init(m_recordDbPath);
}

void Log::InitAndCheckUploadLog() {
    if (!InitLogRecord()) return;
    m_uploadRecord->CheckUploadRecord();
}

void Log::StartUploadProc() {
    const QString program =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QDir::separator() + LOG_UPLOADER_EXE);
    // Started directly, never through a shell, with the database path as its only argument. It outlives
    // us, so it must not keep our terminal or the pipes of whoever started us open (it keeps its own log).
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{m_recordDbPath});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const bool ret = process.startDetached();
    RUV_LOG_INFO(QStringLiteral("Start log process") + QStringLiteral(":") +
                 QStringLiteral("uploadProcPath=%1").arg(RuvDebugString(program)) + QStringLiteral(",") +
                 QStringLiteral("log_upload_record_db_path_=%1").arg(RuvDebugString(m_recordDbPath)) +
                 QStringLiteral(",") + QStringLiteral("ret=%1").arg(RuvDebugString(ret)));
}

void Log::SetUserInfo(quint32 uid, const QString& account, const QString& name) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                 QStringLiteral("user_account=%1").arg(RuvDebugString(account)) + QStringLiteral(",") +
                 QStringLiteral("user_name=%1").arg(RuvDebugString(name)) + QStringLiteral(",") +
                 QStringLiteral("log_upload_record_=%1").arg(RuvDebugString(m_uploadRecord.data())));
    if (!m_uploadRecord) return;
    m_uploadRecord->SetUserInfo({uid, account, name});
    uploadMacDumps();
    if (!m_logFilePath.isEmpty()) queueFile(m_logFilePath, LogUploadRecord::kLogTypeRunLog, 0);
    // Parts of this run's log that filled up before anybody logged in.
    queueRotatedParts();
}

void Log::uploadMacDumps() {
    const QDir dir(crashReportDir());
    const QFileInfoList reports =
        dir.entryInfoList({QString::fromLatin1(CrashCapture::kReportPattern)}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& report : reports) {
        if (report.isSymLink()) continue;
        QFile file(report.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        file.close();
        if (m_uploadRecord) queueFile(report.absoluteFilePath(), LogUploadRecord::kLogTypeCrashReport, 1);
    }
}

void Log::SetOrderId(const QString& orderId) {
    if (m_uploadRecord) m_uploadRecord->UpdateRecordOrderId(m_logFilePath, orderId);
}

void Log::UploadLogFile() {
    if (!m_logFilePath.isEmpty() && QFile::exists(m_logFilePath)) {
        const QString copy = m_logFilePath.left(m_logFilePath.size() - 4) + QStringLiteral("_u.txt");
        QFile::remove(copy);
        {
            // The copy must hold every line logged so far, also those still waiting for the log thread.
            // The file lock is taken first, as the log thread does, so no batch it holds can land after them.
            QMutexLocker lock(&m_fileLock);
            QStringList pending;
            {
                QMutexLocker queue(&m_queueLock);
                pending.swap(m_lineQueue);
            }
            writeLinesLocked(pending);
            if (m_file) m_file->flush();
        }
        if (QFile::copy(m_logFilePath, copy)) {
            queueFile(copy, LogUploadRecord::kLogTypeRunLog, 1);
        } else {
            qCritical() << "copy failed";
        }
    }
    StartUploadProc();
}

bool Log::isUploadablePath(const QString& path) const {
    return PPathManager::isInsideFolder(path, PPathManager::getInstance()->getLogRootPath()) ||
           PPathManager::isInsideFolder(path, crashReportDir());
}

bool Log::queueFile(const QString& path, int logType, int flag) {
    if (!m_uploadRecord) return false;
    if (!isUploadablePath(path)) {
        RUV_LOG_WARNING(QStringLiteral("refused to queue a file outside the log folders") + QStringLiteral(":") +
                        QStringLiteral("path=%1").arg(RuvDebugString(path)));
        return false;
    }
    return m_uploadRecord->AddLogFile(path, logType, flag);
}

void Log::queueRotatedParts() {
    QStringList parts;
    {
        QMutexLocker lock(&m_rotatedLock);
        parts.swap(m_rotatedParts);
    }
    QStringList waiting;
    for (const QString& part : parts) {
        // Complete, so ready at once. Without a user (before the first login) the store refuses a log
        // file; the part waits for the login.
        if (!queueFile(part, LogUploadRecord::kLogTypeRunLog, 1)) waiting << part;
    }
    if (waiting.isEmpty()) return;
    QMutexLocker lock(&m_rotatedLock);
    m_rotatedParts = waiting + m_rotatedParts;
}

void Log::writeCrashLines(const char* reportPath, int signo) {
    Log* log = g_crashLog.load();
    if (!log) return;
    // Other threads that log from now on write their lines themselves, at once.
    log->m_sync.store(true);
    // With the queue held no batch can start; with the file held the batch being written is done. Both
    // stay held: the process ends right after this hook. A lock that cannot be had (the crashing thread
    // holds it) costs only the lines it guards, never the crash line.
    const bool queueHeld = tryLockForCrash(log->m_queueLock);
    tryLockForCrash(log->m_fileLock);
    const int fd = log->m_fileFd.load();
    if (fd < 0) return;
    if (queueHeld) {
        const QStringList& queued = log->m_lineQueue;
        for (int i = 0; i < queued.size(); ++i) writeUtf8(fd, queued.at(i));
    }
    char stamp[24];
    crashTimestamp(stamp);
    CrashCapture::WriteText(fd, stamp);
    CrashCapture::WriteText(fd, "[ERROR]:!!!Crash happens, file: \"");
    CrashCapture::WriteText(fd, reportPath);
    CrashCapture::WriteText(fd, "\", signal=");
    CrashCapture::WriteNumber(fd, signo);
    CrashCapture::WriteText(fd, "\r\n");
}

void Log::OnCrashHandler(const char* crashInfo, const char* dumpFilePath) {
    qCritical() << "OnCrashHandler QThread::currentThreadId()  " << QThread::currentThreadId();
    const QString info = QString::fromUtf8(crashInfo ? crashInfo : "");
    const QString dump = QString::fromUtf8(dumpFilePath ? dumpFilePath : "");
    if (QThread::currentThreadId() == m_mainThreadId) {
        OnCrashHappened(info, dump);
        // The record store belongs to the main thread; only there are the rows marked ready now.
        if (m_uploadRecord) m_uploadRecord->CheckUploadRecord();
    } else {
        // Never wait for the GUI thread from a crashing thread: it may be the one that is stuck. The crash
        // line is written from here at once; the next start marks the rows ready.
        OnCrashHappened(info, dump);
        emit crashHappened(info, dump);
    }
}

void Log::OnCrashHappened(QString crash_info, QString dump_file_path) {
    Q_UNUSED(crash_info);
    // From here on every line goes straight to the file, these two included.
    SetSync(true);
    qCritical() << "OnCrashHappened QThread::currentThreadId()  " << QThread::currentThreadId();
    qCritical() << "!!!Crash happens, file:" << dump_file_path;
}

void CrashHandlerCb(const char* crashInfo, const char* dumpFilePath) {
    Log::GetInstance().OnCrashHandler(crashInfo, dumpFilePath);
}

bool MinidumpCallback(const char* dumpDir, const char* minidumpId, void* context, bool succeeded) {
    if (succeeded && context) {
        const QByteArray path = QByteArray(dumpDir ? dumpDir : "") + '/' + QByteArray(minidumpId ? minidumpId : "") +
                                QByteArray(".dmp");
        static_cast<Log*>(context)->OnCrashHandler("", path.constData());
    }
    return false;
}

void Log::run() {
    QStringList batch;
    for (;;) {
        {
            QMutexLocker lock(&m_queueLock);
            while (m_running && m_lineQueue.isEmpty()) {
                m_threadWaiting = true;
                m_queueCondition.wait(&m_queueLock);
                m_threadWaiting = false;
            }
            // Let a burst gather before writing it: callers append without waking this thread meanwhile,
            // and the disk sees one write and one flush per batch. A stop request cuts the pause short.
            if (m_running) m_queueCondition.wait(&m_queueLock, kBatchGatherMs);
            if (m_lineQueue.isEmpty() && !m_running) return;
        }
        // The batch is taken under the file lock, so a writer that empties the queue itself (the hand-off
        // copy) never sees an older batch land after its lines. Lines queued before the stop request are
        // written before the thread ends.
        QMutexLocker fileLock(&m_fileLock);
        {
            QMutexLocker lock(&m_queueLock);
            batch.swap(m_lineQueue);
        }
        writeLinesLocked(batch);
        batch.clear();
    }
}

void Log::writeLines(const QStringList& lines) {
    QMutexLocker lock(&m_fileLock);
    writeLinesLocked(lines);
}

void Log::writeLinesLocked(const QStringList& lines) {
    if (!m_file || lines.isEmpty()) return;
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8();
        if (m_fileBytes >= m_maxFileBytes) rotateFile();
        if (!m_file) return;
        m_file->write(bytes);
        m_fileBytes += bytes.size();
    }
    m_file->flush();
}

void Log::rotateFile() {
    // Called with m_fileLock held. The full file moves aside whole; if it cannot be moved it keeps
    // growing rather than losing the run's lines.
    m_fileFd.store(-1);
    m_file->close();
    const QString moved = rotatedPath(m_logFilePath);
    const bool renamed = QFile::rename(m_logFilePath, moved);
    if (renamed) {
        // The moved part is complete: it goes to the upload queue from the main thread, which owns the
        // record store.
        {
            QMutexLocker lock(&m_rotatedLock);
            m_rotatedParts << moved;
        }
        QMetaObject::invokeMethod(this, &Log::queueRotatedParts, Qt::QueuedConnection);
    }
    const QIODevice::OpenMode mode = renamed ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                             : (QIODevice::WriteOnly | QIODevice::Append);
    if (!m_file->open(mode)) {
        m_file.reset();
        return;
    }
    m_fileFd.store(m_file->handle());
    const QString marker = renamed ? QStringLiteral("log file reached %1 bytes, earlier lines are in %2")
                                         .arg(m_fileBytes)
                                         .arg(QFileInfo(moved).fileName())
                                   : QStringLiteral("log file reached %1 bytes and could not be moved aside")
                                         .arg(m_fileBytes);
    const QByteArray bytes = GetFormattedMsg(LOG_WARNING, marker).toUtf8();
    m_file->write(bytes);
    m_fileBytes = bytes.size();
}

void outputMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString file = context.file ? QString::fromUtf8(context.file).split(QLatin1Char('/')).last() : QString();
    const QString text = QStringLiteral("File:(%1) Line:(%2)").arg(file).arg(context.line) + QStringLiteral("  ") +
                         message;
    switch (type) {
        case QtCriticalMsg:
        case QtFatalMsg: Log::GetInstance().LogMsg(LOG_ERROR, text); break;
        case QtDebugMsg: Log::GetInstance().LogMsg(LOG_DEBUG, text); break;
        case QtInfoMsg: Log::GetInstance().LogMsg(LOG_INFO, text); break;
        case QtWarningMsg: break;
    }
}

}  // namespace Lyn
