#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "upload_sdk.h"

// The JSON the upload library reads from the file service and from its own database, and the
// header objects it writes there. Every reader checks the shape it needs and says false otherwise:
// a reply that is not the expected JSON fails its request.
class UploadReplies {
public:
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    // Longest session id and token taken from a credential.
    static constexpr size_t kMaxCredentialField = 1024;

    // {"status_code": int, "msg": text}; msg_required: a reply without a text "msg" is refused,
    // otherwise a missing "msg" reads as empty (a present one must be a text).
    static bool parseStatusReply(const std::string& body, bool msg_required, int& status_code, std::string& msg);
    // A credential: an object with the non-empty texts "session_id" and "token", free of control
    // characters (they become header values).
    static bool parseCredential(const std::string& text, std::string& session_id, std::string& token);
    // The "/fetch_meta" reply: "status_code" int; when 0, "filemetas" an array of objects with the
    // texts "fileurl" and "detail" (all or nothing); "msg" read when present.
    static bool parseFetchReply(const std::string& body, int& status_code, std::string& msg,
                                std::vector<filemeta>& metas);
    // ext_headers: an object whose members are all texts, in their stored order.
    static bool parseExtHeaders(const std::string& text, HeaderList& headers);
    // The caller's map as a compact JSON object of texts in key order.
    static std::string buildExtHeaders(const std::map<std::string, std::string>& headers);
    // The "/fetch_meta" request body; with_credit false leaves "credit" out (for the log).
    static bool buildFetchBody(const FileKey& key, const std::string& credential, bool with_credit, std::string& body);
};
