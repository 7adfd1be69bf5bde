#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// What the upload library may write about headers and replies. The program's masker (Ruv) is Qt
// code; this library links no Qt, so it keeps its own small one with the same rule: secret values
// become "***". Secret are tokens, credentials, session ids and phone numbers: by header name, by
// JSON key, and by value (the record's own token, session id and phone number wherever they appear,
// for example inside an order id made of a phone number and a date).
class SecretFilter {
public:
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    // Error replies reach a log or a report with at most this many bytes of their body.
    static constexpr size_t kBodyLogLimit = 256;
    // Known secret values shorter than this are not searched for ("0" must not mask every zero).
    static constexpr size_t kMinSecretLength = 4;

    static bool isSecretName(const std::string& name);
    // Every occurrence of each secret value replaced by "***".
    static std::string scrub(const std::string& text, const std::vector<std::string>& secrets);
    // {"Name":"value",...} with secret values masked.
    static std::string maskedHeaders(const HeaderList& headers, const std::vector<std::string>& secrets);
    // A JSON or text body for a log line: secret JSON members masked (at any depth), known secrets
    // scrubbed, control characters shown as ".", cut at limit bytes.
    static std::string maskedBody(const std::string& body, const std::vector<std::string>& secrets,
                                  size_t limit = kBodyLogLimit);
};
