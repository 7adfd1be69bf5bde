#include "SecretFilter.h"

#include <cctype>

namespace {

const char* const kMask = "***";

std::string lower(const std::string& s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool ends_with(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// From a '"' at pos: the index just past the closing quote (or the end of the text).
size_t skip_string(const std::string& text, size_t pos) {
    size_t i = pos + 1;
    while (i < text.size()) {
        if (text[i] == '\\') {
            i += 2;
            continue;
        }
        if (text[i] == '"') return i + 1;
        ++i;
    }
    return text.size();
}

// From the first character of a JSON value: the index just past it (objects and arrays by nesting).
size_t skip_value(const std::string& text, size_t pos) {
    if (pos >= text.size()) return pos;
    if (text[pos] == '"') return skip_string(text, pos);
    if (text[pos] == '{' || text[pos] == '[') {
        int depth = 0;
        size_t i = pos;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                i = skip_string(text, i);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
            ++i;
        }
        return text.size();
    }
    size_t i = pos;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
           !std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    return i;
}

std::string mask_json_members(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const size_t end = skip_string(text, i);
        const std::string key = text.substr(i + 1, end > i + 1 ? end - i - 2 : 0);
        out.append(text, i, end - i);
        i = end;
        size_t j = i;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j >= text.size() || text[j] != ':' || !SecretFilter::isSecretName(key)) continue;
        ++j;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        out.append(text, i, j - i);
        const size_t value_end = skip_value(text, j);
        out += (j < text.size() && text[j] == '"') ? std::string("\"***\"") : std::string(kMask);
        i = value_end;
    }
    return out;
}

}  // namespace

bool SecretFilter::isSecretName(const std::string& name) {
    const std::string n = lower(name);
    static const char* const kExact[] = {"session-id", "session_id",    "sessionid", "x-key",      "credit",
                                         "credential", "authorization", "cookie",    "set-cookie", "msg_token"};
    for (const char* e : kExact) {
        if (n == e) return true;
    }
    static const char* const kSuffix[] = {"token",  "telephone", "phone",  "phonenum", "password",
                                          "passwd", "pwd",       "secret", "sign"};
    for (const char* s : kSuffix) {
        if (ends_with(n, s)) return true;
    }
    return false;
}

std::string SecretFilter::scrub(const std::string& text, const std::vector<std::string>& secrets) {
    std::string out = text;
    for (const std::string& secret : secrets) {
        if (secret.size() < kMinSecretLength) continue;
        size_t pos = 0;
        while ((pos = out.find(secret, pos)) != std::string::npos) {
            out.replace(pos, secret.size(), kMask);
            pos += 3;
        }
    }
    return out;
}

std::string SecretFilter::maskedHeaders(const HeaderList& headers, const std::vector<std::string>& secrets) {
    std::string out = "{";
    bool first = true;
    for (const auto& h : headers) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += h.first;
        out += "\":\"";
        out += isSecretName(h.first) ? std::string(kMask) : scrub(h.second, secrets);
        out += '"';
    }
    out += '}';
    return maskedBody(out, {}, out.size());
}

std::string SecretFilter::maskedBody(const std::string& body, const std::vector<std::string>& secrets, size_t limit) {
    std::string out = scrub(mask_json_members(body), secrets);
    bool cut = false;
    if (out.size() > limit) {
        out.resize(limit);
        cut = true;
    }
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '.';
    }
    if (cut) out += "...";
    return out;
}
