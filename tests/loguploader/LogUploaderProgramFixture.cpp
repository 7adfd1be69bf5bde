/*
 * Runs the uploader executable as a child process against the loopback upload service and watches
 * it from outside: through /proc, its log text and the uploads the service has completed. SetUp()
 * builds the folders and the config before a test starts a program, and environment() hands the
 * child the temporary home and runtime folder. The service belongs to a shared environment, so
 * SetUp() resets it before each test.
 */
#include "LogUploaderProgramFixture.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProcessStacks.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UploadTestSupport.h"

namespace LogUploaderTest {

void ProgramFixture::SetUp() {
    UploadTest::UploadEnvironment* env = UploadTest::UploadEnvironment::instance();
    env->server().clearHandlers();
    env->service().reset();
    // Tests compare the uploaded bytes with the file's, so the service has to keep them.
    env->service().setKeepContent(true);
    env->service().install();
    env->server().clearRequests();

    appData = home.appDataPath();
    logDir = appData + QStringLiteral("/log");
    crashDir = appData + QStringLiteral("/CrashReports");
    ASSERT_TRUE(QDir().mkpath(logDir));
    ASSERT_TRUE(QDir().mkpath(crashDir));
    dbPath = logDir + QStringLiteral("/upload_info");
    uploadConfigDir = home.path() + QStringLiteral("/upload-config");
    ASSERT_TRUE(
        SkyvaneServers::UploadService::writeConfig(uploadConfigDir, env->server(), env->caFile(), env->table()));
    runtimeDir = home.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtimeDir));
    // Mode 0700: the XDG base directory specification wants XDG_RUNTIME_DIR, which environment()
    // sets to this folder, open to its owner alone.
    ASSERT_TRUE(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(writeProgramConfig(appData, uploadConfigDir, kPassMs, procfs.root()));
}

QProcessEnvironment ProgramFixture::environment() const {
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    return env;
}

void ProgramFixture::startUploader(QProcess& process, const QStringList& arguments) const {
    process.setProcessEnvironment(environment());
    // The child's output goes straight to the test's own, so no pipe has to be drained while it
    // runs.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(LOGUPLOADER_EXE), arguments);
    ASSERT_TRUE(process.waitForStarted(SkyvaneTest::kWaitMs));
}

bool ProgramFixture::endsWithZero(QProcess& process, int timeoutMs) {
    if (!SkyvaneTest::waitForProcessEnd(process, timeoutMs)) return false;
    // Both checks are needed: after a crash or a kill the exit code says nothing by itself.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Scans the real /proc, not procfs, and compares whole argument words as bytes, so a path that
// merely begins with dbPath does not match. A process that ends between the listing and the open
// is skipped.
QList<qint64> ProgramFixture::uploadersOf(const QString& dbPath) {
    QList<qint64> pids;
    const QByteArray wanted = QFile::encodeName(dbPath);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        // "skyvane_loguploader\0/x/upload_info\0" splits into three words, the last one empty. An
        // empty command line gives a single empty word and falls to the size check below.
        const QList<QByteArray> words = cmdline.readAll().split('\0');
        if (words.size() < 2 ||
            QFileInfo(QFile::decodeName(words[0])).fileName() != QStringLiteral("skyvane_loguploader"))
            continue;
        if (words.contains(wanted)) pids << pid;
    }
    return pids;
}

bool ProgramFixture::uploadersEnd(const QString& dbPath, int timeoutMs) {
    // Not our children: they are gone when /proc no longer lists them (their parent reaps them).
    if (SkyvaneTest::waitUntil([&] { return uploadersOf(dbPath).isEmpty(); }, timeoutMs)) return true;
    // The list is read again, so an uploader that ended just after the wait is left alone. Stacks
    // are written before the kill because a dead process has none. The result stays false even
    // when the kill works.
    for (qint64 pid : uploadersOf(dbPath)) {
        SkyvaneTest::writeProcessStacks(static_cast<long>(pid), "an uploader did not end");
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    SkyvaneTest::waitUntil([&] { return uploadersOf(dbPath).isEmpty(); }, SkyvaneTest::kWaitMs);
    return false;
}

int ProgramFixture::passesOver(const QString& fileName) const {
    // The quotes keep out longer names and full paths: "a.txt" is counted, "/log/a.txt" and
    // "ba.txt" are not.
    return uploaderLog(logDir).count(QLatin1Char('"') + fileName + QLatin1Char('"'));
}

SkyvaneServers::UploadService& ProgramFixture::service() const {
    return UploadTest::UploadEnvironment::instance()->service();
}

std::optional<SkyvaneServers::UploadedFile> ProgramFixture::uploaded(const QString& fileKey) const {
    for (const SkyvaneServers::UploadedFile& f : service().completed()) {
        // Returns a copy of the first match, which stays valid while further uploads complete.
        if (f.fileKey == fileKey.toUtf8()) return f;
    }
    return std::nullopt;
}

bool ProgramFixture::waitForUpload(const QString& fileKey, int timeoutMs) const {
    return SkyvaneTest::waitUntil([&] { return uploaded(fileKey).has_value(); }, timeoutMs);
}

QStringList ProgramFixture::uploadedKeys() const {
    QStringList keys;
    for (const SkyvaneServers::UploadedFile& f : service().completed()) keys << QString::fromUtf8(f.fileKey);
    return keys;
}

QString ProgramFixture::file(const QString& folder, const QString& name, const QByteArray& content) const {
    const QString path = folder + QLatin1Char('/') + name;
    // EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value. The path
    // is returned even if the write failed.
    EXPECT_TRUE(SkyvaneTest::writeFile(path, content));
    return path;
}

}  // namespace LogUploaderTest
