#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackHttpsServer.h"
#include "TestWait.h"
#include "UploadService.h"
#include "upload_sdk.h"

namespace UploadTest {

// The credential store of the tests: tokens in memory; setFailing(true) fails every call as a
// missing keyring does.
class MemoryTokenStore : public upload_credential_store {
public:
    result read_token(const std::string& service, const std::string& account, std::string& token) override;
    result write_token(const std::string& service, const std::string& account, const std::string& token) override;
    result remove_token(const std::string& service, const std::string& account) override;

    void setFailing(bool failing);
    void clear();
    size_t size() const;
    int writes() const;
    std::string tokenOf(const std::string& account) const;
    void put(const std::string& service, const std::string& account, const std::string& token);

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_items;
    bool m_failing = false;
    int m_writes = 0;
};

// Every progress report of the library, in order.
class ProgressLog {
public:
    static void callback(const char* path, int percent, void* context);
    std::vector<std::pair<std::string, int>> events() const;
    std::vector<int> percentsOf(const std::string& path) const;
    // Waits (without an event loop) until path has reported percent.
    bool waitFor(const std::string& path, int percent, int timeout_ms = SkyvaneTest::kWaitMs) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::pair<std::string, int>> m_events;
};

// One per test process: the loopback HTTPS server with the upload service and its table.
class UploadEnvironment : public ::testing::Environment {
public:
    static UploadEnvironment* instance();
    void SetUp() override;
    void TearDown() override;

    SkyvaneServers::LoopbackHttpsServer& server() { return *m_server; }
    SkyvaneServers::UploadService& service() { return *m_service; }
    QString caFile() const { return m_caFile; }
    const AuthTable::Bytes& table() const { return m_table; }
    quint16 closedPort() const { return m_closedPort; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SkyvaneServers::LoopbackHttpsServer> m_server;
    std::unique_ptr<SkyvaneServers::UploadService> m_service;
    QString m_caFile;
    AuthTable::Bytes m_table{};
    quint16 m_closedPort = 0;
};

// A fresh data and configuration folder per test, the in-memory store and the progress log
// registered, the library stopped at the end.
class UploadTestBase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SkyvaneServers::LoopbackHttpsServer& server() { return UploadEnvironment::instance()->server(); }
    SkyvaneServers::UploadService& service() { return UploadEnvironment::instance()->service(); }

    // upload.json pointing at the loopback service (environment "rd").
    QJsonObject defaultConfig() const;
    bool writeConfig(const QJsonObject& config);
    bool writeConfigText(const QByteArray& text);
    bool start(const QJsonObject& config, const char* env = "rd");
    bool start() { return start(defaultConfig()); }

    std::string dataDir() const { return m_data.path().toStdString(); }
    std::string configDir() const { return m_config.path().toStdString(); }
    std::string dbPath() const { return dataDir() + "/upload.db"; }
    QByteArray infoLog() const;
    QByteArray errorLog() const;

    // A file of the given bytes under the data folder's "files/".
    std::string makeFile(const QString& name, const QByteArray& content) const;
    static QByteArray pattern(int size, int seed = 1);
    // The headers the cloud files page sends, with a uid and a phone number.
    static std::map<std::string, std::string> headers(const std::string& fileKey = std::string());

    // Rows of "upload_resume" as (column name -> text).
    std::vector<std::map<std::string, std::string>> rows() const;
    // Requests the service received for a path.
    QList<SkyvaneServers::ServedRequest> requestsTo(const char* path) const;
    // The values of X-Content-Range of every piece, in order.
    QStringList pieceRanges() const;
    // Tracking reports taken off the queue since the start.
    std::vector<std::string> reports() const;
    bool waitForReport(const std::function<bool(const std::string&)>& match,
                       int timeout_ms = SkyvaneTest::kWaitMs) const;

    MemoryTokenStore store;
    ProgressLog progress;

private:
    QTemporaryDir m_data;
    QTemporaryDir m_config;
    mutable std::mutex m_reportMutex;
    std::vector<std::string> m_reports;
};

// Waits without an event loop.
bool waitFor(const std::function<bool()>& predicate, int timeout_ms = SkyvaneTest::kWaitMs);

// The release of a request the service holds (UploadService::holdNext). Opened at the latest when it
// goes out of scope, so a failing test never leaves the server's thread waiting.
class Release {
public:
    Release() : m_future(m_promise.get_future().share()) {}
    ~Release() { open(); }
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    std::shared_future<void> future() const { return m_future; }
    void open() {
        if (m_open) return;
        m_open = true;
        m_promise.set_value();
    }

private:
    std::promise<void> m_promise;
    std::shared_future<void> m_future;
    bool m_open = false;
};

}  // namespace UploadTest
