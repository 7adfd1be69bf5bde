// The database "upload.db": preparation at start (the version table, the migrations of older
// versions, loading the pending records) and the statement helpers.
#include <cstdlib>

#include "SecretFilter.h"
#include "UploadLog.h"
#include "UploadReplies.h"
#include "uploader.h"

namespace {

using Row = std::vector<std::string>;

std::string column_text(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

// The phone number of a stored header object, so it can be kept out of log lines wherever it
// appears (the object may not even parse).
std::vector<std::string> telephone_of(const std::string& ext_headers) {
    static const std::string kKey = "\"X-Key-Telephone\":\"";
    const size_t at = ext_headers.find(kKey);
    if (at == std::string::npos) return {};
    const size_t start = at + kKey.size();
    const size_t end = ext_headers.find('"', start);
    return {ext_headers.substr(start, end == std::string::npos ? std::string::npos : end - start)};
}

bool has_escaped_or_raw_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find("\\r") != std::string::npos ||
           text.find("\\n") != std::string::npos;
}

}  // namespace

bool uploader::exec_sql(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        log_error("sql failed: %s error: %s\n", sql, message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool uploader::run_statement(const char* sql, const std::vector<std::string>& texts) {
    if (!m_db) return false;
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        log_error("sql prepare failed: %s error: %s\n", sql, sqlite3_errmsg(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        sqlite3_bind_text(m_stmt, static_cast<int>(i + 1), texts[i].data(), static_cast<int>(texts[i].size()),
                          SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) log_error("sql failed: %s error: %s\n", sql, sqlite3_errmsg(m_db));
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    return ok;
}

namespace {

// Every row of a query, each column as text; false when it could not be run.
bool query_rows(sqlite3* db, sqlite3_stmt*& stmt, const char* sql, std::vector<Row>& rows) {
    rows.clear();
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        log_error("sql prepare failed: %s error: %s\n", sql, sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        stmt = nullptr;
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) row.push_back(column_text(stmt, c));
        rows.push_back(std::move(row));
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) log_error("sql failed: %s error: %s\n", sql, sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    stmt = nullptr;
    return ok;
}

}  // namespace

int uploader::init_sqlite_db() {
    std::vector<Row> rows;
    query_rows(m_db, m_stmt, "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='upload_version';", rows);
    if (rows.empty() || rows.front().empty() || std::atoi(rows.front().front().c_str()) == 0) {
        exec_sql("DROP TABLE IF EXISTS upload_resume;");
        log_info("version table is not exist, delete original database.\n");
    }
    exec_sql(m_create_version_sql.c_str());

    if (query_rows(m_db, m_stmt, "SELECT * FROM upload_version;", rows) && !rows.empty() && rows.front().size() >= 3) {
        const int major = std::atoi(rows.front()[0].c_str());
        const int minor = std::atoi(rows.front()[1].c_str());
        const int revision = std::atoi(rows.front()[2].c_str());
        if (major != -1) {
            log_info("last version: %d.%d.%d\n", major, minor, revision);
            migrate(major, minor);
        }
    }

    exec_sql("DELETE FROM upload_version;");
    run_statement("INSERT INTO upload_version(major_ver, minor_ver, revis_ver) VALUES(?, ?, ?);",
                  {std::to_string(MAJOR_VERSION), std::to_string(MINOR_VERSION), std::to_string(REVISION_VERSION)});
    exec_sql(m_create_resume_sql.c_str());
    load_records();
    return 0;
}

void uploader::migrate(int major, int minor) {
    if (major != 1) return;
    if (minor == 0) {
        exec_sql("DROP TABLE upload_resume;");
        return;
    }
    if (minor != 1 && minor != 2) return;
    if (minor == 1) {
        // Rebuilt with the declared schema (a table made by CREATE ... AS SELECT has no primary key,
        // and duplicate rows would become possible); duplicates and rows without headers are left out.
        exec_sql("DROP TABLE IF EXISTS upload_resume_migrating;");
        exec_sql(
            "CREATE TABLE upload_resume_migrating(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),"
            "token VARCHAR(256),url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL);");
        exec_sql(
            "INSERT OR IGNORE INTO upload_resume_migrating(file_path, session_id, token, url, ext_headers) "
            "SELECT file_path, session_id, token, url, ext_headers FROM upload_resume;");
        exec_sql("DROP TABLE upload_resume;");
        exec_sql("ALTER TABLE upload_resume_migrating RENAME TO upload_resume;");
    }
    // No digest yet: the worker takes each file's as it is and keeps its session (reading the files
    // here would hold up the start).
    exec_sql("ALTER TABLE upload_resume ADD md5 VARCHAR(64) DEFAULT '' NOT NULL;");
}

void uploader::load_records() {
    m_pending.clear();
    m_loaded.clear();
    m_credential_tasks.clear();
    m_content_changes.clear();
    std::lock_guard<std::mutex> resumed_lock(m_resumed_mutex);
    m_resumed.clear();
    std::vector<Row> rows;
    query_rows(m_db, m_stmt, "SELECT * FROM upload_resume;", rows);
    std::vector<std::string> doomed;
    for (const Row& row : rows) {
        if (row.size() < 6) continue;
        const std::string& path = row[0];
        const std::string& ext_headers = row[4];
        const std::vector<std::string> secrets = telephone_of(ext_headers);
        const int size = check_file_valid(path.c_str());
        if (size < 1) {
            log_error("file=%s is invalid, delete this record.\n", path.c_str());
            doomed.push_back(path);
            continue;
        }
        if (has_escaped_or_raw_line_break(ext_headers)) {
            log_error("ext_headers=%s has illegal chars, delete this record.\n",
                      SecretFilter::maskedBody(ext_headers, secrets).c_str());
            doomed.push_back(path);
            continue;
        }
        UploadReplies::HeaderList headers;
        if (!UploadReplies::parseExtHeaders(ext_headers, headers)) {
            log_error("ext_headers of file=%s are not an object of texts, delete this record.\n", path.c_str());
            doomed.push_back(path);
            continue;
        }
        loaded_record loaded;
        loaded.record.file_path = path;
        loaded.record.ext_headers = ext_headers;
        loaded.record.file_size = size;
        loaded.record.session_id = row[1];
        loaded.record.url = row[3];
        loaded.stored_md5 = row[5];
        if (!row[2].empty()) {
            // An older version kept the token in the table: it leaves the table now and moves to the
            // credential store on the worker when the file is unchanged.
            loaded.table_token = row[2];
            run_statement("UPDATE upload_resume SET token='' WHERE file_path=?;", {path});
        }
        log_info("load record file=%s, url=%s, ext_headers=%s, md5=%s\n", path.c_str(), loaded.record.url.c_str(),
                 SecretFilter::maskedHeaders(headers, secrets).c_str(), loaded.stored_md5.c_str());
        resumed_upload resumed;
        resumed.path = path;
        for (const auto& header : headers) resumed.headers[header.first] = header.second;
        m_resumed.push_back(std::move(resumed));
        m_loaded.push_back(std::move(loaded));
    }
    for (const std::string& path : doomed) {
        run_statement("DELETE FROM upload_resume WHERE file_path=?;", {path});
        m_credential_tasks.push_back({credential_task::kind::remove, path, std::string()});
    }
}

void uploader::verify_loaded_records() {
    std::vector<loaded_record> loaded;
    loaded.swap(m_loaded);
    for (loaded_record& row : loaded) {
        // A stop leaves the rest as stored: the next start looks at them again.
        if (!m_running.load()) break;
        resume_record record = std::move(row.record);
        const std::string& path = record.file_path;
        record.md5 = digest(path, record.stamp);
        if (record.md5.empty() || record.stamp.size < 1 || record.stamp.size > kMaxFileSize) {
            log_error("file=%s is invalid, delete this record.\n", path.c_str());
            delete_record(path);
            // A caller that has not taken it yet never sees it; one that has shows it failed.
            if (!forget_resumed(path, false)) report_progress(path, kUploadProgressFailed);
            continue;
        }
        record.file_size = static_cast<int>(record.stamp.size);
        if (!row.stored_md5.empty() && record.md5 != row.stored_md5) {
            // Its headers describe the content it was stored with: it waits for a hand-over of the new
            // content, as a file changed during its upload does.
            log_info(
                "file=%s changed since it was stored: its upload ends, the new content needs a hand-over "
                "of its own.\n",
                path.c_str());
            delete_record(path);
            const int report = count_content_change(path);
            // A caller that has not taken it yet learns it from the resumed upload itself.
            if (!forget_resumed(path, true)) report_progress(path, report);
            continue;
        }
        if (row.stored_md5.empty()) {
            run_statement("UPDATE upload_resume SET md5=? WHERE file_path=?;", {record.md5, path});
        }
        if (!record.session_id.empty() && !row.table_token.empty()) {
            record.token = row.table_token;
            m_credential_tasks.push_back({credential_task::kind::write, path, record.token});
        } else if (!record.session_id.empty()) {
            m_credential_tasks.push_back({credential_task::kind::read, path, std::string()});
        }
        m_pending.push_back(std::move(record));
    }
}

bool uploader::forget_resumed(const std::string& path, bool changed) {
    std::lock_guard<std::mutex> lock(m_resumed_mutex);
    for (auto it = m_resumed.begin(); it != m_resumed.end(); ++it) {
        if (it->path != path) continue;
        if (changed) {
            it->changed = true;
        } else {
            m_resumed.erase(it);
        }
        return true;
    }
    return false;
}
