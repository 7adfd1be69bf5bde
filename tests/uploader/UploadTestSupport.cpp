#include "UploadTestSupport.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <chrono>
#include <thread>

#include "TestCertificates.h"
#include "UploadLog.h"
#include "uploader.h"

namespace UploadTest {

namespace {

[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(UploadEnvironment::instance());

}  // namespace

bool waitFor(const std::function<bool()>& predicate, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// ---- MemoryTokenStore ----

upload_credential_store::result MemoryTokenStore::read_token(const std::string& service, const std::string& account,
                                                             std::string& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failing) return result::failed;
    const auto it = m_items.find({service, account});
    if (it == m_items.end()) return result::not_found;
    token = it->second;
    return result::ok;
}

upload_credential_store::result MemoryTokenStore::write_token(const std::string& service, const std::string& account,
                                                              const std::string& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failing) return result::failed;
    m_items[{service, account}] = token;
    ++m_writes;
    return result::ok;
}

upload_credential_store::result MemoryTokenStore::remove_token(const std::string& service, const std::string& account) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failing) return result::failed;
    m_items.erase({service, account});
    return result::ok;
}

void MemoryTokenStore::setFailing(bool failing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing = failing;
}

void MemoryTokenStore::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
    m_writes = 0;
    m_failing = false;
}

size_t MemoryTokenStore::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
}

int MemoryTokenStore::writes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::string MemoryTokenStore::tokenOf(const std::string& account) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& item : m_items) {
        if (item.first.second == account) return item.second;
    }
    return std::string();
}

void MemoryTokenStore::put(const std::string& service, const std::string& account, const std::string& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items[{service, account}] = token;
}

// ---- ProgressLog ----

void ProgressLog::callback(const char* path, int percent, void* context) {
    auto* self = static_cast<ProgressLog*>(context);
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_events.emplace_back(path, percent);
    }
    self->m_changed.notify_all();
}

std::vector<std::pair<std::string, int>> ProgressLog::events() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

std::vector<int> ProgressLog::percentsOf(const std::string& path) const {
    std::vector<int> out;
    for (const auto& e : events()) {
        if (e.first == path) out.push_back(e.second);
    }
    return out;
}

bool ProgressLog::waitFor(const std::string& path, int percent, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        for (const auto& e : m_events) {
            if (e.first == path && e.second == percent) return true;
        }
        return false;
    });
}

void ProgressLog::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}

// ---- UploadEnvironment ----

UploadEnvironment* UploadEnvironment::instance() {
    static UploadEnvironment* const env = new UploadEnvironment;  // gtest deletes it
    return env;
}

void UploadEnvironment::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    const SkyvaneServers::TlsIdentity identity =
        SkyvaneServers::TestCertificates::create(m_dir.filePath(QStringLiteral("certs")), QStringLiteral("upload"));
    ASSERT_TRUE(identity.isValid());
    m_caFile = identity.caFile;
    m_table = SkyvaneServers::UploadService::randomTable();
    m_server = std::make_unique<SkyvaneServers::LoopbackHttpsServer>(identity);
    ASSERT_TRUE(m_server->start());
    m_service = std::make_unique<SkyvaneServers::UploadService>(*m_server, m_table);
    m_service->install();
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    m_closedPort = probe.serverPort();
}

void UploadEnvironment::TearDown() {
    if (m_server) m_server->stop();
}

// ---- UploadTestBase ----

void UploadTestBase::SetUp() {
    ASSERT_TRUE(m_data.isValid());
    ASSERT_TRUE(m_config.isValid());
    server().clearHandlers();
    service().reset();
    service().setKeepContent(true);
    service().install();
    server().clearRequests();
    store.clear();
    progress.clear();
    register_credential_store(&store);
    register_progress(&ProgressLog::callback, &progress);
    g_uploader.set_pass_length(std::chrono::microseconds(1000));
    g_uploader.track().SetReportSink([this](const std::string& report) {
        std::lock_guard<std::mutex> lock(m_reportMutex);
        m_reports.push_back(report);
    });
}

void UploadTestBase::TearDown() {
    destroy_upload_sdk();
    register_progress(nullptr, nullptr);
    register_credential_store(nullptr);
    g_uploader.track().SetReportSink(nullptr);
    g_uploader.set_pass_length(uploader::kPassLength);
}

QJsonObject UploadTestBase::defaultConfig() const {
    const QString table = m_config.filePath(QStringLiteral("upload_auth_table"));
    SkyvaneServers::UploadService::writeTableFile(table, UploadEnvironment::instance()->table());
    return SkyvaneServers::UploadService::configObject(UploadEnvironment::instance()->server(),
                                                       UploadEnvironment::instance()->caFile(), table);
}

bool UploadTestBase::writeConfigText(const QByteArray& text) {
    QFile file(m_config.filePath(QStringLiteral("upload.json")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

bool UploadTestBase::writeConfig(const QJsonObject& config) {
    return writeConfigText(QJsonDocument(config).toJson(QJsonDocument::Indented));
}

bool UploadTestBase::start(const QJsonObject& config, const char* env) {
    if (!writeConfig(config)) return false;
    const bool started = init_upload_sdk(dataDir(), configDir(), nullptr, env);
    return started;
}

QByteArray UploadTestBase::infoLog() const {
    QFile file(m_data.filePath(QStringLiteral("upload_info.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray UploadTestBase::errorLog() const {
    QFile file(m_data.filePath(QStringLiteral("upload_error.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string UploadTestBase::makeFile(const QString& name, const QByteArray& content) const {
    QDir().mkpath(m_data.filePath(QStringLiteral("files")));
    const QString path = m_data.filePath(QStringLiteral("files/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::string();
    file.write(content);
    return path.toStdString();
}

QByteArray UploadTestBase::pattern(int size, int seed) {
    QByteArray out(size, '\0');
    uint32_t x = 2463534242u + static_cast<uint32_t>(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x & 0xff);
    }
    return out;
}

std::map<std::string, std::string> UploadTestBase::headers(const std::string& fileKey) {
    std::map<std::string, std::string> h{
        {"X-Key-Biz", "velto"},
        {"X-Key-Uid", "1001"},
        {"X-File-Type", "7"},
        {"Forward-Service-Name", "velto_netdisk"},
        {"X-Key-Telephone", "13800138000"},
        {"X-Status-Notify", "1"},
    };
    if (!fileKey.empty()) h["X-Key-Filekey"] = fileKey;
    return h;
}

std::vector<std::map<std::string, std::string>> UploadTestBase::rows() const {
    std::vector<std::map<std::string, std::string>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM upload_resume;", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::map<std::string, std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row[sqlite3_column_name(stmt, c)] = text ? reinterpret_cast<const char*>(text) : "";
            }
            out.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

QList<SkyvaneServers::ServedRequest> UploadTestBase::requestsTo(const char* path) const {
    return UploadEnvironment::instance()->server().requestsTo(path);
}

QStringList UploadTestBase::pieceRanges() const {
    QStringList out;
    for (const auto& r : requestsTo("/upload")) out << QString::fromLatin1(r.header("X-Content-Range"));
    return out;
}

std::vector<std::string> UploadTestBase::reports() const {
    std::lock_guard<std::mutex> lock(m_reportMutex);
    return m_reports;
}

bool UploadTestBase::waitForReport(const std::function<bool(const std::string&)>& match, int timeout_ms) const {
    return waitFor(
        [&] {
            for (const std::string& r : reports()) {
                if (match(r)) return true;
            }
            return false;
        },
        timeout_ms);
}

}  // namespace UploadTest
