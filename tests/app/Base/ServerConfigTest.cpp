#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "Base/ServerConfig.h"
#include "TempHome.h"

using Lyn::ServerConfig;

namespace {

// A table built from a "config" file with the given text (no file at all when text is null).
class ServerConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<ServerConfig> make(const char* text) {
        const QString path = dir.filePath(QStringLiteral("config"));
        if (text) {
            EXPECT_TRUE(SkyvaneTest::writeFile(path, QByteArray(text)));
        }
        return std::make_unique<ServerConfig>(path);
    }
    QTemporaryDir dir;
};

const QString kProdClient = QStringLiteral("https://client.skyvane.example");

}  // namespace

TEST_F(ServerConfigTest, NoFileMeansProduction) {
    auto c = make(nullptr);
    EXPECT_EQ(c->GetEnv(), ServerConfig::PD);
    EXPECT_EQ(c->GetEnvStr(), "PD");
    EXPECT_FALSE(c->isRD());
    EXPECT_EQ(c->getUrl(ServerConfig::AuthLogin), kProdClient + "/user/auth/login");
    EXPECT_TRUE(c->hostOverride().isEmpty());
    EXPECT_TRUE(c->caCertificateFile().isEmpty());
}

TEST_F(ServerConfigTest, EnvironmentLines) {
    struct Case {
        const char* text;
        ServerConfig::ServerEnv env;
    };
    const Case cases[] = {
        {"ENV=rd\n", ServerConfig::RD},
        {"ENV=pd\n", ServerConfig::PD},
        {"  ENV \t=  rd  \r\n", ServerConfig::RD},  // key and value are trimmed
        {"ENV=rd", ServerConfig::RD},               // no final line break
        {"ENV=RD\n", ServerConfig::PD},             // values are case-sensitive
        {"env=rd\n", ServerConfig::PD},             // so are keys
        {"//ENV=rd\n", ServerConfig::PD},           // a comment
        {" //ENV=rd\n", ServerConfig::PD},          // not a comment: the key "//ENV" is ignored
        {"ENV=rd=x\n", ServerConfig::PD},           // two "=": ignored
        {"ENV rd\n", ServerConfig::PD},             // no "="
        {"ENV=rd\nENV=pd\n", ServerConfig::PD},     // the later line decides
        {"ENV=pd\nENV=rd\n", ServerConfig::RD},
        {"ENV=rd\nENV=rd=pd\n", ServerConfig::RD},           // an ignored line does not replace
        {"// a note\nOTHER=1\nENV=rd\n", ServerConfig::RD},  // other keys are read and ignored
        {"ENV=\n", ServerConfig::PD},
        {"ENV=test\n", ServerConfig::PD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make(c.text)->GetEnv(), c.env) << c.text;
    }
}

TEST_F(ServerConfigTest, ParseConfigText) {
    const QMap<QString, QString> pairs =
        ServerConfig::ParseConfigText(QStringLiteral("// c=1\n a = 1 \nb=\n=c\nd==\ne=5\ne=6\n"));
    const QMap<QString, QString> expected{{"a", "1"}, {"b", ""}, {"", "c"}, {"e", "6"}};
    EXPECT_EQ(pairs, expected);
}

TEST_F(ServerConfigTest, EnvironmentWords) {
    struct Case {
        int env;
        const char* envStr;
        const char* lower;
        const char* netdisk;
    };
    const Case cases[] = {
        {1, "RD", "rd", "velto_netdisk"},
        {2, "PD", "pd", "nimbo_netdisk_pd"},
        {0, "?", "pd", "nimbo_netdisk_pd"},
        {7, "?", "pd", "nimbo_netdisk_pd"},
    };
    auto c = make(nullptr);
    for (const Case& k : cases) {
        c->SetEnv(static_cast<ServerConfig::ServerEnv>(k.env));
        EXPECT_EQ(c->GetEnvStr(), k.envStr) << k.env;
        EXPECT_EQ(c->GetLogUploadEnv(), k.lower) << k.env;
        EXPECT_EQ(c->getNetdiskUploadEnv(), k.lower) << k.env;
        EXPECT_EQ(c->getNetdiskServiceName(), k.netdisk) << k.env;
        EXPECT_EQ(c->isRD(), k.env == 1);
    }
}

TEST_F(ServerConfigTest, TableInBothEnvironments) {
    struct Case {
        int type;
        const char* rd;
        const char* pd;
    };
    const Case cases[] = {
        {0, "https://client-rd.skyvane.example/rtc/room/connect", "https://client.skyvane.example/rtc/room/connect"},
        {2, "https://client-rd.skyvane.example/user/auth/keepalive",
         "https://client.skyvane.example/user/auth/keepalive"},
        {37, "https://client-rd.skyvane.example/course/finish", "https://client.skyvane.example/course/finish"},
        {47, "https://client-rd.skyvane.example/event/report", "https://client.skyvane.example/event/report"},
        {48, "https://file-rd.skyvane.example/filesys/ask_auth", "https://file.skyvane.example/filesys/ask_auth"},
        {50, "https://file-rd.skyvane.example:23620/upload", "https://file.skyvane.example:23620/upload"},
        {53, "push-rd.skyvane.example:9669", "push.skyvane.example:9669"},
        {55, "https://cdn.skyvane.example/client/sensi_words.txt",
         "https://cdn.skyvane.example/client/sensi_words.txt"},
        {56, "https://client-rd.skyvane.example/client/upgrade/check",
         "https://client.skyvane.example/client/upgrade/check"},
        {57, "https://track-rd.skyvane.example", "https://track.skyvane.example"},
        {52, "", ""},
        {54, "", ""},
        {-1, "", ""},
        {58, "", ""},
    };
    auto c = make("ENV=rd\n");
    for (const Case& k : cases) {
        c->SetEnv(ServerConfig::RD);
        EXPECT_EQ(c->getUrl(k.type), k.rd) << k.type;
        c->SetEnv(ServerConfig::PD);
        EXPECT_EQ(c->getUrl(k.type), k.pd) << k.type;
    }
}

TEST_F(ServerConfigTest, EveryNumberHasItsEntry) {
    auto c = make(nullptr);
    int entries = 0;
    for (int type = 0; type <= 57; ++type) {
        const QString url = c->getUrl(type);
        if (type == 52 || type == 54) {
            EXPECT_TRUE(url.isEmpty()) << type;
            continue;
        }
        ++entries;
        EXPECT_FALSE(url.contains(QLatin1String("-rd"))) << type;
        if (type != 53) {
            EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << type;
        }
        if (type <= 47 || type == 56) {
            EXPECT_TRUE(url.startsWith(kProdClient + "/")) << type;
        }
    }
    EXPECT_EQ(entries, 56);
    EXPECT_EQ(c->getUrl(ServerConfig::ClassToolDestroy), kProdClient + "/course/class_tool/destroy");
    EXPECT_EQ(c->getUrl(ServerConfig::NetdiskSearch), kProdClient + "/netdisk/search");
}

TEST_F(ServerConfigTest, ServiceDomainReplacesTheStoredOne) {
    auto c = make("ENV=rd\nSERVICE_DOMAIN = skyvane.test\n");
    EXPECT_EQ(c->serviceDomain(), "skyvane.test");
    EXPECT_EQ(c->getUrl(3), "https://client-rd.skyvane.test/user/auth/login");
    EXPECT_EQ(c->getUrl(53), "push-rd.skyvane.test:9669");
    EXPECT_EQ(c->getUrl(55), "https://cdn.skyvane.test/client/sensi_words.txt");
    c->SetEnv(ServerConfig::PD);
    EXPECT_EQ(c->getUrl(3), "https://client.skyvane.test/user/auth/login");

    for (const char* bad : {"SERVICE_DOMAIN=evil.test/x\n", "SERVICE_DOMAIN=a b\n", "SERVICE_DOMAIN=-x.test\n"}) {
        EXPECT_EQ(make(bad)->serviceDomain(), "skyvane.example") << bad;
    }
}

TEST_F(ServerConfigTest, LegacyDomains) {
    EXPECT_EQ(make(nullptr)->legacyDomains(), (QStringList{"skyvane-edu.example", "skyvane-class.example"}));
    auto c = make("SERVICE_DOMAIN=skyvane.test\nLEGACY_DOMAINS= old-a.test , old-b.test,,bad/x,skyvane.test,vane.test\n");
    // Not a domain, or inside the current one (it would be rewritten again at every read): left out.
    EXPECT_EQ(c->legacyDomains(), (QStringList{"old-a.test", "old-b.test"}));
    EXPECT_EQ(make("LEGACY_DOMAINS=\n")->legacyDomains().size(), 2);
}

TEST_F(ServerConfigTest, HostOverrideKeepsHttps) {
    auto c = make("ENV=rd\nHOST_OVERRIDE=127.0.0.1:8443\n");
    EXPECT_EQ(c->hostOverride(), "127.0.0.1:8443");
    EXPECT_EQ(c->getUrl(3), "https://127.0.0.1:8443/user/auth/login");
    EXPECT_EQ(c->getUrl(50), "https://127.0.0.1:8443/upload");
    EXPECT_EQ(c->getUrl(57), "https://127.0.0.1:8443");
    EXPECT_EQ(c->getUrl(53), "127.0.0.1:9669") << "the push server keeps its own port";
    EXPECT_TRUE(c->getUrl(52).isEmpty());

    auto named = make("ENV=rd\nHOST_OVERRIDE=localhost\n");
    EXPECT_EQ(named->getUrl(2), "https://localhost/user/auth/keepalive");
    EXPECT_EQ(named->getUrl(50), "https://localhost/upload");

    const QString testClient = QStringLiteral("https://client-rd.skyvane.example");
    for (const char* bad : {"ENV=rd\nHOST_OVERRIDE=http://127.0.0.1\n", "ENV=rd\nHOST_OVERRIDE=127.0.0.1/x\n",
                            "ENV=rd\nHOST_OVERRIDE=user@127.0.0.1\n", "ENV=rd\nHOST_OVERRIDE=127.0.0.1:99999\n"}) {
        auto b = make(bad);
        EXPECT_TRUE(b->hostOverride().isEmpty()) << bad;
        EXPECT_EQ(b->getUrl(3), testClient + "/user/auth/login") << bad;
    }
}

TEST_F(ServerConfigTest, FileHostAddresses) {
    struct Case {
        const char* config;
        const char* url;
        bool allowed;
    };
    for (const Case& c : {
             Case{nullptr, "https://file.skyvane.example/a/b.png", true},
             Case{nullptr, "http://cdn.skyvane.example/v.mp4", true},
             Case{nullptr, "HTTPS://FILE.skyvane.example/a.png", true},
             Case{nullptr, "https://file-rd.skyvane.example/a.png", false},  // the other environment's host
             Case{nullptr, "https://client.skyvane.example/a.png", false},
             Case{nullptr, "https://file.skyvane.example.evil.example/a.png", false},
             Case{nullptr, "https://user@file.skyvane.example/a.png", false},
             Case{nullptr, "ftp://file.skyvane.example/a.png", false},
             Case{nullptr, "file:///etc/hosts", false},
             Case{nullptr, "/etc/hosts", false},
             Case{nullptr, "", false},
             Case{"ENV=rd\n", "https://file-rd.skyvane.example/a.png", true},
             Case{"ENV=rd\nSERVICE_DOMAIN=school.example\n", "https://cdn.school.example/a.png", true},
             Case{"ENV=rd\nSERVICE_DOMAIN=school.example\n", "https://cdn.skyvane.example/a.png", false},
             Case{"ENV=rd\nHOST_OVERRIDE=127.0.0.1:8443\n", "https://127.0.0.1:9000/a.png", true},
             Case{"ENV=rd\nHOST_OVERRIDE=127.0.0.1:8443\n", "https://file-rd.skyvane.example/a.png", false},
         }) {
        auto config = make(c.config);
        EXPECT_EQ(config->isFileHostUrl(QString::fromLatin1(c.url)), c.allowed) << c.url << " " << (c.config ? c.config : "-");
    }
}

TEST_F(ServerConfigTest, CaCertificateFile) {
    ASSERT_TRUE(SkyvaneTest::writeFile(dir.filePath("certs/ca.pem"), "-----BEGIN CERTIFICATE-----\n"));
    EXPECT_EQ(make("ENV=rd\nCA_CERT_FILE=certs/ca.pem\n")->caCertificateFile(),
              QDir::cleanPath(dir.filePath("certs/ca.pem")))
        << "a relative path is taken from the config folder";
    const QByteArray absolute = "ENV=rd\nCA_CERT_FILE=" + dir.filePath("certs/ca.pem").toUtf8() + "\n";
    EXPECT_EQ(make(absolute.constData())->caCertificateFile(), dir.filePath("certs/ca.pem"));
    EXPECT_TRUE(make("ENV=rd\nCA_CERT_FILE=missing.pem\n")->caCertificateFile().isEmpty());
}

TEST_F(ServerConfigTest, PeekAccess) {
    EXPECT_EQ(make(nullptr)->peekAccess(), QString::fromLatin1(ServerConfig::kDefaultPeekAccess));
    EXPECT_EQ(make("PEEK_ACCESS=another text\n")->peekAccess(), "another text") << "honoured in production too";
    const QByteArray tooLong = "PEEK_ACCESS=" + QByteArray(129, 'a') + "\n";
    EXPECT_EQ(make(tooLong.constData())->peekAccess(), QString::fromLatin1(ServerConfig::kDefaultPeekAccess));
}

TEST_F(ServerConfigTest, UploadConfigDir) {
    // The upload library's configuration folder: the resource directory unless the test
    // environment names another (relative to the config folder); a missing folder is ignored.
    const QString resources = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/skyvane");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("upload")));
    struct Case {
        const char* text;
        QString expected;
    };
    const Case cases[] = {
        {nullptr, resources},
        {"ENV=rd\nUPLOAD_CONFIG_DIR=upload\n", QDir::cleanPath(dir.filePath("upload"))},
        {"ENV=pd\nUPLOAD_CONFIG_DIR=upload\n", resources},
        {"UPLOAD_CONFIG_DIR=upload\n", resources},
        {"ENV=rd\nUPLOAD_CONFIG_DIR=missing\n", resources},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make(c.text)->uploadConfigDir(), c.expected) << (c.text ? c.text : "(no file)");
    }
    const QByteArray absolute = "ENV=rd\nUPLOAD_CONFIG_DIR=" + dir.filePath("upload").toUtf8() + "\n";
    EXPECT_EQ(make(absolute.constData())->uploadConfigDir(), dir.filePath("upload"));
    EXPECT_EQ(make("ENV=rd\nUPLOAD_CONFIG_DIR=upload\n")->testSetting(ServerConfig::kUploadConfigDirKey), "upload");
}

TEST_F(ServerConfigTest, TestOnlyKeysNeedTheTestEnvironment) {
    // Outside ENV=rd a "config" file cannot redirect the service traffic nor add a trusted CA.
    ASSERT_TRUE(SkyvaneTest::writeFile(dir.filePath("ca.pem"), "-----BEGIN CERTIFICATE-----\n"));
    struct Case {
        const char* text;
        bool honoured;
    };
    const Case cases[] = {
        {"HOST_OVERRIDE=127.0.0.1:8443\nCA_CERT_FILE=ca.pem\n", false},
        {"ENV=pd\nHOST_OVERRIDE=127.0.0.1:8443\nCA_CERT_FILE=ca.pem\n", false},
        {"ENV=RD\nHOST_OVERRIDE=127.0.0.1:8443\nCA_CERT_FILE=ca.pem\n", false},
        {"HOST_OVERRIDE=127.0.0.1:8443\nCA_CERT_FILE=ca.pem\nENV=rd\n", true},
        {"ENV=rd\nHOST_OVERRIDE=127.0.0.1:8443\nCA_CERT_FILE=ca.pem\nENV=pd\n", false},
    };
    for (const Case& c : cases) {
        auto config = make(c.text);
        EXPECT_EQ(!config->hostOverride().isEmpty(), c.honoured) << c.text;
        EXPECT_EQ(!config->caCertificateFile().isEmpty(), c.honoured) << c.text;
        EXPECT_EQ(!config->testSetting(ServerConfig::kHostOverrideKey).isEmpty(), c.honoured) << c.text;
        if (!c.honoured) {
            EXPECT_FALSE(config->getUrl(3).contains(QLatin1String("127.0.0.1"))) << c.text;
        }
    }
}

TEST_F(ServerConfigTest, PushServerReplacesTheTableEntryInTheTestEnvironment) {
    auto c = make("ENV=rd\nHOST_OVERRIDE=127.0.0.1:8443\nPUSH_SERVER=127.0.0.1:40123\n");
    EXPECT_EQ(c->pushServerOverride(), "127.0.0.1:40123");
    EXPECT_EQ(c->getUrl(53), "127.0.0.1:40123") << "neither the host override nor the domain touch it";
    EXPECT_EQ(c->getUrl(3), "https://127.0.0.1:8443/user/auth/login");
    EXPECT_EQ(c->testSetting(ServerConfig::kPushServerKey), "127.0.0.1:40123");

    struct Case {
        const char* text;
        const char* push;
    };
    const Case cases[] = {
        {"PUSH_SERVER=127.0.0.1:40123\n", "push.skyvane.example:9669"},  // not honoured outside rd
        {"ENV=pd\nPUSH_SERVER=127.0.0.1:40123\n", "push.skyvane.example:9669"},
        {"ENV=rd\nPUSH_SERVER=127.0.0.1\n", "push-rd.skyvane.example:9669"},        // no port
        {"ENV=rd\nPUSH_SERVER=127.0.0.1:0\n", "push-rd.skyvane.example:9669"},
        {"ENV=rd\nPUSH_SERVER=tcp://127.0.0.1:5\n", "push-rd.skyvane.example:9669"},
        {"ENV=rd\nPUSH_SERVER=127.0.0.1:70000\n", "push-rd.skyvane.example:9669"},
        {"ENV=rd\nPUSH_SERVER=push.skyvane.com:9669\n", "push.skyvane.com:9669"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(make(k.text)->getUrl(ServerConfig::PushServer), QString::fromLatin1(k.push)) << k.text;
    }
}

TEST_F(ServerConfigTest, SetEnvChangesLaterLookups) {
    auto c = make(nullptr);
    c->SetEnv(ServerConfig::RD);
    EXPECT_EQ(c->getUrl(3), "https://client-rd.skyvane.example/user/auth/login");
    EXPECT_EQ(c->GetLogUploadEnv(), "rd");
}

TEST(ServerConfigInstanceTest, ReadsTheAppDataConfig) {
    // The process-wide table reads "config" of the application-data folder once.
    SkyvaneTest::TempHome home;
    ASSERT_TRUE(SkyvaneTest::writeFile(home.appDataPath() + "/config", "ENV=rd\n"));
    ServerConfig& c = ServerConfig::GetInstance();
    EXPECT_EQ(&c, &ServerConfig::GetInstance());
    EXPECT_EQ(c.GetEnvStr(), "RD");
}
