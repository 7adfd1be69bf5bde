/*
 * Builds the address of a service endpoint from a fixed table and the settings of one text file.
 * Construction sets the defaults, lets LoadConfig replace them from the file, and fills the table
 * in its stored form without applying any setting. The settings act later, at each getUrl call,
 * which drops the test marker, moves the domain and then the host, so a SetEnv between two calls
 * changes the next answer. Past construction m_env is the one member that changes; isFileHostUrl
 * goes through getUrl and so follows it too.
 */
#include "Base/ServerConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"

namespace Lyn {

namespace {

const char* const kConfigFileName = "config";

// The table is written in its test form: every host but the content-delivery one carries "-rd",
// which production removes.
const char* const kTestMarker = "-rd";
const QString kClientHost = QStringLiteral("https://client-rd.") + QLatin1String(ServerConfig::kStoredDomain);
const QString kFileHost = QStringLiteral("https://file-rd.") + QLatin1String(ServerConfig::kStoredDomain);
const QString kPushHost = QStringLiteral("push-rd.") + QLatin1String(ServerConfig::kStoredDomain);
const QString kTrackingHost = QStringLiteral("https://track-rd.") + QLatin1String(ServerConfig::kStoredDomain);
const QString kCdnHost = QStringLiteral("https://cdn.") + QLatin1String(ServerConfig::kStoredDomain);

// host points at one of the strings above instead of copying it, so those must be constructed
// before FillTable follows the pointer. path is joined without a separator and therefore starts
// with "/"; an empty one leaves the bare host.
struct Entry {
    int type;
    const QString* host;
    const char* path;
};

// A new endpoint takes a number in ServerConfig::Type and a row here; getUrl answers an empty text
// for a type without an entry. FileUpload and PushServer have no row because their addresses carry
// a port, which FillTable adds.
const Entry kClientEntries[] = {
    {ServerConfig::RoomConnect, &kClientHost, "/rtc/room/connect"},
    {ServerConfig::DeviceEchoReport, &kClientHost, "/rtc/device/echo_report"},
    {ServerConfig::AuthKeepAlive, &kClientHost, "/user/auth/keepalive"},
    {ServerConfig::AuthLogin, &kClientHost, "/user/auth/login"},
    {ServerConfig::AuthCodeLogin, &kClientHost, "/user/auth/code_login"},
    {ServerConfig::AuthResetPassword, &kClientHost, "/user/auth/reset_password"},
    {ServerConfig::AuthMsgCode, &kClientHost, "/user/auth/msg_code"},
    {ServerConfig::UserUploadPhoto, &kClientHost, "/user/upload_photo"},
    {ServerConfig::UserNickName, &kClientHost, "/user/nickname"},
    {ServerConfig::UserInfo, &kClientHost, "/user/user_info"},
    {ServerConfig::UserOrgList, &kClientHost, "/user/org/list"},
    {ServerConfig::UserOrgUpdate, &kClientHost, "/user/org/update"},
    {ServerConfig::CourseUserCourses, &kClientHost, "/course/user_courses"},
    {ServerConfig::CourseJoin, &kClientHost, "/course/join"},
    {ServerConfig::CoursePlaybackRecord, &kClientHost, "/course/playback_record"},
    {ServerConfig::CourseHistoryMeta, &kClientHost, "/course/history_meta"},
    {ServerConfig::CourseHistoryPage, &kClientHost, "/course/history_page"},
    {ServerConfig::CourseCreateTrial, &kClientHost, "/course/create_trial"},
    {ServerConfig::CourseMembers, &kClientHost, "/course/members"},
    {ServerConfig::CoursePraise, &kClientHost, "/course/praise"},
    {ServerConfig::CoursePraiseGive, &kClientHost, "/course/praise/give"},
    {ServerConfig::CoursePlayRecordId, &kClientHost, "/course/play_record_id"},
    {ServerConfig::CoursePlayRecordTime, &kClientHost, "/course/play_record_time"},
    {ServerConfig::CourseRecordInfo, &kClientHost, "/course/record_info"},
    {ServerConfig::CourseGroupInfo, &kClientHost, "/course/group_info"},
    {ServerConfig::CourseOperateMates, &kClientHost, "/course/operate_mates"},
    {ServerConfig::ToolCommitAnswer, &kClientHost, "/course/tool/commit_answer"},
    {ServerConfig::ToolPrepareCard, &kClientHost, "/course/tool/prepare_card"},
    {ServerConfig::ClassToolDestroy, &kClientHost, "/course/class_tool/destroy"},
    {ServerConfig::ClassTool, &kClientHost, "/course/class_tool"},
    {ServerConfig::ToolSifterResult, &kClientHost, "/course/tool/sifter_result"},
    {ServerConfig::ToolPreemptiveAnswer, &kClientHost, "/course/tool/preemptive_answer"},
    {ServerConfig::ToolPreemptiveChoice, &kClientHost, "/course/tool/preemptive_choice"},
    {ServerConfig::ToolStartCounter, &kClientHost, "/course/tool/start_counter"},
    {ServerConfig::MonitorRtClass, &kClientHost, "/course/monitor/rtclass"},
    {ServerConfig::MonitorAddr, &kClientHost, "/course/monitor/addr"},
    {ServerConfig::OrgConf, &kClientHost, "/course/org_conf"},
    {ServerConfig::CourseFinish, &kClientHost, "/course/finish"},
    {ServerConfig::NetdiskSourceInfo, &kClientHost, "/netdisk/source_info"},
    {ServerConfig::NetdiskCdPc, &kClientHost, "/netdisk/cd_pc"},
    {ServerConfig::NetdiskFile, &kClientHost, "/netdisk/file"},
    {ServerConfig::NetdiskDirDel, &kClientHost, "/netdisk/dir/del"},
    {ServerConfig::NetdiskFileDel, &kClientHost, "/netdisk/file/del"},
    {ServerConfig::NetdiskDirCreate, &kClientHost, "/netdisk/dir/create"},
    {ServerConfig::NetdiskUploadFile, &kClientHost, "/netdisk/upload_file"},
    {ServerConfig::NetdiskFileMove, &kClientHost, "/netdisk/file/move"},
    {ServerConfig::NetdiskSearch, &kClientHost, "/netdisk/search"},
    {ServerConfig::EventReport, &kClientHost, "/event/report"},
    {ServerConfig::FileAskAuth, &kFileHost, "/filesys/ask_auth"},
    {ServerConfig::FileTryUpload, &kFileHost, "/filesys/try_upload"},
    {ServerConfig::FileFetchMeta, &kFileHost, "/filesys/fetch_meta"},
    {ServerConfig::SensitiveWords, &kCdnHost, "/client/sensi_words.txt"},
    {ServerConfig::UpgradeCheck, &kClientHost, "/client/upgrade/check"},
    {ServerConfig::Tracking, &kTrackingHost, ""},
};

// A domain name: letters, digits, dots and hyphens only.
const QRegularExpression kDomainPattern(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));

// "host" or "host:port" with nothing else (no user, path, query or fragment); empty when invalid.
QString validAuthority(const QString& value) {
    // These characters must be refused before the parse below: "h/path" or "user@h" would still
    // make a valid URL with a host, and the extra part would end up in the addresses built from
    // the value.
    if (value.isEmpty() || value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('@')) ||
        value.contains(QLatin1Char('?')) || value.contains(QLatin1Char('#'))) {
        return QString();
    }
    const QUrl url(QStringLiteral("https://") + value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return QString();
    return value;
}

// Keys honoured only in the test environment (ServerConfig::testSetting).
const char* const kTestOnlyKeys[] = {
    ServerConfig::kHostOverrideKey,
    ServerConfig::kCaCertFileKey,
    ServerConfig::kPushServerKey,
    ServerConfig::kUploadConfigDirKey,
    ServerConfig::kLogUploadPassKey,
    ServerConfig::kLogUploadProcessRootKey,
};

}  // namespace

// The instance is built at the first call, which reads the file then; later edits to the file have
// no effect until the program starts again.
ServerConfig& ServerConfig::GetInstance() {
    static ServerConfig instance(PPathManager::getInstance()->joinAppDataPath(QString::fromLatin1(kConfigFileName)));
    return instance;
}

// The defaults go in first because LoadConfig returns early when there is no readable file. The
// table is filled in either case, so endpoints resolve without a file.
ServerConfig::ServerConfig(const QString& configPath) : m_serviceDomain(QString::fromLatin1(kStoredDomain)) {
    for (const char* domain : kDefaultLegacyDomains) m_legacyDomains << QString::fromLatin1(domain);
    LoadConfig(configPath);
    FillTable();
}

QMap<QString, QString> ServerConfig::ParseConfigText(const QString& text) {
    QMap<QString, QString> pairs;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        // end is moved past the line break so that the next search starts on the following line;
        // the break itself goes away when the value is trimmed. A last line without a break runs
        // to the end of the text.
        end = (end < 0) ? text.size() : end + 1;
        const QString line = text.mid(start, end - start);
        start = end;
        if (line.startsWith(QLatin1String("//"))) continue;
        const QStringList pieces = line.split(QLatin1Char('='), Qt::KeepEmptyParts);
        // A line without "=" gives one piece and "K=a=b" gives three; both are skipped without a
        // log line, so a value cannot itself contain "=".
        if (pieces.size() != 2) continue;
        pairs.insert(pieces.at(0).trimmed(), pieces.at(1).trimmed());
    }
    return pairs;
}

void ServerConfig::LoadConfig(const QString& path) {
    RUV_LOG_INFO(QStringLiteral("config_file_path=%1").arg(RuvDebugString(path)));
    QFile file(path);
    // A file that is absent or cannot be opened is no error: production and the built-in defaults
    // stay in force.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    const QMap<QString, QString> pairs = ParseConfigText(QString::fromUtf8(file.readAll()));

    // The comparison is exact, so "RD" in capitals or an unknown word selects nothing and leaves
    // the production default.
    const QString env = pairs.value(QString::fromLatin1(kEnvKey));
    if (env == QLatin1String("rd")) {
        m_env = RD;
    } else if (env == QLatin1String("pd")) {
        m_env = PD;
    }

    // Only a file that selects the test environment may redirect traffic or add trust.
    const bool testEnvironment = (env == QLatin1String("rd"));
    // This loop must run before the first testSetting call below, which reads m_testSettings.
    // Outside the test environment nothing is stored, so those calls give an empty text and their
    // blocks are skipped. An empty value counts as an absent key.
    for (const char* key : kTestOnlyKeys) {
        const QString name = QString::fromLatin1(key);
        const QString value = pairs.value(name);
        if (value.isEmpty()) continue;
        if (testEnvironment) {
            m_testSettings.insert(name, value);
            RUV_LOG_WARNING(QStringLiteral("config test setting active") + QStringLiteral(":") +
                            QStringLiteral("key=%1").arg(name) + QStringLiteral(",") +
                            QStringLiteral("value=%1").arg(RuvDebugString(value)));
        } else {
            RUV_LOG_WARNING(QStringLiteral("config test setting ignored outside the test environment") +
                            QStringLiteral(":") + QStringLiteral("key=%1").arg(name));
        }
    }

    const QString domain = pairs.value(QString::fromLatin1(kServiceDomainKey));
    if (!domain.isEmpty()) {
        if (kDomainPattern.match(domain).hasMatch()) {
            m_serviceDomain = domain;
        } else {
            RUV_LOG_WARNING(QStringLiteral("config service domain ignored") + QStringLiteral(":") +
                            QStringLiteral("domain=%1").arg(RuvDebugString(domain)));
        }
    }

    const QString host = testSetting(kHostOverrideKey);
    if (!host.isEmpty()) {
        // A refused value leaves the override empty, which getUrl treats as not set, so the
        // program goes on with the normal hosts.
        m_hostOverride = validAuthority(host);
        if (m_hostOverride.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("config host override ignored") + QStringLiteral(":") +
                            QStringLiteral("host=%1").arg(RuvDebugString(host)));
        }
    }

    const QString ca = testSetting(kCaCertFileKey);
    if (!ca.isEmpty()) {
        // A relative path is taken from the folder of the config file.
        const QString absolute = QDir(QFileInfo(path).absolutePath()).absoluteFilePath(ca);
        // A missing file or a folder leaves m_caCertFile empty. The check is made once, here: a
        // file put in place later is not picked up.
        if (QFileInfo(absolute).isFile()) {
            m_caCertFile = QDir::cleanPath(absolute);
        } else {
            RUV_LOG_WARNING(QStringLiteral("config ca certificate file not found") + QStringLiteral(":") +
                            QStringLiteral("ca_file=%1").arg(RuvDebugString(absolute)));
        }
    }
    // The push server is plain TCP to host:port, so the address must name both.
    const QString push = testSetting(kPushServerKey);
    if (!push.isEmpty()) {
        m_pushServer = validAuthority(push);
        // QUrl::port gives -1 when the text names no port, so "host" fails here as "host:0" does,
        // while "host:9000" passes.
        if (m_pushServer.isEmpty() || QUrl(QStringLiteral("https://") + m_pushServer).port() <= 0) {
            m_pushServer.clear();
            RUV_LOG_WARNING(QStringLiteral("config push server ignored") + QStringLiteral(":") +
                            QStringLiteral("push_server=%1").arg(RuvDebugString(push)));
        }
    }
    const QString uploadDir = testSetting(kUploadConfigDirKey);
    if (!uploadDir.isEmpty()) {
        const QString absolute = QDir(QFileInfo(path).absolutePath()).absoluteFilePath(uploadDir);
        if (QFileInfo(absolute).isDir()) {
            m_uploadConfigDir = QDir::cleanPath(absolute);
        } else {
            RUV_LOG_WARNING(QStringLiteral("config upload config dir not found") + QStringLiteral(":") +
                            QStringLiteral("dir=%1").arg(RuvDebugString(absolute)));
        }
    }
    const QString base = pairs.value(QString::fromLatin1(kBaseDomainKey));
    if (!base.isEmpty()) {
        const QUrl url(base, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
            url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment()) {
            m_baseDomain = url.toString(QUrl::FullyEncoded);
            if (!m_baseDomain.endsWith(QLatin1Char('/'))) m_baseDomain += QLatin1Char('/');
        } else {
            RUV_LOG_WARNING(QStringLiteral("config base domain ignored") + QStringLiteral(":") +
                            QStringLiteral("base=%1").arg(RuvDebugString(base)));
        }
    }
    const QString legacy = pairs.value(QString::fromLatin1(kLegacyDomainsKey));
    // Needs the service domain settled above, since setLegacyDomains compares each name with it.
    if (!legacy.isEmpty()) setLegacyDomains(legacy.split(QLatin1Char(','), Qt::SkipEmptyParts));
    const QString peekAccess = pairs.value(QString::fromLatin1(kPeekAccessKey));
    if (!peekAccess.isEmpty()) {
        // Never logged: it is the viewer's credential towards the peek server.
        if (peekAccess.toUtf8().size() <= 128) {
            // The limit counts UTF-8 bytes, not characters: 64 two-byte characters make 128 and
            // pass, 65 make 130 and the default stays.
            m_peekAccess = peekAccess;
        } else {
            RUV_LOG_WARNING(QStringLiteral("config peek access ignored") + QStringLiteral(":") +
                            QStringLiteral("reason=over 128 bytes"));
        }
    }
    RUV_LOG_INFO(QStringLiteral("config") + QStringLiteral(":") +
                 QStringLiteral("env=%1").arg(RuvDebugString(GetEnvStr())) + QStringLiteral(",") +
                 QStringLiteral("domain=%1").arg(RuvDebugString(m_serviceDomain)) + QStringLiteral(",") +
                 QStringLiteral("host_override=%1").arg(RuvDebugString(m_hostOverride)) + QStringLiteral(",") +
                 QStringLiteral("ca_file=%1").arg(RuvDebugString(m_caCertFile)) + QStringLiteral(",") +
                 QStringLiteral("push_server=%1").arg(RuvDebugString(m_pushServer)) + QStringLiteral(",") +
                 QStringLiteral("upload_config_dir=%1").arg(RuvDebugString(m_uploadConfigDir)) + QStringLiteral(",") +
                 QStringLiteral("legacy_domains=%1").arg(RuvDebugString(m_legacyDomains)));
}

// Stores the addresses as written, marker and built-in domain included; getUrl depends on finding
// both. Inserting a type twice would keep the later address.
void ServerConfig::FillTable() {
    for (const Entry& entry : kClientEntries) {
        m_table.insert(entry.type, *entry.host + QLatin1String(entry.path));
    }
    m_table.insert(FileUpload, kFileHost + QStringLiteral(":%1/upload").arg(kFileUploadPort));
    m_table.insert(PushServer, kPushHost + QStringLiteral(":%1").arg(kPushPort));
}

QString ServerConfig::getUrl(int type) const {
    // The configured address is complete, so it skips the marker, domain and host steps; it also
    // wins over HOST_OVERRIDE for this type.
    if (type == PushServer && !m_pushServer.isEmpty()) return m_pushServer;
    QString url = m_table.value(type);
    if (url.isEmpty()) return url;
    // Done before the domain is swapped in, so that a configured domain which itself contains
    // "-rd" keeps it.
    if (!isRD()) url.remove(QLatin1String(kTestMarker), Qt::CaseSensitive);
    url.replace(QLatin1String(kStoredDomain), m_serviceDomain, Qt::CaseSensitive);
    return applyHostOverride(url);
}

QString ServerConfig::applyHostOverride(const QString& url) const {
    if (m_hostOverride.isEmpty()) return url;
    const QUrl over(QStringLiteral("https://") + m_hostOverride);
    if (!url.startsWith(QLatin1String("https://"))) {
        // The push server entry is "host:port" without a scheme: it keeps its own port.
        const int colon = url.lastIndexOf(QLatin1Char(':'));
        QString host = m_hostOverride;
        // Asking the parsed URL for a port, instead of looking for a colon, keeps an address such
        // as "[::1]" whole: it has colons but no port.
        if (over.port() != -1) host.truncate(host.lastIndexOf(QLatin1Char(':')));
        return host + (colon >= 0 ? url.mid(colon) : QString());
    }
    QUrl target(url);
    target.setHost(over.host());
    // An override without a port gives -1 here, which clears the entry's own port: the upload
    // endpoint then loses its 23620 and uses the HTTPS default.
    target.setPort(over.port());
    return target.toString(QUrl::FullyEncoded);
}

void ServerConfig::setLegacyDomains(const QStringList& names) {
    QStringList domains;
    for (const QString& name : names) {
        // Trimming lets the list be written as "a.example, b.example". A name of blanks becomes
        // empty, fails the pattern and is left out.
        const QString domain = name.trimmed();
        // A domain inside the current one would be rewritten again at every read.
        if (!kDomainPattern.match(domain).hasMatch() || m_serviceDomain.contains(domain)) {
            RUV_LOG_WARNING(QStringLiteral("config legacy domain ignored") + QStringLiteral(":") +
                            QStringLiteral("domain=%1").arg(RuvDebugString(domain)));
            continue;
        }
        domains << domain;
    }
    // Replaces the defaults instead of adding to them, so a list whose names are all refused
    // leaves no legacy domain.
    m_legacyDomains = domains;
}

QString ServerConfig::GetEnvStr() const {
    switch (GetEnv()) {
        case RD:
            return QStringLiteral("RD");
        case PD:
            return QStringLiteral("PD");
    }
    // Reached when m_env holds a number outside the enum, which the cast in GetEnv lets through.
    return QStringLiteral("?");
}

QString ServerConfig::uploadConfigDir() const {
    return m_uploadConfigDir.isEmpty() ? PPathManager::getInstance()->getResourceDir() : m_uploadConfigDir;
}

QString ServerConfig::baseDomain() const {
    if (!m_baseDomain.isEmpty()) return m_baseDomain;
    const QUrl check(getUrl(UpgradeCheck));
    // RemovePath takes the slash after the host away as well, so it is added back to keep the
    // ending the configured form has.
    return check.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded) +
           QLatin1Char('/');
}

// Compares whole host names in lower case: a subdomain of an accepted host does not match. The
// port plays no part, so an address on the upload port of the file host is accepted too.
bool ServerConfig::isFileHostUrl(const QString& text) const {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const QString host = url.host().toLower();
    for (int type : {FileFetchMeta, SensitiveWords}) {
        // Going through getUrl makes the accepted hosts those of the current environment:
        // "file-rd.skyvane.example" matches in test and "file.skyvane.example" in production.
        if (QUrl(getUrl(type)).host().toLower() == host) return true;
    }
    return false;
}

// Lower case, unlike GetEnvStr, so the two are not interchangeable. Any environment other than RD
// answers "pd".
QString ServerConfig::GetLogUploadEnv() const { return isRD() ? QStringLiteral("rd") : QStringLiteral("pd"); }

QString ServerConfig::getNetdiskUploadEnv() const { return isRD() ? QStringLiteral("rd") : QStringLiteral("pd"); }

// The two names differ in more than an environment suffix, so neither can be derived from the
// other.
QString ServerConfig::getNetdiskServiceName() const {
    return isRD() ? QStringLiteral("velto_netdisk") : QStringLiteral("nimbo_netdisk_pd");
}

}  // namespace Lyn
