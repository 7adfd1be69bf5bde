// libFuzzer targets of the upload library's readers of outside input, one binary per kind (chosen
// by UPLOAD_FUZZ_KIND at build time): acknowledged content ranges, credential replies, try-upload
// replies, metadata replies, "upload.json", stored ext_headers. Nothing may read or write out of
// bounds, and every reader keeps its own promises (a parsed range has a total; headers written back
// read the same; masked text stays within its bound).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "SecretFilter.h"
#include "UploadConfig.h"
#include "UploadReplies.h"
#include "uploader.h"

namespace {

// Aborts so that libFuzzer records the input as a crash. Unlike assert, it also works in builds
// with NDEBUG.
void check(bool condition) {
    if (!condition) std::abort();
}

// Holds for any text, valid reply or not: the masked form may exceed the limit by three characters
// at most and has no control characters. The cast keeps bytes from 0x80 up from counting as
// negative where char is signed.
void maskedStaysBounded(const std::string& text) {
    const std::string masked = SecretFilter::maskedBody(text, {"13800138000", "sess"});
    check(masked.size() <= SecretFilter::kBodyLogLimit + 3);
    for (const char c : masked) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

void contentRange(const std::string& text) {
    uint32_t start = 0, end = 0, total = 0;
    const int result = uploader::get_content_range(text, start, end, total);
    // 0 means a parsed range, -1 to -4 a refusal; no other result is allowed.
    check(result <= 0 && result >= -4);
    if (result == 0) check(total != 0);
}

// Follows a reply through three steps: the message of the status reply is parsed as a credential
// and then passed whole to the request body. A refusal at either parse is a valid outcome.
void credentialReply(const std::string& text) {
    int status = 0;
    std::string msg;
    if (UploadReplies::parseStatusReply(text, true, status, msg)) {
        std::string session, token;
        if (UploadReplies::parseCredential(msg, session, token)) {
            check(!session.empty() && !token.empty());
            // Neither value may carry a control character, such as a line break.
            for (const char c : session + token) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
            std::string body;
            // Any message accepted as a credential must also give a body, even with an empty
            // second field in the key.
            check(UploadReplies::buildFetchBody(FileKey{"b", "", "o", "k"}, msg, false, body));
            check(body.find("credit") == std::string::npos);
        }
    }
    maskedStaysBounded(text);
}

void tryUploadReply(const std::string& text) {
    int status = 0;
    std::string msg;
    // The result is ignored, since both answers are valid for arbitrary text; the call just has to
    // survive it.
    UploadReplies::parseStatusReply(text, false, status, msg);
    maskedStaysBounded(text);
}

void fetchReply(const std::string& text) {
    int status = 0;
    std::string msg;
    std::vector<filemeta> metas;
    const bool ok = UploadReplies::parseFetchReply(text, status, msg, metas);
    // Neither a refused reply nor one with a nonzero status may leave entries behind.
    if (!ok) check(metas.empty());
    if (ok && status != 0) check(metas.empty());
}

void configFile(const std::string& text) {
    UploadConfig config;
    const UploadConfig::Error error = config.parse(text.data(), text.size(), nullptr);
    if (error == UploadConfig::Error::None) {
        check(!config.caproxy_url.empty() && !config.uploader_url.empty() && !config.fileservice_url.empty());
        check(!config.upload_back_host.empty() && config.upload_back_host.find('/') == std::string::npos);
    }
    // A fresh object, so nothing of the first parse carries over into the one with a named
    // environment.
    UploadConfig named;
    named.parse(text.data(), text.size(), "rd");
}

void extHeaders(const std::string& text) {
    UploadReplies::HeaderList headers;
    if (!UploadReplies::parseExtHeaders(text, headers)) return;
    std::map<std::string, std::string> map;
    // The map sorts by name and keeps the last value of a repeated one: b=1, a=2, b=3 becomes a=2,
    // b=3.
    for (const auto& h : headers) map[h.first] = h.second;
    UploadReplies::HeaderList again;
    check(UploadReplies::parseExtHeaders(UploadReplies::buildExtHeaders(map), again));
    // Must come before the loop, which indexes again by the map's positions.
    check(again.size() == map.size());
    size_t i = 0;
    for (const auto& pair : map) {
        check(again[i].first == pair.first && again[i].second == pair.second);
        ++i;
    }
    const std::string masked = SecretFilter::maskedHeaders(headers, {});
    for (const char c : masked) check(static_cast<unsigned char>(c) >= 0x20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed because the input has no terminator and may contain zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
#if UPLOAD_FUZZ_KIND == 1
    contentRange(text);
#elif UPLOAD_FUZZ_KIND == 2
    credentialReply(text);
#elif UPLOAD_FUZZ_KIND == 3
    tryUploadReply(text);
#elif UPLOAD_FUZZ_KIND == 4
    fetchReply(text);
#elif UPLOAD_FUZZ_KIND == 5
    configFile(text);
#elif UPLOAD_FUZZ_KIND == 6
    extHeaders(text);
#else
#error "UPLOAD_FUZZ_KIND 1 to 6"
#endif
    return 0;
}
