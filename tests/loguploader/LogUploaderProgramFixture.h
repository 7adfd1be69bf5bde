#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

#include "LogUploaderTestSupport.h"
#include "TempHome.h"
#include "TestWait.h"
#include "UploadService.h"

namespace LogUploaderTest {

// The real uploader program against the loopback upload service, under a temporary home whose
// "config" points it at the service, shortens its pass and gives it its own process list.
class ProgramFixture : public SkyvaneTest::TempHomeTest {
protected:
    // Pass length of the program in these tests (5000 ms in use).
    static constexpr int kPassMs = 200;

    void SetUp() override;

    // The environment of a program started here (this home, a runtime folder of its own).
    QProcessEnvironment environment() const;
    void startUploader(QProcess& process, const QStringList& arguments) const;
    // Waits for the program's end; true when it ended by itself with exit code 0. One that does not end
    // in time has its stacks written and is killed.
    static bool endsWithZero(QProcess& process, int timeoutMs = 60000);
    // Uploaders (started by anyone, say the main program's log) working on the database at dbPath.
    static QList<qint64> uploadersOf(const QString& dbPath);
    // Waits until no uploader works on dbPath any more; one still there after the bound has its stacks
    // written and is killed, and the result is false.
    static bool uploadersEnd(const QString& dbPath, int timeoutMs = SkyvaneTest::kProgramEndMs);
    // How often the uploader's log names a record's file (once in every pass that reads the record).
    int passesOver(const QString& fileName) const;

    // The completed upload of a file key, when there is one.
    std::optional<SkyvaneServers::UploadedFile> uploaded(const QString& fileKey) const;
    bool waitForUpload(const QString& fileKey, int timeoutMs = 30000) const;
    QStringList uploadedKeys() const;
    SkyvaneServers::UploadService& service() const;

    QString file(const QString& folder, const QString& name, const QByteArray& content) const;

    ProcessFixture procfs;
    QString appData;
    QString logDir;
    QString crashDir;
    QString dbPath;
    QString uploadConfigDir;
    QString runtimeDir;
};

}  // namespace LogUploaderTest
