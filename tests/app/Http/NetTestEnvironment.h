#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "LoopbackHttpsServer.h"
#include "RepliesDelivered.h"
#include "RuvLogLines.h"

namespace SkyvaneNetTest {

// One per test process: the loopback service (whose CA the client trusts through the "config" file,
// which also sends every service URL there), a second server whose CA nobody trusts, and the running
// HTTP worker thread.
class NetTestEnvironment : public ::testing::Environment {
public:
    static NetTestEnvironment* instance();
    // Before the environment is set up: "config" also names a folder for the upload library's
    // "upload.json" (uploadConfigDir()), empty until a test writes it.
    static void useUploadConfigDir();
    // Before the environment is set up: one more line for "config" (for example "PUSH_SERVER=host:port").
    static void addConfigLine(const QString& line);

    void SetUp() override;
    void TearDown() override;

    SkyvaneServers::LoopbackHttpsServer& service() { return *m_service; }
    SkyvaneServers::LoopbackHttpsServer& untrusted() { return *m_untrusted; }
    // A loopback port where nothing listens (connection refused).
    quint16 closedPort() const { return m_closedPort; }

private:
    NetTestEnvironment() = default;

    QTemporaryDir m_dir;
    std::unique_ptr<SkyvaneServers::LoopbackHttpsServer> m_service;
    std::unique_ptr<SkyvaneServers::LoopbackHttpsServer> m_untrusted;
    quint16 m_closedPort = 0;
};

// Fixture of the network tests: a clean service (no endpoints, no recordings) and no logged-in user.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Waits until every request the test made has been answered (see there).
    void TearDown() override;
    SkyvaneServers::LoopbackHttpsServer& service() { return NetTestEnvironment::instance()->service(); }

    // Set by a test that stops the HTTP client's worker: what the worker left never gets an outcome, and
    // nothing of it reaches the service any more.
    bool workerStopped = false;
};

// Collects every Ruv log line, down to debug ones, while it exists (any thread).
class LogCapture : public SkyvaneTest::RuvLogLines {
public:
    LogCapture() : RuvLogLines(Ruv::LOG_LEVEL_DEBUG) {}
};

}  // namespace SkyvaneNetTest
