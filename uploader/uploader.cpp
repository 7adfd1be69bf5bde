// The library's configuration, start and stop, the exported functions, the hand-over of requests to
// the worker and the worker's loop. One attempt and the requests it makes are in
// uploader_protocol.cpp, the database in uploader_db.cpp.
#include "uploader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "MD5.h"
#include "UploadConfig.h"
#include "UploadLog.h"
#include "UploadReplies.h"

// Requests pass from the exported functions to a single worker thread: a caller fills a
// mutex-guarded slot, wakes the worker and blocks until it has answered, while the upload itself
// runs in later passes and reports through the progress callback. The exported upload, cancel and
// fetch calls look at init_sdk first, so init must have succeeded before them. The worker keeps
// accepted uploads in m_pending and mirrors them in the upload_resume table; its functions use
// both without a lock, which holds only while no other thread touches them after the start.
// destroy joins the worker before it answers leftover callers and closes the database.
std::atomic<bool> init_sdk{false};
uploader g_uploader;

namespace {

// Defaults of a null TrackInfo.
const char* const kDefaultClientVersion = "1.0.0";
// Passed for both the uid and the roomid when no TrackInfo is given.
constexpr int kDefaultTrackId = 123456;
const char* const kDefaultAccount = "123456";

bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool has_control(const std::string& s) {
    for (const char c : s) {
        // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
        // signed and would count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

// The text after the last backslash, else after the last "/", else the whole path.
std::string file_name_of(const std::string& path) {
    // A backslash wins even when a slash comes after it: "dir\a/b.txt" gives "a/b.txt". A path
    // that ends in its separator gives an empty name.
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Hex digests compared without regard to the letters' case.
bool same_hex(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for EOF and unsigned char values, so a negative char must be
        // converted first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Removes one terminator that was counted into the string's length. Left in place, it would sit in
// the middle of config_dir + "/upload.json", and c_str() would end the path there.
void strip_trailing_nul(std::string& text) {
    if (!text.empty() && text.back() == '\0') text.pop_back();
}

// Whether the file's digest and size are those the caller names in its local headers (a header it does
// not give, or gives empty, is not compared).
bool matches_caller_check(const std::map<std::string, std::string>& headers, const std::string& md5, int size) {
    const auto given = [&headers](const char* name) {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    };
    const std::string checked_md5 = given(kUploadLocalMd5Header);
    const std::string checked_size = given(kUploadLocalSizeHeader);
    if (!checked_md5.empty() && !same_hex(checked_md5, md5)) return false;
    // The size is compared as text, so for a file of 1024 bytes "1024" matches, but "01024" or
    // "1024 " does not.
    return checked_size.empty() || checked_size == std::to_string(size);
}

// A relative setting is taken from the configuration directory.
std::string resolve(const std::string& config_dir, const std::string& path) {
    // An empty path stays empty because init reads that as "not configured". With the directory
    // "/etc/app", "ca.pem" becomes "/etc/app/ca.pem".
    if (path.empty() || path.front() == '/') return path;
    return config_dir + "/" + path;
}

}  // namespace

// ---- exported functions ----------------------------------------------------------------------

void register_credential_store(upload_credential_store* store) { g_uploader.register_credential_store(store); }

bool init_upload_sdk(std::string data_dir, std::string config_dir, const TrackInfo* info, const char* env) {
    return g_uploader.init(std::move(data_dir), std::move(config_dir), info, env);
}

void register_progress(upload_progress_callback callback, void* context) {
    g_uploader.register_progress(callback, context);
}

// Checks and completes the headers before the hand-over. Returns -1 when the library does not run,
// -2 for bad arguments, -3 when the worker cannot read or store the file. 0 means the request was
// answered, not that the file was sent: the outcome comes through the progress callback. The
// caller's map gains the defaults and is emptied once the request is handed over.
int upload_file(const char* path, std::map<std::string, std::string>& headers) {
    if (!init_sdk.load()) {
        log_error("init_sdk failed.\n");
        return -1;
    }
    if (!path) {
        log_error("file_path is empty.\n");
        return -2;
    }
    // A line break inside a name or value would end its header line and start another one.
    for (const auto& pair : headers) {
        if (has_line_break(pair.first) || has_line_break(pair.second)) {
            log_error("header has illegal chars.\n");
            return -2;
        }
    }
    // Has to come before the defaults below: they add both X-Key-Uid and X-Key-Order-Id, after
    // which a missing identifier could no longer be noticed.
    if (headers.count("X-Key-Biz") == 0 || (headers.count("X-Key-Uid") == 0 && headers.count("X-Key-Order-Id") == 0)) {
        log_error("less parameters.\n");
        return -2;
    }
    // The file name becomes header text (the file key and the Content-Disposition name): a name
    // with control characters would break the request's header lines.
    const std::string name = file_name_of(path);
    if (has_control(name)) {
        log_error("file name has control chars.\n");
        return -2;
    }
    // emplace leaves an existing key alone, so the caller's values win. A caller that gives only
    // X-Key-Order-Id keeps it and gets "0" as X-Key-Uid.
    headers.emplace("X-Key-Filekey", name);
    headers.emplace("X-Key-Uid", "0");
    headers.emplace("X-Key-Order-Id", "0");
    headers.emplace("Forward-Service-Name", "default");
    headers.emplace("X-Key-Telephone", "0");
    headers.emplace("X-Track-Step", "698");
    headers.emplace("X-File-Type", "0");
    // Checked again because the key may be the caller's own text rather than the file name tested
    // above.
    if (has_control(headers["X-Key-Filekey"])) {
        log_error("file key has control chars.\n");
        return -2;
    }
    return g_uploader.upload_file(path, headers);
}

// Returns 0 once the worker has handled the request, whether or not an upload of that path was
// pending.
int cancel_upload(const char* path) {
    if (!init_sdk.load()) {
        log_error("init_sdk failed.\n");
        return -1;
    }
    if (!path) {
        log_error("file_path is empty.\n");
        return -2;
    }
    return g_uploader.cancel_upload(path);
}

int fetch_file(const FileKey& key, std::vector<filemeta>& metas) {
    if (!init_sdk.load()) {
        // No credential can be had before the start.
        log_error("init_sdk failed.\n");
        return -2;
    }
    // The codes differ from those of upload_file: here -1 means an incomplete key and -2 that the
    // library is not started.
    if (key.business.empty() || (key.user_id.empty() && key.order_id.empty())) return -1;
    return g_uploader.fetch_file(key, metas);
}

int take_resumed_uploads(std::vector<resumed_upload>& uploads) {
    if (!init_sdk.load()) return -1;
    return g_uploader.take_resumed_uploads(uploads);
}

void destroy_upload_sdk() { g_uploader.destroy(); }

// ---- start and stop ----------------------------------------------------------------------------

uploader::uploader()
    : m_create_resume_sql(
          "CREATE TABLE IF NOT EXISTS upload_resume(file_path VARCHAR(64) PRIMARY KEY,session_id VARCHAR(32),"
          "token VARCHAR(256),url VARCHAR(128),ext_headers VARCHAR(1024) NOT NULL,md5 VARCHAR(64) NOT NULL);"),
      m_create_version_sql(
          "CREATE TABLE IF NOT EXISTS upload_version(major_ver INT NOT NULL,minor_ver INT NOT NULL,"
          "revis_ver INT NOT NULL);"),
      m_chunk_size(kChunkSize) {}

// The thread has to be joined before its std::thread object is destroyed, or the program would
// terminate; destroy does that and may be called again after an earlier stop.
uploader::~uploader() { destroy(); }

void uploader::register_progress(upload_progress_callback callback, void* context) {
    std::lock_guard<std::mutex> lock(m_callback_mutex);
    m_callback = callback;
    m_context = context;
}

void uploader::register_credential_store(upload_credential_store* store) {
    std::lock_guard<std::mutex> lock(m_store_mutex);
    m_registered_store = store;
}

// Copies the callback and its context together under the lock and calls it after release, so a
// callback can register another one without deadlock. The worker makes these calls, so a callback
// must not call upload_file, cancel_upload or destroy, which wait for that same thread.
void uploader::report_progress(const std::string& path, int percent) {
    upload_progress_callback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_callback_mutex);
        callback = m_callback;
        context = m_context;
    }
    if (callback) callback(path.c_str(), percent, context);
}

bool uploader::init(std::string data_dir, std::string config_dir, const TrackInfo* info, const char* env) {
    // A second start is refused until destroy has run. A start that failed on its configuration
    // leaves no thread behind, so init can be called again.
    if (m_running.load() || m_thread) {
        log_error("upload sdk is already started.\n");
        return false;
    }
    strip_trailing_nul(data_dir);
    strip_trailing_nul(config_dir);
    open_upload_logs(data_dir);

    const std::string config_path = config_dir + "/upload.json";
    UploadConfig config;
    UploadConfig::Error error = UploadConfig::Error::None;
    // A false result ends the start at once; problems with the content or the environment name
    // come back through error although load returned true, hence the two checks below.
    if (!config.load(config_path, env, error)) {
        log_error("open file=%s failed\n", config_path.c_str());
        return false;
    }
    if (config.has_write_log) g_write_log = config.write_log;
    if (error == UploadConfig::Error::Incorrect) {
        log_error("config file is incorrect\n");
        return false;
    }
    if (error == UploadConfig::Error::NoEnv) {
        log_error("config file has no env=%s\n", config.env.c_str());
        return false;
    }
    m_caproxy_url = config.caproxy_url;
    m_upload_url = config.uploader_url;
    m_fileservice_url = config.fileservice_url;
    m_back_host = config.upload_back_host;
    m_track.SetDestination(config.track_url);

    m_ca_file = resolve(config_dir, config.ca_file);
    if (!m_ca_file.empty()) {
        // Opened only to test that it can be read, so a wrong path shows up at the start; just the
        // path is kept.
        FILE* ca = std::fopen(m_ca_file.c_str(), "rb");
        if (!ca) {
            log_error("ca_file=%s cannot be read\n", m_ca_file.c_str());
            return false;
        }
        std::fclose(ca);
    }
    // Cleared first, so a restart with a configuration that names no table does not go on with
    // entries of the earlier run.
    m_auth_table = AuthTable();
    const std::string table_path = resolve(config_dir, config.auth_table_file);
    if (!table_path.empty()) {
        // A table that is named but cannot be used fails the start, whereas a setting left empty
        // is only logged and the start goes on.
        switch (m_auth_table.load(table_path)) {
            case AuthTable::LoadError::None:
                break;
            case AuthTable::LoadError::Unreadable:
                log_error("auth_table_file=%s cannot be read\n", table_path.c_str());
                return false;
            case AuthTable::LoadError::NotOwnerOnly:
                log_error("auth_table_file=%s is readable by others, not used\n", table_path.c_str());
                return false;
            case AuthTable::LoadError::BadContent:
                log_error("auth_table_file=%s does not hold a table\n", table_path.c_str());
                return false;
        }
    } else {
        log_error("config has no auth_table_file: no new upload session can be opened\n");
    }

    m_track.SetTerminal(CTrack::kTerminal);
    if (info) {
        m_track.SetTrackInfo(info->client_ver, info->uid, info->account, info->roomid);
    } else {
        m_track.SetTrackInfo(kDefaultClientVersion, kDefaultTrackId, kDefaultAccount, kDefaultTrackId);
    }

    m_data_dir = data_dir;
    m_db_path = data_dir + "/upload.db";
    if (!m_db) {
        if (sqlite3_open_v2(m_db_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            log_error("open sqlite3 db failed\n");
            // SQLite usually hands back a handle even when opening fails, and it has to be closed;
            // closing a null one does nothing.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            return false;
        }
        // When another connection holds a lock, statements retry for up to 5 seconds before they
        // fail as busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    {
        std::lock_guard<std::mutex> lock(m_store_mutex);
        // Taken over once per start. The worker reads m_store without a lock because it does not
        // change while the worker runs, so a store registered later takes effect at the next
        // start.
        m_store = m_registered_store;
    }
    if (!m_store) log_info("no credential store: session tokens stay in memory only.\n");

    // The database is set up before the worker exists, so this thread still has the connection to
    // itself.
    exec_sql("begin;");
    init_sqlite_db();
    exec_sql("commit;");

    m_track.Start();
    // The credential nonce comes from getrandom (uploader_protocol.cpp); nothing to seed.
    m_running = true;
    if (!m_thread) m_thread = std::make_unique<std::thread>([this] { upload_main_thread(); });
    // Set last, so the exported functions refuse calls until the worker is there to answer them.
    init_sdk = true;
    return true;
}

void uploader::destroy() {
    if (m_running.load() || m_thread) {
        {
            // Under each slot's mutex, so a caller either sees the flag cleared or has placed its
            // request before the worker's last look (or the answer below).
            std::lock_guard<std::mutex> lock(m_request_mutex);
            m_running = false;
        }
        { std::lock_guard<std::mutex> lock(m_cancel_mutex); }
        // Without this the worker would sleep out the rest of its pass before it looks at the
        // flag.
        wake_worker();
        if (m_thread) {
            {
                std::lock_guard<std::mutex> lock(m_test_mutex);
                m_stopped_by = std::this_thread::get_id();
            }
            // Must come before the database is closed below, since the worker uses it until it
            // returns.
            m_thread->join();
            m_thread.reset();
        }
        // After the join nobody else would answer a request still in its slot, and its caller
        // would wait forever.
        answer_waiting_callers();
    }
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_track.Stop();
    // Also reached when there is no worker: a start that failed after opening the logs leaves them
    // for this call to close.
    close_upload_logs();
    // Calls that arrive while the stop is under way still pass the init_sdk check; m_running,
    // tested under the slot's mutex, turns them away with -1.
    init_sdk = false;
}

void uploader::answer_waiting_callers() {
    {
        std::lock_guard<std::mutex> lock(m_request_mutex);
        // Clearing the pending flag is what releases the caller, because its wait tests that flag;
        // a notification alone would send it back to sleep.
        if (m_request_pending) {
            m_request_result = -1;
            m_request_pending = false;
            m_request_path.clear();
            m_request_headers.clear();
            m_request_cond.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(m_cancel_mutex);
    if (m_cancel_pending) {
        m_cancel_result = -1;
        m_cancel_pending = false;
        m_cancel_path.clear();
        m_cancel_cond.notify_all();
    }
}

// ---- hand-over -----------------------------------------------------------------------------------

namespace {

// Counts a caller for as long as it is in scope (the test accessors callers_inside and callers_waiting).
class counted_caller {
public:
    explicit counted_caller(std::atomic<int>& count) : m_count(count) { m_count.fetch_add(1); }
    ~counted_caller() { m_count.fetch_sub(1); }
    // A copy would lower the count at its end without having raised it.
    counted_caller(const counted_caller&) = delete;
    counted_caller& operator=(const counted_caller&) = delete;

private:
    std::atomic<int>& m_count;
};

}  // namespace

int uploader::upload_file(const char* path, std::map<std::string, std::string>& headers) {
    const counted_caller inside(m_callers_inside);
    // There is one slot, and waiting releases m_request_mutex. m_api_mutex keeps the next caller
    // out until this one has read its result; otherwise it could overwrite the request or the
    // answer. Cancels take the same mutex, so upload and cancel hand-overs run strictly one after
    // another.
    std::lock_guard<std::mutex> api(m_api_mutex);
    std::unique_lock<std::mutex> lock(m_request_mutex);
    if (!m_running.load()) return -1;
    m_request_path = path;
    m_request_headers = std::move(headers);
    // A moved-from map is valid but its content is unspecified; clearing makes it certainly empty
    // for the caller.
    headers.clear();
    m_request_pending = true;
    // Called with m_request_mutex held, so m_wake_mutex is the inner lock of the two. The worker
    // must therefore not take a slot's mutex while it holds m_wake_mutex, or both could block.
    wake_worker();
    const counted_caller waiting(m_callers_waiting);
    // The predicate covers spurious wake-ups, so the result is read only after the worker has
    // stored it.
    m_request_cond.wait(lock, [this] { return !m_request_pending; });
    return m_request_result;
}

int uploader::cancel_upload(const char* path) {
    const counted_caller inside(m_callers_inside);
    std::lock_guard<std::mutex> api(m_api_mutex);
    std::unique_lock<std::mutex> lock(m_cancel_mutex);
    // Tested under the slot's mutex, which destroy passes through after clearing the flag: a
    // request placed here is seen either by the worker or by answer_waiting_callers.
    if (!m_running.load()) return -1;
    m_cancel_path = path;
    m_cancel_pending = true;
    wake_worker();
    const counted_caller waiting(m_callers_waiting);
    m_cancel_cond.wait(lock, [this] { return !m_cancel_pending; });
    return m_cancel_result;
}

bool file_stamp::of(const std::string& path, file_stamp& stamp) {
    stamp = file_stamp();
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted and stamped with its
    // target's values.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp.size = static_cast<int64_t>(info.st_size);
    // Widened before the multiplication, so it is done in 64 bits: 12 s and 5 ns give 12000000005.
    stamp.mtime_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.device = static_cast<uint64_t>(info.st_dev);
    return true;
}

std::string uploader::digest(const std::string& path, file_stamp& stamp) {
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_test_mutex);
        // Copied so that it runs without m_test_mutex held and may itself replace the observer.
        observer = m_digest_observer;
    }
    if (observer) observer(path);
    // Taken before the read: a change while it reads makes the stamp stale, and the record ends as changed.
    if (!file_stamp::of(path, stamp)) return std::string();
    return MD5::md5file(path);
}

void uploader::set_digest_observer(std::function<void(const std::string& path)> observer) {
    std::lock_guard<std::mutex> lock(m_test_mutex);
    m_digest_observer = std::move(observer);
}

std::thread::id uploader::stopped_by() const {
    std::lock_guard<std::mutex> lock(m_test_mutex);
    return m_stopped_by;
}

int uploader::take_resumed_uploads(std::vector<resumed_upload>& uploads) {
    std::lock_guard<std::mutex> lock(m_resumed_mutex);
    // Appends to what the caller already has in the vector. Entries are moved out and the list
    // cleared, so each upload is handed out once.
    for (resumed_upload& upload : m_resumed) uploads.push_back(std::move(upload));
    m_resumed.clear();
    return 0;
}

int uploader::check_file_valid(const char* path) {
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    struct stat info {};
    // Opening a directory for reading can succeed, so the type is checked too. fstat looks at the
    // opened file itself, not at whatever the path names a moment later.
    const bool regular = file && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (file) std::fclose(file);
    if (!regular) {
        log_error("open file %s for upload failed\n", path ? path : "");
        return -1;
    }
    const long long size = static_cast<long long>(info.st_size);
    // An empty file and one of 536870912 bytes both give -2; 536870911 bytes is the last size
    // accepted, and it fits the int returned.
    if (size < 1 || size > kMaxFileSize) {
        log_error("file(%s) size=%lld is not invalid\n", path, size);
        return -2;
    }
    return static_cast<int>(size);
}

// Takes the request from the slot, if there is one, and answers it. The slot's mutex stays held
// while the file is read for its digest, so the caller waits that long. True means that an older
// record of the same path was removed, so a pointer to it is no longer valid; that can be so even
// when the new request was refused.
bool uploader::check_upload_params() {
    std::unique_lock<std::mutex> lock(m_request_mutex);
    if (!m_request_pending) return false;
    // To be called with m_request_mutex held. It empties the slot, which is why the path is copied
    // out below.
    const auto answer = [this](int result) {
        m_request_result = result;
        m_request_pending = false;
        m_request_path.clear();
        m_request_headers.clear();
        m_request_cond.notify_all();
    };
    const std::string path = m_request_path;
    const int size = check_file_valid(path.c_str());
    file_stamp stamp;
    const std::string md5 = size > 0 ? digest(path, stamp) : std::string();
    if (size < 1 || md5.empty()) {
        log_error("file=%s is invalid, return failure.\n", path.c_str());
        answer(-3);
        return false;
    }
    if (!matches_caller_check(m_request_headers, md5, size)) {
        // Saved again after its caller took its digest and size: the headers name other content than
        // would be sent. Its caller checks the new content and hands it over anew, as after a change
        // during the upload (which also counts towards a file that keeps changing).
        const int report = count_content_change(path);
        if (report == kUploadProgressChanged) {
            log_info("file=%s changed since its caller checked it: not taken, the new content needs a hand-over.\n",
                     path.c_str());
        } else {
            log_error("file=%s changed since its caller checked it again: it keeps changing, not taken.\n",
                      path.c_str());
        }
        // The caller gets 0 although nothing was queued; the changed or failed state reaches it
        // through the progress report.
        answer(0);
        // Released first, so the callback does not run with the slot locked; path is a local copy
        // and outlives the emptied slot.
        lock.unlock();
        report_progress(path, report);
        return false;
    }
    bool replaced = false;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->file_path != path) continue;
        // The same content is already pending: that record goes on with its session, offset and
        // first headers, and the new headers are dropped.
        if (it->md5 == md5) {
            answer(0);
            log_info("same file_md5 file:%s\n", path.c_str());
            return false;
        }
        // file_path is the table's primary key, so the old row must go before the insert below can
        // succeed.
        delete_record(path);
        m_pending.erase(it);
        replaced = true;
        break;
    }
    const std::string ext_headers = UploadReplies::buildExtHeaders(m_request_headers);
    if (!run_statement("INSERT INTO upload_resume(file_path, session_id, token, url, ext_headers, md5) "
                       "VALUES(?, '', '', '', ?, ?);",
                       {path, ext_headers, md5})) {
        // Accepting a file that cannot be resumed after a restart would lose it silently.
        log_error("file=%s could not be stored, return failure.\n", path.c_str());
        answer(-3);
        return replaced;
    }
    resume_record record;
    record.file_path = path;
    record.ext_headers = ext_headers;
    record.md5 = md5;
    record.file_size = size;
    record.stamp = stamp;
    const auto changed = m_content_changes.find(path);
    if (changed != m_content_changes.end()) {
        // Its last records ended because it changed: it waits as after that many failures, so a file
        // still being written is not read and sent again on every pass, ahead of the others.
        record.wait_interval = kRecordInitialWait << changed->second;
        record.wait_count = 0;
    }
    // The worker refers to records by pointer; adding to a std::list leaves pointers to the other
    // records valid.
    m_pending.push_back(std::move(record));
    answer(0);
    return replaced;
}

// Handles a waiting cancel: removes the row, the stored token, the change count and the pending
// record. current_path names the upload being attempted, or is null between attempts. True means
// that this very upload was cancelled, so its record no longer exists and must not be touched
// again.
bool uploader::check_cancel_request(const std::string* current_path) {
    std::lock_guard<std::mutex> lock(m_cancel_mutex);
    if (!m_cancel_pending) return false;
    const std::string path = m_cancel_path;
    delete_record(path);
    m_content_changes.erase(path);
    // Compared before the erase, since current_path may point into the record that is about to go.
    const bool hit = current_path && *current_path == path;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->file_path == path) {
            m_pending.erase(it);
            break;
        }
    }
    m_cancel_result = 0;
    m_cancel_pending = false;
    m_cancel_path.clear();
    m_cancel_cond.notify_all();
    return hit;
}

// ---- the worker ----------------------------------------------------------------------------------

void uploader::upload_main_thread() {
    // The order matters: this fills m_pending, and the read tasks run next look up their record
    // there by path. The other way round they would find none and the tokens would not be
    // restored.
    verify_loaded_records();
    run_credential_tasks();
    while (m_running.load()) {
        m_passes.fetch_add(1);
        check_upload_params();
        check_cancel_request(nullptr);

        resume_record* chosen = nullptr;
        // All records age on each pass, but only the first one due is attempted. Two new records
        // start at 10 and are both due at 11: the first is chosen, and the second stays due at 12
        // in the next pass.
        for (resume_record& record : m_pending) {
            ++record.wait_count;
            if (!chosen && record.wait_count >= record.wait_interval) chosen = &record;
        }
        if (chosen) {
            // Copied because the record may be gone by the time the attempt returns.
            const std::string path = chosen->file_path;
            const int result = upload_file(chosen);
            if (result > 0) continue;  // stopped early: the record may be gone; look again at once
            if (result == 0) {
                // From here on chosen points to nothing; only the copied path is used.
                drop_pending(chosen);
                m_content_changes.erase(path);
                report_progress(path, 100);
            } else {
                bool at_ceiling = false;
                // Starting at 10, the interval goes 20, 40 and so on to 5120, and the tenth
                // failure makes it 10240. That step alone sets at_ceiling, so the failure is
                // reported once; later failures keep 10240, about 17 minutes at 100 ms a pass.
                if (chosen->wait_interval <= kBackoffDoublingLimit) {
                    chosen->wait_interval *= 2;
                    at_ceiling = chosen->wait_interval > kBackoffDoublingLimit;
                }
                chosen->wait_count = 0;
                if (at_ceiling) {
                    log_error("file=%s keeps failing, next attempts every %d passes.\n", path.c_str(),
                              chosen->wait_interval);
                    // Callers show the file as failed; the library keeps trying it.
                    report_progress(path, -1);
                }
            }
        }
        // The pass ends after its length, or at once when a caller waits for the worker: a
        // hand-over need not wait for the rest of a pass.
        std::unique_lock<std::mutex> lock(m_wake_mutex);
        // m_wake remembers a wake-up that came while the worker was busy, so the wait then returns
        // at once instead of missing it.
        m_wake_cond.wait_for(lock, std::chrono::microseconds(m_pass_us.load()), [this] { return m_wake; });
        m_wake = false;
    }
}

void uploader::drop_pending(const resume_record* record) {
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // Matched by address, not by path, so exactly the given record goes; a pointer that is not
        // in the list removes nothing.
        if (&*it == record) {
            m_pending.erase(it);
            return;
        }
    }
}

void uploader::wake_worker() {
    {
        std::lock_guard<std::mutex> lock(m_wake_mutex);
        // Set under the mutex, so it cannot fall between the worker's test of the flag and its
        // going to sleep.
        m_wake = true;
    }
    m_wake_cond.notify_all();
}

void uploader::run_credential_tasks() {
    std::vector<credential_task> tasks;
    // Empties the member, so each task runs once.
    tasks.swap(m_credential_tasks);
    for (const credential_task& task : tasks) {
        switch (task.what) {
            case credential_task::kind::read: {
                resume_record* record = nullptr;
                for (resume_record& r : m_pending) {
                    if (r.file_path == task.account) record = &r;
                }
                // The path has no pending record, so there is nothing to give the token to.
                if (!record) break;
                std::string token;
                // Without a store the read counts as failed and takes the same way as a missing
                // token.
                const auto result = m_store ? m_store->read_token(m_db_path, task.account, token)
                                            : upload_credential_store::result::failed;
                if (result == upload_credential_store::result::ok && !token.empty()) {
                    record->token = token;
                } else {
                    log_info("session token of file=%s is not in the credential store, a new session begins.\n",
                             task.account.c_str());
                    // A session cannot go on without its token, so the record starts over instead
                    // of failing on each attempt.
                    reset_record(*record);
                }
                break;
            }
            case credential_task::kind::write:
                if (!m_store ||
                    m_store->write_token(m_db_path, task.account, task.token) != upload_credential_store::result::ok) {
                    log_info("credential store unavailable: the session token of file=%s stays in memory only.\n",
                             task.account.c_str());
                }
                break;
            case credential_task::kind::remove:
                forget_token(task.account);
                break;
        }
    }
}

void uploader::forget_token(const std::string& path) {
    if (!m_store) return;
    if (m_store->remove_token(m_db_path, path) != upload_credential_store::result::ok) {
        log_info("credential store: the session token of file=%s could not be removed.\n", path.c_str());
    }
}

int uploader::delete_record(const std::string& path) {
    const bool ok = run_statement("DELETE FROM upload_resume WHERE file_path=?;", {path});
    // Done even when the row could not be deleted. The return value speaks for the table alone; a
    // token that could not be removed is only logged.
    forget_token(path);
    return ok ? 0 : -1;
}
