#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include "Base/log/LogUploadRecord.h"

namespace LogUploaderTest {

// A procfs-shaped folder the uploader reads instead of /proc, so other programs of this user named
// like the main program (other test runs on the machine) never take part. It holds links to real
// process folders, or made-up process folders.
class ProcessFixture {
public:
    ProcessFixture();
    QString root() const { return m_dir.path(); }
    // "<root>/<pid>" -> "/proc/<pid>": the real process, as long as it lives.
    bool linkProcess(qint64 pid);
    // A made-up process folder: "status" with the user id, "exe" a link to exeTarget (none when empty),
    // "cmdline" as given (words separated by NULs).
    bool addProcess(qint64 pid, uid_t uid, const QString& exeTarget, const QByteArray& commandLine);
    bool removeProcess(qint64 pid);

private:
    QTemporaryDir m_dir;
};

// A process under the main program's file name ("Skyvane").
class MainProgramSleeper {
public:
    MainProgramSleeper();
    ~MainProgramSleeper();
    bool start();
    qint64 pid() const { return m_process.processId(); }
    // Ends it and waits until it is gone (no zombie left).
    void stop();

private:
    QProcess m_process;
};

// One row of the log-upload table, as the main program's hand-off writes it.
Lyn::LogUploadRecord::UploadRecord record(const QString& filePath, int logType, int flag);
// Adds the rows to the database at dbPath (created when missing).
bool addRows(const QString& dbPath, const QVector<Lyn::LogUploadRecord::UploadRecord>& rows);
// (filePath, flag) of every row, read through a connection of its own.
QVector<QPair<QString, int>> rowsOf(const QString& dbPath);
QStringList pathsOf(const QString& dbPath);

// The "config" of the test environment in appData: the upload configuration folder, the uploader's
// pass length and its process list.
bool writeProgramConfig(const QString& appData, const QString& uploadConfigDir, int passMs, const QString& processRoot);
// The text of the uploader's own log files in logDir ("TLoguploader_*.txt"), oldest first.
QString uploaderLog(const QString& logDir);
QStringList uploaderLogFiles(const QString& logDir);
// Bytes of a repeating pattern.
QByteArray pattern(int size, char seed);

}  // namespace LogUploaderTest
