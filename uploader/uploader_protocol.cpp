// One upload attempt of a pending record, the credential request, the host-name fall-back, the
// acknowledged range and the metadata query.
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "MD5.h"
#include "SecretFilter.h"
#include "UploadLog.h"
#include "UploadReplies.h"
#include "uploader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Largest reply body collected; a bigger one fails its transfer (libcurl's write error).
constexpr size_t kMaxReplyBytes = 4 * 1024 * 1024;

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileDeleter {
    void operator()(FILE* file) const { std::fclose(file); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderLines = std::unique_ptr<curl_slist, ListDeleter>;
using FileHandle = std::unique_ptr<FILE, FileDeleter>;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

void append(HeaderLines& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown) {
        list.release();
        list.reset(grown);
    }
}

std::string file_name_of(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A quoted-string for Content-Disposition: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A header the caller keeps with the record for itself; it does not go to the service.
bool is_local_header(const std::string& name) {
    const std::string prefix = kUploadLocalHeaderPrefix;
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

long long elapsed_ms(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// The value of a header of the list; null when absent.
const std::string* find_header(const UploadReplies::HeaderList& headers, const char* name) {
    for (const auto& h : headers) {
        if (h.first == name) return &h.second;
    }
    return nullptr;
}

// A header's integer (uid, step); 0 when it is none, clamped to int.
int header_int(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Leading decimal digits; a text without digits reads as 0. Values past 32 bits saturate.
uint32_t leading_number(const std::string& text, size_t from, size_t to) {
    uint64_t value = 0;
    for (size_t i = from; i < to && i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > 0xffffffffull) return 0xffffffffu;
    }
    return static_cast<uint32_t>(value);
}

bool draw_nonce(AuthTable::Bytes& nonce) {
    size_t filled = 0;
    while (filled < nonce.size()) {
        const ssize_t got = getrandom(nonce.data() + filled, nonce.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

size_t uploader::write_data(void* data, size_t size, size_t count, void* text) {
    auto* out = static_cast<std::string*>(text);
    const size_t bytes = size * count;
    if (out->size() + bytes > kMaxReplyBytes) return 0;
    out->append(static_cast<const char*>(data), bytes);
    return bytes;
}

void uploader::apply_tls(CURL* handle) const {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!m_ca_file.empty()) {
        // Trusted beside the system store (libcurl's CA path stays in force). Read per request:
        // libcurl's cached store is not released after a failed verification.
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_ca_file.c_str());
        curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
}

std::string uploader::fallback_url(const char* path) const {
    // The fall-back host has no scheme of its own: it is always reached over HTTPS.
    return "https://" + m_back_host + path;
}

CURLcode uploader::retry_dns_resolve(CURL* handle, std::string& url, int which) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    CURLcode result = curl_easy_perform(handle);
    int transfers = 1;
    while (result == CURLE_COULDNT_RESOLVE_HOST && transfers < kMaxTransfers) {
        switch (which) {
            case 1:
                url = fallback_url("/filesys/ask_auth");
                break;
            case 2:
                url = fallback_url("/filesys/try_upload");
                break;
            case 3:
                url = m_upload_url;
                break;
            case 4:
                url = fallback_url("/filesys/fetch_meta");
                break;
            default:
                break;
        }
        log_info("currTryCount: %d .\n", transfers);
        log_info("%s\n", url.c_str());
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        result = curl_easy_perform(handle);
        ++transfers;
    }
    return result;
}

int uploader::get_content_range(const std::string& text, uint32_t& start, uint32_t& end, uint32_t& total) {
    if (text.empty()) return -1;
    const size_t minus = text.find('-');
    if (minus == std::string::npos) return -1;
    start = leading_number(text, 0, minus);
    const size_t slash = text.find('/', minus + 1);
    if (slash == std::string::npos) return -2;
    end = leading_number(text, minus + 1, slash);
    if (slash + 1 >= text.size()) return -3;
    total = leading_number(text, slash + 1, text.size());
    if (total == 0) return -4;
    return 0;
}

int uploader::getca(std::string& credential, TrackMarkUploadFailData& mark) {
    if (!m_auth_table.isSet()) {
        mark.code = -1;
        mark.detail = "no auth table configured";
        log_error("get credit data failed: no auth_table_file in the configuration\n");
        return -1;
    }
    AuthTable::Bytes nonce{};
    if (!draw_nonce(nonce)) {
        mark.code = -1;
        mark.detail = "no random nonce";
        log_error("get credit data failed: getrandom failed\n");
        return -1;
    }
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        mark.code = CURLE_FAILED_INIT;
        mark.detail = curl_easy_strerror(CURLE_FAILED_INIT);
        return -1;
    }
    HeaderLines headers;
    append(headers, "X-Key: " + AuthTable::xKey(nonce));
    append(headers, "X-Token: " + AuthTable::xToken(nonce, m_auth_table.bytes()));
    std::string body;
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kRequestTimeoutS);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &uploader::write_data);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    apply_tls(h);
    // Each request rewrites only its own copy: fetch_file may ask for a credential at the same time.
    std::string url = m_caproxy_url;
    const CURLcode rc = retry_dns_resolve(h, url, 1);
    if (rc != CURLE_OK) {
        mark.code = rc;
        mark.detail = curl_easy_strerror(rc);
        log_error("curl_easy_perform failed: %s, url=%s.\n", mark.detail.c_str(), url.c_str());
        return -1;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        mark.code = -2;
        mark.detail =
            format("get credit data failed with http status: %d,url=%s", static_cast<int>(status), url.c_str());
        log_error("%s\n", mark.detail.c_str());
        return -2;
    }
    int status_code = 0;
    std::string msg;
    if (!UploadReplies::parseStatusReply(body, true, status_code, msg)) {
        mark.code = -3;
        mark.detail =
            "get credit data failed, the reply is not the expected json: " + SecretFilter::maskedBody(body, {});
        log_info("%s\n", mark.detail.c_str());
        return -3;
    }
    if (status_code != 0) {
        mark.code = status_code;
        mark.detail = format("get credit data failed, status: %d, msg: %s", status_code,
                             SecretFilter::maskedBody(msg, {}).c_str());
        log_info("%s\n", mark.detail.c_str());
        return -3;
    }
    std::string session_id;
    std::string token;
    if (!UploadReplies::parseCredential(msg, session_id, token)) {
        mark.code = -3;
        mark.detail = "get credit data failed, the credential is not the expected json";
        log_info("%s\n", mark.detail.c_str());
        return -3;
    }
    credential = msg;
    return 0;
}

void uploader::reset_record(resume_record& record) {
    run_statement("UPDATE upload_resume SET session_id='', token='', url='' WHERE file_path=?;", {record.file_path});
    forget_token(record.file_path);
    record.session_id.clear();
    record.token.clear();
    record.url.clear();
    record.offset = 0;
}

int uploader::count_content_change(const std::string& path) {
    const int changes = ++m_content_changes[path];
    if (changes < kMaxContentChanges) return kUploadProgressChanged;
    m_content_changes.erase(path);
    return kUploadProgressFailed;
}

bool uploader::end_if_changed(resume_record& record, const char* when) {
    file_stamp now;
    file_stamp::of(record.file_path, now);
    if (now == record.stamp) return false;
    const std::string path = record.file_path;
    int report = kUploadProgressFailed;
    if (check_file_valid(path.c_str()) < 1) {
        log_error("file=%s changed %s and is no longer valid, its upload ends.\n", path.c_str(), when);
        m_content_changes.erase(path);
    } else {
        report = count_content_change(path);
        if (report == kUploadProgressChanged) {
            log_info("file=%s changed %s: its upload ends, the new content needs a hand-over of its own.\n",
                     path.c_str(), when);
        } else {
            log_error("file=%s changed %s again: it keeps changing, its upload ends.\n", path.c_str(), when);
        }
    }
    delete_record(path);
    drop_pending(&record);
    report_progress(path, report);
    return true;
}

void uploader::perform_curl_failed(CURLcode code, TrackStep step, TrackMarkUploadFailData& mark,
                                   resume_record& record) {
    mark.code = code;
    mark.detail = curl_easy_strerror(code);
    m_track.TrackOrderState(step, kTrackTransferFailed, &mark);
    log_error("curl_easy_perform failed: %s.\n", mark.detail.c_str());
    if (code == CURLE_GOT_NOTHING) reset_record(record);
}

void uploader::store_session(resume_record& record, const std::string& stored_url) {
    run_statement("UPDATE upload_resume SET session_id=?, token=?, url=? WHERE file_path=?;",
                  {record.session_id, std::string(), stored_url, record.file_path});
    if (!m_store ||
        m_store->write_token(m_db_path, record.file_path, record.token) != upload_credential_store::result::ok) {
        log_info("credential store unavailable: the session token of file=%s stays in memory only.\n",
                 record.file_path.c_str());
    }
}

std::string uploader::session_url(const std::string& piece_url, long port) {
    CURLU* parsed = curl_url();
    if (!parsed) return piece_url;
    std::string out = piece_url;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, piece_url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string name = host;
        if (name.find(':') != std::string::npos && name.front() != '[') name = "[" + name + "]";
        out = std::string(scheme) + "://" + name + (port > 0 ? ":" + std::to_string(port) : std::string()) + "/upload";
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return out;
}

int uploader::upload_file(resume_record* record) {
    resume_record& r = *record;
    const std::string path = r.file_path;
    const std::string file_name = file_name_of(path);
    UploadReplies::HeaderList ext;
    if (!UploadReplies::parseExtHeaders(r.ext_headers, ext)) {
        log_error("ext_headers of file=%s cannot be read.\n", path.c_str());
        return -2;
    }
    std::vector<std::string> secrets;
    if (const std::string* phone = find_header(ext, "X-Key-Telephone")) secrets.push_back(*phone);
    log_info("upload file=%s, ext_headers=%s\n", path.c_str(), SecretFilter::maskedHeaders(ext, secrets).c_str());

    const std::string* step_text = find_header(ext, "X-Track-Step");
    const TrackStep step = step_text ? header_int(*step_text) : CTrack::kDefaultStep;
    const std::pair<const char*, std::string> defaults[] = {
        {"X-Key-Biz", "default"},     {"X-Key-Uid", "0"},       {"X-Key-Order-Id", "0"},
        {"X-Key-Filekey", file_name}, {"X-Key-Telephone", "0"},
    };
    for (const auto& d : defaults) {
        if (!find_header(ext, d.first)) ext.emplace_back(d.first, d.second);
    }
    for (const auto& h : ext) {
        if (has_line_break(h.first) || has_line_break(h.second)) {
            log_error("ext_headers of file=%s have illegal chars.\n", path.c_str());
            return -2;
        }
    }
    const std::string& biz = *find_header(ext, "X-Key-Biz");
    const std::string& uid = *find_header(ext, "X-Key-Uid");
    const std::string& order_id = *find_header(ext, "X-Key-Order-Id");
    const std::string& file_key = *find_header(ext, "X-Key-Filekey");
    m_track.SetUid(header_int(uid));
    m_track.SetOrderId(SecretFilter::scrub(order_id, secrets));
    const std::string track_name = SecretFilter::scrub(biz + "_" + uid + "_" + order_id + "_" + file_key, secrets);
    TrackMarkUploadFailData fail;
    fail.file_name = track_name;

    bool new_session = false;
    if (r.session_id.empty()) {
        std::string credential;
        if (getca(credential, fail) != 0) {
            m_track.TrackOrderState(step, kTrackNoCredential, &fail);
            return -1;
        }
        UploadReplies::parseCredential(credential, r.session_id, r.token);
        new_session = true;
    }
    secrets.push_back(r.session_id);
    secrets.push_back(r.token);
    if (r.url.empty()) r.url = m_upload_url;

    const std::string fixed[] = {
        "Session-Id: " + r.session_id,
        "X-Token: " + r.token,
        "Content-Disposition: attachment; filename=" + quoted(file_name),
        "X-Client-Ts: " + std::to_string(now_ms()),
        "X-File-Md5: " + MD5::md5(r.md5 + file_key),
        "X-Sdk-Version: " + std::to_string(MAJOR_VERSION) + "_" + std::to_string(MINOR_VERSION) + "_" +
            std::to_string(REVISION_VERSION),
    };

    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        log_info("open file %s for upload failed\n", path.c_str());
        return -2;
    }
    const Clock::time_point opened = Clock::now();
    CurlHandle handle(curl_easy_init());
    if (!handle) return -1;
    CURL* h = handle.get();
    std::vector<char> buffer(static_cast<size_t>(m_chunk_size));
    std::string reply_headers;
    std::string reply_body;
    bool first_round = true;
    bool session_stored = !new_session;
    int stalled_acks = 0;
    const uint32_t file_size = static_cast<uint32_t>(r.file_size);

    for (;;) {
        // Every piece must come from the content the digest was taken of: pieces of an edited file
        // would be assembled into a mix of old and new bytes (cut at the old size).
        if (end_if_changed(r, "before its next piece")) return 1;
        if (r.offset >= file_size) r.offset = 0;
        uint32_t length =
            file_size <= static_cast<uint32_t>(m_chunk_size)
                ? file_size
                : (r.first_piece_done ? static_cast<uint32_t>(m_chunk_size) : static_cast<uint32_t>(kFirstPieceBytes));
        if (r.offset + length > file_size) length = file_size - r.offset;
        const uint32_t piece_start = r.offset;
        const std::string range =
            format("X-Content-Range: bytes %u-%u/%d", piece_start, piece_start + length - 1, r.file_size);
        if (std::fseek(file.get(), static_cast<long>(piece_start), SEEK_SET) != 0 ||
            std::fread(buffer.data(), 1, length, file.get()) != length) {
            log_error("read file %s for upload failed\n", path.c_str());
            return -2;
        }
        HeaderLines lines;
        for (const std::string& line : fixed) append(lines, line);
        append(lines, range);
        append(lines, "Content-Type: application/octet-stream");
        for (const auto& header : ext) {
            if (!is_local_header(header.first)) append(lines, header.first + ": " + header.second);
        }

        reply_headers.clear();
        reply_body.clear();
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, kRequestTimeoutS);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, lines.get());
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &uploader::write_data);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply_headers);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &uploader::write_data);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply_body);
        apply_tls(h);
        const Clock::time_point round_started = Clock::now();

        if (first_round && new_session) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
            std::string try_url = m_fileservice_url + "/try_upload";
            const CURLcode rc = retry_dns_resolve(h, try_url, 2);
            const auto forget_session = [&r] {
                r.session_id.clear();
                r.token.clear();
            };
            if (rc != CURLE_OK) {
                forget_session();
                fail.code = rc;
                fail.detail = curl_easy_strerror(rc);
                m_track.TrackOrderState(step, kTrackTransferFailed, &fail);
                log_error("curl_easy_perform failed: %s.\n", fail.detail.c_str());
                if (rc == CURLE_GOT_NOTHING) reset_record(r);
                return -1;
            }
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) {
                forget_session();
                fail.code = static_cast<int>(status);
                fail.detail = format("try upload failed with http status: %d", static_cast<int>(status));
                m_track.TrackOrderState(step, kTrackRefused, &fail);
                log_error("%s\n", fail.detail.c_str());
                return -1;
            }
            int status_code = 0;
            std::string msg;
            if (!UploadReplies::parseStatusReply(reply_body, false, status_code, msg)) {
                forget_session();
                fail.code = -1;
                fail.detail = "try upload failed, the reply is not the expected json: " +
                              SecretFilter::maskedBody(reply_body, secrets);
                m_track.TrackOrderState(step, kTrackRefused, &fail);
                log_error("%s\n", fail.detail.c_str());
                return -1;
            }
            if (status_code < 0) {
                forget_session();
                fail.code = status_code;
                fail.detail = format("try upload failed, status: %d, msg: %s\n", status_code,
                                     SecretFilter::maskedBody(msg, secrets).c_str());
                m_track.TrackOrderState(step, kTrackRefused, &fail);
                log_error("%s", fail.detail.c_str());
                // The service refused the file: callers show it.
                report_progress(path, -1);
                return -1;
            }
            if (status_code == 0) {
                delete_record(path);
                log_info("try upload file=%s succ.\n", path.c_str());
                return 0;
            }
            reply_headers.clear();
            reply_body.clear();
        }
        first_round = false;

        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, buffer.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(length));
        std::string piece_url = r.url;
        const CURLcode rc = retry_dns_resolve(h, piece_url, 3);
        r.url = piece_url;
        if (rc != CURLE_OK) {
            perform_curl_failed(rc, step, fail, r);
            log_info("try upload file failed.err=%d .url=%s\n", static_cast<int>(rc), piece_url.c_str());
            return -1;
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (status == 201) {
            r.first_piece_done = true;
            std::string acknowledged = reply_body;
            const size_t comma = acknowledged.find(',');
            if (comma != std::string::npos) acknowledged.resize(comma);
            uint32_t start = 0;
            uint32_t end = 0;
            uint32_t total = 0;
            const int parsed = get_content_range(acknowledged, start, end, total);
            // An acknowledgement the attempt cannot go on from ends it, logged and reported.
            const auto refused = [&](std::string detail) {
                fail.code = -1;
                fail.detail = std::move(detail);
                log_error("%s\n", fail.detail.c_str());
                m_track.TrackOrderState(step, kTrackRefused, &fail);
                return -1;
            };
            // An end past the file (or before the start) would send the next piece outside it.
            if (parsed != 0 || total != file_size || end < start || end >= file_size) {
                return refused(format("get content range failed, body: %s, ret_size=%u, file_size=%d",
                                      SecretFilter::maskedBody(reply_body, secrets).c_str(), total, r.file_size));
            }
            // Holding every byte is completion, which the service answers with 200. Resending from the
            // start would repeat the same exchange for ever, and so would the next attempt in the same
            // session: it begins a new one.
            if (end + 1 == file_size) {
                const int result = refused(format("the whole file acknowledged without completion, body: %s",
                                                  SecretFilter::maskedBody(reply_body, secrets).c_str()));
                reset_record(r);
                return result;
            }
            const long long round_ms = elapsed_ms(round_started);
            TrackMarkUploadSuccData succ;
            succ.file_name = track_name;
            succ.speed = static_cast<int>(static_cast<long long>(length) * 1000 / (round_ms + 10));
            succ.total_time = static_cast<int>(elapsed_ms(opened) / 1000);
            succ.file_size = r.file_size;
            succ.ratio = static_cast<int>((static_cast<double>(end) + 1) * 100.0 / file_size);
            log_info(
                "upload partly succ. uploaded offset: %u, return next offset: %u, uploaded size: %u, "
                "file_size: %d, responsedata: %s, rate: %d kb/s, total_spend_time: %lld\n",
                piece_start, end + 1, length, r.file_size, SecretFilter::maskedBody(reply_body, secrets).c_str(),
                succ.speed / 1024, static_cast<long long>(succ.total_time));
            m_track.TrackOrderState(step, kTrackPieceAccepted, &succ);
            report_progress(path, succ.ratio);
            r.offset = end + 1;
            if (!session_stored) {
                long port = 0;
                curl_easy_getinfo(h, CURLINFO_PRIMARY_PORT, &port);
                store_session(r, session_url(piece_url, port));
                session_stored = true;
            }
            // A server that keeps acknowledging no more than it had would keep this loop busy.
            stalled_acks = (r.offset <= piece_start) ? stalled_acks + 1 : 0;
            if (stalled_acks >= kMaxStalledAcks) {
                return refused(format("acknowledged range does not advance, body: %s",
                                      SecretFilter::maskedBody(reply_body, secrets).c_str()));
            }
            reply_headers.clear();
            reply_body.clear();
            lines.reset();
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
            r.wait_count = kProgressWait;
            r.wait_interval = kProgressWait;
            if (check_upload_params()) return 1;
            if (check_cancel_request(&path)) return 1;
            if (!m_running.load()) return 1;
            continue;
        }
        if (status == 200) {
            // Edited since the last check: what the service holds may mix two contents.
            if (end_if_changed(r, "while its last piece was answered")) return 1;
            delete_record(path);
            const long long spent = elapsed_ms(opened) / 1000;
            log_info("upload file succeed for %s, spend_time: %lld, upload size: %u\n", path.c_str(), spent, file_size);
            TrackMarkUploadSuccData succ;
            succ.file_name = track_name;
            succ.total_time = static_cast<int>(spent);
            succ.speed = static_cast<int>(static_cast<long long>(length) * 1000 / (elapsed_ms(round_started) + 10));
            succ.file_size = r.file_size;
            succ.ratio = 100;
            m_track.TrackOrderState(step, kTrackComplete, &succ);
            return 0;
        }
        // Error replies reach the log and the report as their status and a short masked body only.
        fail.code = static_cast<int>(status);
        fail.detail = format("http return status code: %ld, body: %s", status,
                             SecretFilter::maskedBody(reply_body, secrets).c_str());
        log_error("%s\n", fail.detail.c_str());
        m_track.TrackOrderState(step, kTrackRefused, &fail);
        reset_record(r);
        return -1;
    }
}

int uploader::fetch_file(const FileKey& key, std::vector<filemeta>& metas) {
    std::string credential;
    TrackMarkUploadFailData mark;
    if (getca(credential, mark) != 0) return -2;
    std::string body;
    std::string logged;
    UploadReplies::buildFetchBody(key, credential, true, body);
    // The credential holds a session id and its token: the log gets the body without it.
    UploadReplies::buildFetchBody(key, credential, false, logged);
    log_info("http request body: %s.\n", logged.c_str());

    CurlHandle handle(curl_easy_init());
    if (!handle) return -3;
    CURL* h = handle.get();
    HeaderLines headers;
    append(headers, "Content-Type: application/json");
    std::string reply;
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    // Like every other request: a silent service must not hold the caller for ever.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kRequestTimeoutS);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &uploader::write_data);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    apply_tls(h);
    std::string url = m_fileservice_url + "/fetch_meta";
    const CURLcode rc = retry_dns_resolve(h, url, 4);
    if (rc != CURLE_OK) {
        log_error("curl_easy_perform failed: %s, url=%s\n", curl_easy_strerror(rc), url.c_str());
        return -3;
    }
    int status_code = 0;
    std::string msg;
    std::vector<filemeta> found;
    std::string session_id;
    std::string token;
    UploadReplies::parseCredential(credential, session_id, token);
    const std::vector<std::string> secrets = {session_id, token};
    if (!UploadReplies::parseFetchReply(reply, status_code, msg, found)) {
        log_error("query filemetas failed, the reply is not the expected json: %s\n",
                  SecretFilter::maskedBody(reply, secrets).c_str());
        return -4;
    }
    if (status_code != 0) {
        log_error("query filemetas failed, status:%d, msg:%s\n", status_code,
                  SecretFilter::maskedBody(msg, secrets).c_str());
        return -4;
    }
    for (filemeta& meta : found) metas.push_back(std::move(meta));
    return 0;
}
