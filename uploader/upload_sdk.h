#pragma once

// The resumable upload library: local files go to the file service in resumable pieces. One
// process-wide instance behind these functions; a worker thread of its own does the database work
// and the uploads and calls the progress callback. Failures are values, never exceptions.
//
// Calling order: register_credential_store (optional), init_upload_sdk, register_progress, then any
// number of upload_file, cancel_upload, fetch_file and take_resumed_uploads from any thread, then
// destroy_upload_sdk. A later init_upload_sdk starts the library again. The start reads no file's
// content (the worker checks stored uploads against their files); the stop waits for the worker,
// which ends after the request it is in.

#include <map>
#include <string>
#include <vector>

// Identity for tracking reports. A null TrackInfo stands for "1.0.0", 123456, "123456", 123456.
struct TrackInfo {
    std::string client_ver;  // reported as "client_ver"
    int uid = 0;             // reported as "uid" until an upload sets it from "X-Key-Uid"
    std::string account;     // kept, never reported (the program passes the phone number)
    int roomid = 0;          // reported as "roomid"
};

// Input of fetch_file.
struct FileKey {
    std::string business;
    std::string user_id;
    std::string order_id;
    std::string file_key;
};

// One result of fetch_file.
struct filemeta {
    std::string fileurl;
    std::string detail;
};

// An upload the library resumed from its database at its start: the local file and the headers it
// was given with.
struct resumed_upload {
    std::string path;
    std::map<std::string, std::string> headers;
    // The file changed since it was stored: the library dropped it (its headers describe the old
    // content); a caller that still wants it hands it over again with headers for the new content.
    bool changed = false;
};

// Progress values besides 0 to 100 (see upload_progress_callback).
constexpr int kUploadProgressFailed = -1;
constexpr int kUploadProgressChanged = -2;

// Request headers whose name begins with this are the caller's own: stored with the record and handed
// back with a resumed upload, never sent to the service.
constexpr const char* kUploadLocalHeaderPrefix = "X-Local-";
// Two of them the library reads itself: the hex MD5 and the size in bytes of the content the caller
// checked (and named in its other headers). A file that no longer has them when the library takes it
// was saved again in between: it is not stored, and reported as changed (kUploadProgressChanged).
constexpr const char* kUploadLocalMd5Header = "X-Local-Md5";
constexpr const char* kUploadLocalSizeHeader = "X-Local-Size";

// Progress of one file, on the worker thread, with no lock of the library held: 0 to 100 after each
// acknowledged piece and 100 once the file is complete on the server; -1 (kUploadProgressFailed) when
// the service refuses the file, its retries have slowed to their longest wait (the library keeps
// retrying it), or the file is gone or keeps changing (the record is dropped); -2
// (kUploadProgressChanged) when the file changed while it was pending, or before the library took it
// (kUploadLocalMd5Header): the record is dropped, since the headers it was given with describe the
// old content, and nothing more of the new content was sent. A caller that still wants the file hands
// it over again; the library then waits longer before each new attempt of that file, and drops it as
// failed after a few changes in a row.
typedef void (*upload_progress_callback)(const char* path, int percent, void* context);

// The platform's store of secrets, where the tokens of stored upload sessions live (service: the
// path of the library's database; account: the local file path). Called on the worker thread only.
class upload_credential_store {
public:
    enum class result { ok, not_found, failed };
    virtual ~upload_credential_store() = default;
    virtual result read_token(const std::string& service, const std::string& account, std::string& token) = 0;
    virtual result write_token(const std::string& service, const std::string& account, const std::string& token) = 0;
    // Removing an item that does not exist counts as success.
    virtual result remove_token(const std::string& service, const std::string& account) = 0;
};

// The store the library uses from its next start on (the caller keeps ownership and keeps it alive
// until destroy_upload_sdk has returned). Without one, or when it fails, a session token lives in
// memory only and a restart begins a new session.
void register_credential_store(upload_credential_store* store);

// Starts the library: its logs and "upload.db" in data_dir, "upload.json" in config_dir, the
// environment object env (the file's "in_use" when null). False when it cannot start.
bool init_upload_sdk(std::string data_dir, std::string config_dir, const TrackInfo* info, const char* env);
// May come before init_upload_sdk too, so that no report of the start's own work is missed; it stays
// registered across stops and starts.
void register_progress(upload_progress_callback callback, void* context);
// 0 accepted (also when the same unchanged file is already pending, and when the file no longer has
// the digest or size of kUploadLocalMd5Header or kUploadLocalSizeHeader: then reported as changed),
// -1 not started, -2 bad arguments, -3 file not valid or not stored. The map is consumed; headers named
// with kUploadLocalHeaderPrefix are only stored.
int upload_file(const char* path, std::map<std::string, std::string>& headers);
// 0 done (whether or not the file was pending), -1 not started, -2 null path.
int cancel_upload(const char* path);
// 0 with the results appended, -1 bad key, -2 no credential, -3 transfer failure, -4 refused.
int fetch_file(const FileKey& key, std::vector<filemeta>& metas);
// Appends the uploads the last start resumed from the database and that were not taken before (each
// is handed out once; one whose file turned out gone is not, one whose file changed is marked so):
// 0, or -1 when not started. Those taken before the worker checked their files are reported on.
int take_resumed_uploads(std::vector<resumed_upload>& uploads);
void destroy_upload_sdk();
