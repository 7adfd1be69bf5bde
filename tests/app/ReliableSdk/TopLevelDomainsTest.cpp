#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "ReliableSdk/CCommonSocket.h"
#include "ReliableSdk/TopLevelDomains.h"
#include "TestPaths.h"
#include "TestWait.h"

using ReliableSdk::CCommonSocket;

TEST(TopLevelDomainsTest, HostCheckTable) {
    struct Case {
        std::string host;
        bool valid;
    };
    const Case cases[] = {
        {"push.skyvane.com", true},
        {"push-rd.skyvane.cn", true},
        {"a_b.example.org", true},
        {"x.xn--p1ai", true},          // an internationalised top-level domain in its ASCII form
        {"host.arpa", true},
        {"com", true},                 // one label that is itself a top-level domain
        {"localhost", false},
        {"push.skyvane.example", false},
        {"push.skyvane.COM", false},   // compared exactly
        {"push..skyvane.com", false},  // an empty label
        {".skyvane.com", false},
        {"skyvane.com.", false},       // a trailing dot
        {"-push.skyvane.com", false},
        {"push-.skyvane.com", false},
        {"push.skyvane-.com", false},
        {"pu sh.skyvane.com", false},
        {"push.skyvane.c*m", false},
        {"", false},
        {std::string(64, 'a') + ".com", false},
        {std::string(63, 'a') + ".com", true},
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(57, 'd') +
             ".com",
         true},  // 253 characters
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(58, 'd') +
             ".com",
         false},  // 254
        {"|com", false},
        {"om", true},  // Oman; "|om|" must not match inside "|com|"
        {"co", true},
        {"mm", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCommonSocket::CheckHost(c.host.c_str()), c.valid) << c.host;
    }
    EXPECT_FALSE(CCommonSocket::CheckHost(nullptr));
}

TEST(TopLevelDomainsTest, ListShape) {
    const char* list = ReliableSdk::kTopLevelDomains;
    const size_t length = std::strlen(list);
    ASSERT_GT(length, 2u);
    EXPECT_EQ(list[0], '|');
    EXPECT_EQ(list[length - 1], '|');
    size_t names = 0;
    for (size_t i = 1; i < length; ++i) names += (list[i] == '|');
    EXPECT_GT(names, 1000u);
    EXPECT_LT(names, 2000u);
    for (size_t i = 0; i < length; ++i) {
        const char c = list[i];
        EXPECT_TRUE(c == '|' || c == '-' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << i;
    }
    for (const char* tld : {"|com|", "|net|", "|org|", "|edu|", "|gov|", "|int|", "|mil|", "|arpa|", "|cn|", "|de|",
                            "|app|", "|cloud|", "|zone|", "|xn--fiqs8s|"}) {
        EXPECT_NE(std::strstr(list, tld), nullptr) << tld;
    }
}

TEST(TopLevelDomainsTest, GeneratorReproducesTheCommittedList) {
    // Both come with scripts/install-deps.sh: without them the check cannot run, which is a failure.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat")))
        << "publicsuffix is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("TopLevelDomains.cpp"));
    QProcess tool;
    tool.start(python, {SkyvaneTest::sourceDir() + QStringLiteral("/tools/publicsuffix/make_tld_list.py"),
                        QStringLiteral("--output"), output});
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(tool));
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile generated(output);
    QFile committed(SkyvaneTest::sourceDir() + QStringLiteral("/app/ReliableSdk/TopLevelDomains.cpp"));
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(generated.readAll() == committed.readAll()) << "rerun tools/publicsuffix/make_tld_list.py";
}
