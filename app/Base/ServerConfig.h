#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>

namespace Lyn {

// The one place that knows which service environment the program talks to and the address of every
// service endpoint. Service clients ask for their URL by type number; nothing else spells an address.
//
// The environment and a few deployment overrides come from the optional "config" file in the
// application-data folder, read once when the table is built:
//   ENV=rd|pd              test or production environment (production when absent)
//   SERVICE_DOMAIN=<name>  the service domain every host is moved to (default: the built-in one)
//   HOST_OVERRIDE=<h[:p]>  sends every HTTPS endpoint to this host and port, and the push server to
//                          this host (local service and tests); the scheme stays HTTPS
//   CA_CERT_FILE=<path>    a PEM file of CA certificates the HTTP layer trusts in addition
//   PUSH_SERVER=<h:p>      the push server's address (type 53), replacing the table's entry
//   UPLOAD_CONFIG_DIR=<dir> the folder of the upload library's "upload.json" (local service, tests)
//   BASE_DOMAIN=<url>      the client service's base address (https, ending in "/"); no request is
//                          built from it
//   LEGACY_DOMAINS=<a,b>   earlier service domains that stored classroom data may still name; their
//                          URLs are moved to the current service domain (default: two of ours)
// Keys that redirect traffic or add trust (the test-only keys) are honoured only in the test
// environment, each with a warning line: anything that can write the data folder could otherwise send
// the login traffic elsewhere and read it.
class ServerConfig {
public:
    enum ServerEnv : qint32 {
        RD = 1,  // test
        PD = 2,  // production, the default
    };

    // Type numbers are what clients use; 52 and 54 have no entry.
    enum Type : qint32 {
        RoomConnect = 0,
        DeviceEchoReport = 1,
        AuthKeepAlive = 2,
        AuthLogin = 3,
        AuthCodeLogin = 4,
        AuthResetPassword = 5,
        AuthMsgCode = 6,
        UserUploadPhoto = 7,
        UserNickName = 8,
        UserInfo = 9,
        UserOrgList = 10,
        UserOrgUpdate = 11,
        CourseUserCourses = 12,
        CourseJoin = 13,
        CoursePlaybackRecord = 14,
        CourseHistoryMeta = 15,
        CourseHistoryPage = 16,
        CourseCreateTrial = 17,
        CourseMembers = 18,
        CoursePraise = 19,
        CoursePraiseGive = 20,
        CoursePlayRecordId = 21,
        CoursePlayRecordTime = 22,
        CourseRecordInfo = 23,
        CourseGroupInfo = 24,
        CourseOperateMates = 25,
        ToolCommitAnswer = 26,
        ToolPrepareCard = 27,
        ClassToolDestroy = 28,
        ClassTool = 29,
        ToolSifterResult = 30,
        ToolPreemptiveAnswer = 31,
        ToolPreemptiveChoice = 32,
        ToolStartCounter = 33,
        MonitorRtClass = 34,
        MonitorAddr = 35,
        OrgConf = 36,
        CourseFinish = 37,
        NetdiskSourceInfo = 38,
        NetdiskCdPc = 39,
        NetdiskFile = 40,
        NetdiskDirDel = 41,
        NetdiskFileDel = 42,
        NetdiskDirCreate = 43,
        NetdiskUploadFile = 44,
        NetdiskFileMove = 45,
        NetdiskSearch = 46,
        EventReport = 47,
        FileAskAuth = 48,
        FileTryUpload = 49,
        FileUpload = 50,
        FileFetchMeta = 51,
        PushServer = 53,
        SensitiveWords = 55,
        UpgradeCheck = 56,
        Tracking = 57,
    };

    // Keys of the "config" file.
    static constexpr const char* kEnvKey = "ENV";
    // Test-only keys (see testSetting).
    static constexpr const char* kServiceDomainKey = "SERVICE_DOMAIN";
    static constexpr const char* kHostOverrideKey = "HOST_OVERRIDE";
    static constexpr const char* kCaCertFileKey = "CA_CERT_FILE";
    static constexpr const char* kPushServerKey = "PUSH_SERVER";
    static constexpr const char* kUploadConfigDirKey = "UPLOAD_CONFIG_DIR";
    // The log uploader's pass length in milliseconds and the process list it reads (a procfs-shaped folder).
    static constexpr const char* kLogUploadPassKey = "LOG_UPLOAD_PASS_MS";
    static constexpr const char* kLogUploadProcessRootKey = "LOG_UPLOAD_PROC_ROOT";
    // Deployment settings, honoured in every environment.
    static constexpr const char* kBaseDomainKey = "BASE_DOMAIN";
    static constexpr const char* kLegacyDomainsKey = "LEGACY_DOMAINS";
    // The legacy service domains when "config" names none.
    static constexpr const char* kDefaultLegacyDomains[] = {"skyvane-edu.example", "skyvane-class.example"};
    // The access text the supervision window's peek client announces to the peek server (a deployment
    // setting too); the peek server refuses any other. It travels in clear, as the peek protocol has it.
    static constexpr const char* kPeekAccessKey = "PEEK_ACCESS";
    static constexpr const char* kDefaultPeekAccess = "qorlu_viewer_%!~+%=!~TQZMW";

    // The domain the table is written with; hosts are "<service>-rd.<domain>" in the table.
    static constexpr const char* kStoredDomain = "skyvane.example";
    // Fixed ports of the upload endpoint and the push server.
    static constexpr int kFileUploadPort = 23620;
    static constexpr int kPushPort = 9669;

    static ServerConfig& GetInstance();

    // A table whose environment and overrides come from the given "config" file (tests use this; the
    // program uses GetInstance, which reads the file of the application-data folder).
    explicit ServerConfig(const QString& configPath);
    ServerConfig(const ServerConfig&) = delete;
    ServerConfig& operator=(const ServerConfig&) = delete;

    QString getUrl(int type) const;

    ServerEnv GetEnv() const { return static_cast<ServerEnv>(m_env.load(std::memory_order_relaxed)); }
    void SetEnv(ServerEnv env) { m_env.store(env, std::memory_order_relaxed); }
    bool isRD() const { return GetEnv() == RD; }

    QString GetEnvStr() const;
    QString GetLogUploadEnv() const;
    QString getNetdiskUploadEnv() const;
    QString getNetdiskServiceName() const;

    // The current service domain (the stored one unless "config" names another).
    QString serviceDomain() const { return m_serviceDomain; }
    // "host" or "host:port" that replaces every endpoint's host; empty when not set.
    QString hostOverride() const { return m_hostOverride; }
    // Absolute path of an extra CA certificate file to trust; empty when not set.
    QString caCertificateFile() const { return m_caCertFile; }
    // "host:port" of the push server from "config"; empty when not set (the table's entry is used).
    QString pushServerOverride() const { return m_pushServer; }
    // The configuration folder both callers hand the upload library: UPLOAD_CONFIG_DIR (relative to
    // the folder of "config") when the test environment sets it, else the resource directory.
    QString uploadConfigDir() const;
    // The client service's base address ending in "/": BASE_DOMAIN when "config" gives a valid https
    // address, else the scheme and host of the update check's endpoint in the current environment.
    QString baseDomain() const;
    // The earlier service domains whose URLs move to the current one (Lyn::replaceUrl), in order: the
    // "config" list (comma-separated; a name that is not a domain, or that occurs inside the current
    // domain, is left out with a warning), else the defaults.
    QStringList legacyDomains() const { return m_legacyDomains; }
    // PEEK_ACCESS when "config" sets one of at most 128 bytes, else the default.
    QString peekAccess() const { return m_peekAccess; }
    // An http(s) address on the service's file or content-delivery host (or on the HOST_OVERRIDE host):
    // the only places files named by other room members are fetched from.
    bool isFileHostUrl(const QString& url) const;

    // The key/value pairs of a "config" file's text: "//" at the start of a line makes a comment,
    // only lines with exactly one "=" count, key and value are trimmed, a later key wins.
    static QMap<QString, QString> ParseConfigText(const QString& text);

    // The value of a test-only key of "config": honoured only when the file selects the test
    // environment (ENV=rd), else empty; LoadConfig logs a warning for each one it honours or refuses.
    // Further test-only keys (a push server address, an upload configuration folder) read their value
    // here and list the key in kTestOnlyKeys.
    QString testSetting(const char* key) const { return m_testSettings.value(QString::fromLatin1(key)); }

private:
    void LoadConfig(const QString& path);
    void setLegacyDomains(const QStringList& names);
    void FillTable();
    QString applyHostOverride(const QString& url) const;

    std::atomic<qint32> m_env{PD};
    QHash<int, QString> m_table;
    QString m_serviceDomain;
    QString m_hostOverride;
    QString m_caCertFile;
    QString m_pushServer;
    QString m_uploadConfigDir;
    QString m_baseDomain;
    QStringList m_legacyDomains;
    QString m_peekAccess = QString::fromLatin1(kDefaultPeekAccess);
    QMap<QString, QString> m_testSettings;
};

}  // namespace Lyn
