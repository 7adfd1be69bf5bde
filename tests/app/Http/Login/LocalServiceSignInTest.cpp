// skyvane-localservice as scripts/run.sh starts it: each demo account of the README signs in by
// password and by the SMS code the service prints, through the real clients (a driver process that
// finds the service through the "config" the service wrote).
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "LeakTracerCrash.h"
#include "TestWait.h"

using SkyvaneTest::waitUntil;

namespace {

// Lines a process wrote on stdout so far, kept across reads.
class Lines {
public:
    // The process is held by reference and has to outlive this object. Reading takes the bytes out
    // of the QProcess, so standard output read elsewhere would never show up in these lines.
    explicit Lines(QProcess& process) : m_process(process) {}
    QStringList all() {
        // A read can end in the middle of a line or of a UTF-8 character. The tail stays in
        // m_buffer until its newline arrives, and only whole lines are decoded: "sms 1" followed
        // by "23\n" gives the one line "sms 123".
        m_buffer += m_process.readAllStandardOutput();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
        return m_lines;
    }
    // The first line that starts with prefix, waiting for it.
    QString wait(const QString& prefix, int timeout_ms = SkyvaneTest::kWaitMs) {
        // Stays null if the time runs out, which callers notice by an empty check or a failed
        // comparison. Every poll scans from the first line kept, so a line that arrived before the
        // call is found too, and a second wait with the same prefix returns the same line.
        QString found;
        waitUntil(
            [&] {
                for (const QString& line : all()) {
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            timeout_ms);
        return found;
    }

private:
    QProcess& m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

}  // namespace

TEST(LocalServiceSignInTest, TheDemoAccountsSignInByPasswordAndByThePrintedCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess service;
    service.setProgram(QStringLiteral(LOCAL_SERVICE));
    // The config is written below data, which becomes the driver's XDG_DATA_HOME further down; the
    // two paths have to agree or the driver can't find the service.
    service.setArguments({"--port", "0", "--state-dir", dir.filePath("service"), "--write-config",
                          data + QStringLiteral("/Skyvane/config")});
    // Keeps error output away from the lines matched by prefix, and available for the failure
    // message below.
    service.setProcessChannelMode(QProcess::SeparateChannels);
    service.start();
    ASSERT_TRUE(service.waitForStarted(SkyvaneTest::kWaitMs));
    Lines serviceOut(service);
    // Waiting for this line also holds the drivers back until the service has announced its room
    // address.
    const QString roomLine = serviceOut.wait(QStringLiteral("room udp://127.0.0.1:"));
    ASSERT_FALSE(roomLine.isEmpty()) << service.readAllStandardError().constData();
    const QString roomAddress = roomLine.mid(QStringLiteral("room udp://").size());

    // Starts from the full environment and redirects just the home and XDG directories into the
    // temporary one, so the user's own settings are neither read there nor changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    struct Account {
        const char* phone;
        const char* uid;
    };
    for (const Account& account :
         {Account{"13800000001", "10001"}, Account{"13800000002", "10002"}, Account{"13800000003", "10003"},
          Account{"13800000004", "10004"}}) {
        QProcess driver;
        driver.setProcessEnvironment(env);
        driver.setProgram(QStringLiteral(SIGNIN_DRIVER));
        driver.setArguments({QString::fromLatin1(account.phone), QStringLiteral("skyvane123")});
        driver.start();
        ASSERT_TRUE(driver.waitForStarted(SkyvaneTest::kWaitMs));
        Lines out(driver);
        EXPECT_EQ(out.wait("password "), QStringLiteral("password 0 ") + account.uid) << account.phone;
        EXPECT_EQ(out.wait("room "), QStringLiteral("room 0 ") + roomAddress);
        EXPECT_EQ(out.wait("fetched "), QStringLiteral("fetched ok"));
        // serviceOut keeps the lines of earlier accounts as well, so the phone number has to be
        // part of the prefix.
        const QString sms = serviceOut.wait(QStringLiteral("sms ") + account.phone + " ");
        // The code is captured as text, which keeps leading zeros: "sms 13800000001 0427" gives
        // "0427".
        const QRegularExpressionMatch code = QRegularExpression("^sms [0-9]{11} ([0-9]{4})$").match(sms);
        ASSERT_TRUE(code.hasMatch()) << sms.toStdString();
        driver.write(code.captured(1).toLatin1() + "\n");
        EXPECT_EQ(out.wait("code "), QStringLiteral("code 0 %1 32").arg(account.uid));
        EXPECT_EQ(out.wait("digest "), QStringLiteral("digest 0"));
        // The exit code below is meaningful only after the process has ended.
        ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(driver));
        // LeakSanitizer's tracer crashing at the driver's exit is no failure of the sign-in (LeakTracerCrash.h).
        const QByteArray errors = driver.readAllStandardError();
        EXPECT_TRUE(driver.exitCode() == 0 || SkyvaneTest::onlyLeakTracerCrashed(driver.exitCode(), errors.toStdString()))
            << driver.exitCode() << " " << errors.constData();
    }
    service.terminate();
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(service));
}
