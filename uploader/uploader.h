#pragma once

#include <curl/curl.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AuthTable.h"
#include "CTrack.h"
#include "upload_sdk.h"

// The library version, stored in "upload.db" and sent with every piece as "X-Sdk-Version: 1_3_0".
constexpr int MAJOR_VERSION = 1;
constexpr int MINOR_VERSION = 3;
constexpr int REVISION_VERSION = 0;

// Worker passes a created or loaded record waits before its first attempt (it is due at once) and
// between attempts until its first failure.
constexpr int kRecordInitialWait = 10;

// Set when a start succeeded, cleared by the stop.
extern std::atomic<bool> init_sdk;

// What tells a file's content changed without reading it: its size, its modification time and the
// file itself (an editor that saves by writing a new file and renaming it gives a new inode).
struct file_stamp {
    int64_t size = -1;
    int64_t mtime_ns = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const file_stamp& other) const {
        return size == other.size && mtime_ns == other.mtime_ns && inode == other.inode && device == other.device;
    }
    bool operator!=(const file_stamp& other) const { return !(*this == other); }
    // False (and an empty stamp) when the path is not a regular file that can be examined.
    static bool of(const std::string& path, file_stamp& stamp);
};

// One pending upload. The first six fields are the columns of "upload_resume"; the token is never
// stored there (it lives in the platform's credential store).
struct resume_record {
    std::string file_path;                   // as the caller gave it; the key
    std::string session_id;                  // empty: none yet
    std::string token;                       // the session's token: memory and credential store only
    std::string url;                         // where pieces go; empty: the upload URL
    std::string ext_headers;                 // compact JSON object of texts, in key order
    std::string md5;                         // hex MD5 of the content when made or last checked
    bool first_piece_done = false;           // while false a piece is at most 1024 bytes
    uint32_t offset = 0;                     // next byte to send
    int wait_count = kRecordInitialWait;     // worker passes since the last attempt
    int wait_interval = kRecordInitialWait;  // passes between attempts
    int file_size = 0;
    file_stamp stamp;  // of the content md5 was taken from
};

// A row of "upload_resume" read at the start, before its file's content has been checked against
// its stored digest (the worker does that: reading a large file must not hold up the start).
struct loaded_record {
    resume_record record;     // path, headers, session and URL as stored
    std::string stored_md5;   // empty: the row came from a version without digests; its session stays
    std::string table_token;  // a token an older version kept in the table
};

// The process-wide upload engine behind the exported functions. The worker thread does all
// database work after the start, runs every attempt and calls the progress callback; callers of
// upload_file and cancel_upload hand their request over through a slot and wait for the worker.
class uploader {
public:
    // Pieces: 256 KiB, and 1024 bytes until the first piece of a record is acknowledged in this
    // process.
    static constexpr int kChunkSize = 262144;
    static constexpr int kFirstPieceBytes = 1024;
    // Files of 1 to this many bytes are valid (below 512 MiB).
    static constexpr int kMaxFileSize = 536870911;
    // wait_count and wait_interval after an acknowledged piece (kRecordInitialWait before).
    static constexpr int kProgressWait = 20;
    // A failing record's interval doubles while it is at most this (20, 40, ..., 5120, 10240 passes).
    static constexpr int kBackoffDoublingLimit = 9000;
    // One worker pass sleeps this long (less when a caller hands a request over).
    static constexpr std::chrono::microseconds kPassLength{100000};
    // Every request ends after this long (the metadata query too).
    static constexpr long kRequestTimeoutS = 30;
    // Transfers of one request while host names do not resolve.
    static constexpr int kMaxTransfers = 4;
    // Acknowledgements in a row that do not move past the piece just sent before the attempt stops.
    static constexpr int kMaxStalledAcks = 3;
    // Records of one file in a row that end because the file changed; the last of them is reported
    // as failed. A file handed over again after such an end waits as after as many failures
    // (kRecordInitialWait doubled per change) before its first attempt.
    static constexpr int kMaxContentChanges = 3;
    static constexpr const char* kUserAgent = "curl/7.47.0";

    uploader();
    virtual ~uploader();
    uploader(const uploader&) = delete;
    uploader& operator=(const uploader&) = delete;

    bool init(std::string data_dir, std::string config_dir, const TrackInfo* info, const char* env);
    void destroy();
    void register_progress(upload_progress_callback callback, void* context);
    void register_credential_store(upload_credential_store* store);
    // Hand-over of an upload request; the worker's answer.
    int upload_file(const char* path, std::map<std::string, std::string>& headers);
    int cancel_upload(const char* path);
    int fetch_file(const FileKey& key, std::vector<filemeta>& metas);
    int take_resumed_uploads(std::vector<resumed_upload>& uploads);

    // The file's size when it is valid (1 to kMaxFileSize bytes), -1 when it cannot be opened, -2
    // for any other size.
    static int check_file_valid(const char* path);
    // "start-end/total": 0, or -1 (empty, no "-"), -2 (no "/"), -3 (nothing after "/"), -4 (total 0).
    static int get_content_range(const std::string& text, uint32_t& start, uint32_t& end, uint32_t& total);

    // Where a stored session continues: the scheme and host of the URL its first piece went to (an
    // IPv6 literal in brackets), the port of the connection used (none when 0) and "/upload". Never
    // a downgrade to plain HTTP to a bare address, which would lose the server's identity check.
    static std::string session_url(const std::string& piece_url, long port);

    // Tests: a shorter worker pass, the passes made so far, the tracking reports.
    void set_pass_length(std::chrono::microseconds length) { m_pass_us.store(length.count()); }
    uint64_t pass_count() const { return m_passes.load(); }
    // Tests: callers inside upload_file or cancel_upload, those of them whose request is in its slot
    // waiting for the worker's answer, and whether the worker is meant to run (false once a stop began).
    int callers_inside() const { return m_callers_inside.load(); }
    int callers_waiting() const { return m_callers_waiting.load(); }
    bool running() const { return m_running.load(); }
    // Tests: called on the thread that is about to read a pending file for its digest; and the
    // thread that waited for the worker at the last stop.
    void set_digest_observer(std::function<void(const std::string& path)> observer);
    std::thread::id stopped_by() const;
    CTrack& track() { return m_track; }
    const std::string& database_path() const { return m_db_path; }

private:
    struct credential_task {
        enum class kind { read, write, remove };
        kind what;
        std::string account;
        std::string token;
    };

    int init_sqlite_db();
    void migrate(int major, int minor);
    void load_records();
    // On the worker, before its first pass: compares each loaded row's file with its stored digest and
    // makes it a pending record with its session when the content is the same; a changed file's row
    // ends as a change during an upload does.
    void verify_loaded_records();
    // The hex digest of a file and the stamp of what was read; empty when it cannot be read.
    std::string digest(const std::string& path, file_stamp& stamp);
    // The record's file no longer has the stamp its digest was taken with: the record ends (it leaves
    // the database and the pending list), reported as changed, or as failed when the file is gone, no
    // longer valid or keeps changing. The headers it was given with describe the old content, so the
    // new content waits for a hand-over of its own. True when that happened.
    bool end_if_changed(resume_record& record, const char* when);
    // Counts a content change of path; the report the end of its record gets.
    int count_content_change(const std::string& path);
    // A loaded row's record ended before its first attempt: a resumed upload not taken yet is marked
    // changed, or (not changed) no longer handed out. False when a caller had taken it already.
    bool forget_resumed(const std::string& path, bool changed);
    // Removes the record from the pending list (it then no longer exists).
    void drop_pending(const resume_record* record);
    void upload_main_thread();
    void run_credential_tasks();
    bool check_upload_params();
    bool check_cancel_request(const std::string* current_path);
    // One attempt: 0 done, below 0 failed, above 0 stopped early (the record may be gone).
    int upload_file(resume_record* record);
    int delete_record(const std::string& path);
    int getca(std::string& credential, TrackMarkUploadFailData& mark);
    CURLcode retry_dns_resolve(CURL* handle, std::string& url, int which);
    void reset_record(resume_record& record);
    void perform_curl_failed(CURLcode code, TrackStep step, TrackMarkUploadFailData& mark, resume_record& record);
    static size_t write_data(void* data, size_t size, size_t count, void* text);

    void apply_tls(CURL* handle) const;
    std::string fallback_url(const char* path) const;
    void report_progress(const std::string& path, int percent);
    void store_session(resume_record& record, const std::string& stored_url);
    void forget_token(const std::string& path);
    bool exec_sql(const char* sql);
    bool run_statement(const char* sql, const std::vector<std::string>& texts);
    void answer_waiting_callers();
    // Ends the worker's current pass sleep early (a request is waiting, or the library stops).
    void wake_worker();

    // Create statements of the two tables.
    const std::string m_create_resume_sql;
    const std::string m_create_version_sql;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    const int m_chunk_size;
    std::string m_caproxy_url;
    std::string m_upload_url;
    std::string m_fileservice_url;
    std::string m_back_host;
    std::list<resume_record> m_pending;
    std::vector<loaded_record> m_loaded;  // read at the start, checked by the worker
    // Worker only: per file, how many of its records in a row ended because it changed (cleared when
    // an upload of it completes or is cancelled, and at the failure that ends the row).
    std::map<std::string, int> m_content_changes;
    CTrack m_track;
    std::unique_ptr<std::thread> m_thread;
    // The upload request slot.
    std::string m_request_path;
    std::map<std::string, std::string> m_request_headers;
    bool m_request_pending = false;
    std::mutex m_request_mutex;
    std::mutex m_api_mutex;
    std::condition_variable m_request_cond;
    std::atomic<bool> m_running{false};
    int m_request_result = 0;
    // The cancel slot.
    std::string m_cancel_path;
    bool m_cancel_pending = false;
    int m_cancel_result = 0;
    std::mutex m_cancel_mutex;
    std::condition_variable m_cancel_cond;
    // The progress callback.
    std::mutex m_callback_mutex;
    upload_progress_callback m_callback = nullptr;
    void* m_context = nullptr;

    std::string m_data_dir;
    std::string m_db_path;  // also the credential store's service name
    std::string m_ca_file;
    AuthTable m_auth_table;
    std::mutex m_store_mutex;
    upload_credential_store* m_registered_store = nullptr;
    upload_credential_store* m_store = nullptr;  // the one in force since the start
    std::vector<credential_task> m_credential_tasks;
    std::mutex m_wake_mutex;
    std::condition_variable m_wake_cond;
    bool m_wake = false;
    std::atomic<int64_t> m_pass_us{kPassLength.count()};
    std::atomic<uint64_t> m_passes{0};
    std::atomic<int> m_callers_inside{0};
    std::atomic<int> m_callers_waiting{0};
    // The uploads read from the database at the start, until a caller takes them.
    std::mutex m_resumed_mutex;
    std::vector<resumed_upload> m_resumed;
    mutable std::mutex m_test_mutex;
    std::function<void(const std::string&)> m_digest_observer;
    std::thread::id m_stopped_by;
};

extern uploader g_uploader;
