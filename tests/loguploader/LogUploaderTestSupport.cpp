#include "LogUploaderTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "TestWait.h"

namespace LogUploaderTest {

ProcessFixture::ProcessFixture() = default;

bool ProcessFixture::linkProcess(qint64 pid) {
    return QFile::link(QStringLiteral("/proc/%1").arg(pid), QDir(root()).filePath(QString::number(pid)));
}

// Returns false if the pid already has an entry, because mkdir fails on an existing folder. Remove
// the old one first to replace it.
bool ProcessFixture::addProcess(qint64 pid, uid_t uid, const QString& exeTarget, const QByteArray& commandLine) {
    QDir dir(root());
    const QString name = QString::number(pid);
    if (!dir.mkdir(name)) return false;
    const QString folder = dir.filePath(name);
    QFile status(folder + QStringLiteral("/status"));
    if (!status.open(QIODevice::WriteOnly)) return false;
    // Uid has four fields in procfs (real, effective, saved and file system), and arg() fills
    // every %2 with the same id. Name is "skyvane" even for a made-up editor, so a check that
    // relied on it would count the wrong processes.
    status.write(QStringLiteral("Name:\tskyvane\nUmask:\t0022\nState:\tS (sleeping)\nPid:\t%1\nUid:\t%2\t%2\t%2\t%2\n")
                     .arg(pid)
                     .arg(uid)
                     .toUtf8());
    status.close();
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    // An empty command line writes 0 bytes, which equals its size, and leaves an empty file like
    // that of a kernel thread.
    if (!cmdline.open(QIODevice::WriteOnly) || cmdline.write(commandLine) != commandLine.size()) return false;
    cmdline.close();
    // The target does not have to exist: a dangling link still gives its text, such as
    // "/opt/skyvane/bin/Skyvane (deleted)".
    return exeTarget.isEmpty() || QFile::link(exeTarget, folder + QStringLiteral("/exe"));
}

bool ProcessFixture::removeProcess(qint64 pid) {
    const QString path = QDir(root()).filePath(QString::number(pid));
    const QFileInfo info(path);
    // A linked process must be handled first: this removes the link itself, while
    // removeRecursively() would go through it into /proc. It also works once the process has ended
    // and the link dangles.
    if (info.isSymLink()) return QFile::remove(path);
    return QDir(path).removeRecursively();
}

MainProgramSleeper::MainProgramSleeper() = default;

// Ends the child even when a failed ASSERT leaves the test early.
MainProgramSleeper::~MainProgramSleeper() { stop(); }

bool MainProgramSleeper::start() {
    m_process.start(QStringLiteral(MAIN_PROGRAM_SLEEPER), QStringList{QStringLiteral("noCheckUpdate")});
    return m_process.waitForStarted(SkyvaneTest::kWaitMs);
}

void MainProgramSleeper::stop() {
    // Makes a second call harmless: tests call stop() themselves and the destructor calls it
    // again.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    SkyvaneTest::waitForProcessEnd(m_process);
}

// Everything but the path, type and flag is fixed, and tests rely on some of it: the uid "1001"
// and the phone number at the start of the order id. The file name is cut from the path, so
// "/log/b_u.txt" is uploaded under the key "b_u.txt".
Lyn::LogUploadRecord::UploadRecord record(const QString& filePath, int logType, int flag) {
    Lyn::LogUploadRecord::UploadRecord r;
    r.logType = QString::number(logType);
    r.createTime = QStringLiteral("1767225600");
    r.platform = QStringLiteral("MAC");
    r.key = QStringLiteral("Skyvane");
    r.v1 = QString();
    r.v2 = QStringLiteral("RD");
    r.uid = QStringLiteral("1001");
    r.userName = QStringLiteral("张老师");
    r.userPhoneNum = QStringLiteral("13800138000");
    r.system = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    r.version = QStringLiteral("1.3.0.11");
    r.model = QStringLiteral("x86_64");
    r.filePath = filePath;
    r.fileName = QFileInfo(filePath).fileName();
    r.flag = flag;
    return r;
}

bool addRows(const QString& dbPath, const QVector<Lyn::LogUploadRecord::UploadRecord>& rows) {
    Lyn::LogUploadRecord store;
    if (!store.Init(dbPath)) return false;
    bool ok = true;
    // AddRecord() stands before ok, so the remaining rows are still added after one has failed.
    for (const auto& r : rows) ok = store.AddRecord(r) && ok;
    store.UnInit();
    return ok;
}

// Rows come in id order, which lets tests compare lists directly. A database that cannot be opened
// or queried gives an empty list, just like an empty table.
QVector<QPair<QString, int>> rowsOf(const QString& dbPath) {
    QVector<QPair<QString, int>> rows;
    // A fresh name for each call, since addDatabase() would replace a connection that has the same
    // name.
    const QString name = QStringLiteral("loguploader_test_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner block ends the life of db and query before removeDatabase(), which needs every
        // user of the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        // Tests read while the uploader may be writing to the same file, so a lock is waited for,
        // up to 5000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT filePath, flag FROM LogUploadRecord_v2 ORDER BY id"))) {
                while (query.next()) rows.append({query.value(0).toString(), query.value(1).toInt()});
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList pathsOf(const QString& dbPath) {
    QStringList paths;
    for (const auto& row : rowsOf(dbPath)) paths << row.first;
    return paths;
}

bool writeProgramConfig(const QString& appData, const QString& uploadConfigDir, int passMs,
                        const QString& processRoot) {
    QDir().mkpath(appData);
    QFile file(QDir(appData).filePath(QStringLiteral("config")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QString text =
        QStringLiteral("ENV=rd\nUPLOAD_CONFIG_DIR=%1\nLOG_UPLOAD_PASS_MS=%2\nLOG_UPLOAD_PROC_ROOT=%3\n")
            .arg(uploadConfigDir)
            .arg(passMs)
            .arg(processRoot);
    return file.write(text.toUtf8()) > 0;
}

QStringList uploaderLogFiles(const QString& logDir) {
    QStringList files;
    const QDir dir(logDir);
    // Sorting by name is sorting by time, because the names carry a zero-padded timestamp from
    // year to milliseconds.
    for (const QString& name : dir.entryList({QStringLiteral("TLoguploader_*.txt")}, QDir::Files, QDir::Name)) {
        files << dir.filePath(name);
    }
    return files;
}

QString uploaderLog(const QString& logDir) {
    QString text;
    for (const QString& path : uploaderLogFiles(logDir)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QByteArray pattern(int size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Seed 1 gives 1, 32, 63 and so on, wrapping at 256: i = 9 gives 280 & 0xFF = 24. As 31 is
    // odd, the pattern repeats after 256 bytes.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

}  // namespace LogUploaderTest
