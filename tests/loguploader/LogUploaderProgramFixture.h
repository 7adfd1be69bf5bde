#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

#include "LogUploaderTestSupport.h"
#include "TempHome.h"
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
    // Waits for the program's end; true when it ended by itself with exit code 0.
    static bool endsWithZero(QProcess& process, int timeoutMs = 60000);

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
