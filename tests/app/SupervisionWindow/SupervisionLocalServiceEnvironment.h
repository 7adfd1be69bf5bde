#pragma once

// skyvane-localservice as scripts/run.sh starts it, with the demo hosts (skyvane-hostdriver) started on
// demand, for the end-to-end supervision tests. One per test process.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "TestWait.h"

namespace SkyvaneSupervisionTest {

using SkyvaneTest::waitUntil;

inline constexpr int kStartMs = 60000;

// The service and the two hosts, one per process; the "config" the service writes is the one this
// process's URL table reads (XDG_DATA_HOME), so it is set before anything reads it.
class LocalServiceEnvironment : public ::testing::Environment {
public:
    static LocalServiceEnvironment* instance() {
        static LocalServiceEnvironment* const env = new LocalServiceEnvironment;
        return env;
    }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data + QStringLiteral("/Skyvane"));
        qputenv("XDG_DATA_HOME", data.toUtf8());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        service.setProcessEnvironment(env);
        service.setProcessChannelMode(QProcess::MergedChannels);
        service.start(QStringLiteral(LOCAL_SERVICE),
                      {"--port", "0", "--state-dir", dir.filePath("service"), "--write-config",
                       data + QStringLiteral("/Skyvane/config")});
        ASSERT_TRUE(service.waitForStarted(SkyvaneTest::kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return output().contains("\nlistening ") || output().startsWith("listening "); },
                              kStartMs))
            << output().toStdString();
    }
    void TearDown() override {
        for (auto& h : hosts) stop(*h);
        stop(service);
    }
    QByteArray output() {
        log += service.readAll();
        return log;
    }
    QProcess* startHost(const QString& phone, const QString& course) {
        auto host = std::make_unique<QProcess>();
        host->setProcessEnvironment(env);
        host->setProcessChannelMode(QProcess::MergedChannels);
        host->start(QStringLiteral(HOST_DRIVER), {phone, QStringLiteral("skyvane123"), course});
        hosts.push_back(std::move(host));
        return hosts.back().get();
    }
    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.terminate();
        EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(p)) << p.program().toStdString();
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    QProcess service;
    QByteArray log;
    std::vector<std::unique_ptr<QProcess>> hosts;
};

inline bool hostReady(QProcess* p, QByteArray& seen) {
    seen += p->readAll();
    return seen.contains("camera 0");
}

// A picture that is not one flat colour (the placeholders are flat almost everywhere).
inline bool looksLikeCamera(const QImage& image) {
    if (image.isNull()) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 10) {
        for (int x = 0; x < image.width(); x += 10) colours.insert(image.pixel(x, y) & 0xF0F0F0);
    }
    return colours.size() > 8;
}

}  // namespace SkyvaneSupervisionTest
