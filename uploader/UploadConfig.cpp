#include "UploadConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>

#include <cctype>
#include <cstdio>

namespace {

// host or host:port, an IPv6 literal in brackets; nothing else (no scheme, path or user).
bool valid_back_host(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
    }
    return host.front() != ':';
}

template <typename Value>
bool optional_text(const Value& object, const char* key, std::string& out, bool& bad) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return false;
    if (!it->value.IsString()) {
        bad = true;
        return false;
    }
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

}  // namespace

template <typename Document>
UploadConfig::Error UploadConfig::read(const Document& doc, const char* env_word) {
    if (!doc.IsObject()) return Error::Incorrect;
    const auto use = doc.FindMember("in_use");
    const auto log = doc.FindMember("write_log");
    if (use == doc.MemberEnd() || log == doc.MemberEnd() || !use->value.IsString() || !log->value.IsInt()) {
        return Error::Incorrect;
    }
    in_use.assign(use->value.GetString(), use->value.GetStringLength());
    has_write_log = true;
    write_log = log->value.GetInt();

    env = env_word ? std::string(env_word) : in_use;
    const auto object = doc.FindMember(env.c_str());
    if (object == doc.MemberEnd()) return Error::NoEnv;
    if (!object->value.IsObject()) return Error::Incorrect;
    bool bad = false;
    if (!optional_text(object->value, "caproxy_url", caproxy_url, bad) ||
        !optional_text(object->value, "uploader_url", uploader_url, bad) ||
        !optional_text(object->value, "fileservice_url", fileservice_url, bad) || caproxy_url.empty() ||
        uploader_url.empty() || fileservice_url.empty()) {
        return Error::Incorrect;
    }
    if (!optional_text(doc, "track_url", track_url, bad)) track_url = kDefaultTrackUrl;
    if (!optional_text(doc, "upload_back_host", upload_back_host, bad)) upload_back_host = kDefaultBackHost;
    optional_text(doc, "ca_file", ca_file, bad);
    optional_text(doc, "auth_table_file", auth_table_file, bad);
    if (bad || !valid_back_host(upload_back_host)) return Error::Incorrect;
    return Error::None;
}

UploadConfig::Error UploadConfig::parse(const char* text, size_t length, const char* env_word) {
    rapidjson::Document doc;
    doc.Parse(text, length);
    if (doc.HasParseError()) return Error::Incorrect;
    return read(doc, env_word);
}

bool UploadConfig::load(const std::string& path, const char* env_word, Error& error) {
    error = Error::None;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[kReadBufferBytes];
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    rapidjson::Document doc;
    doc.ParseStream(stream);
    std::fclose(file);
    error = doc.HasParseError() ? Error::Incorrect : read(doc, env_word);
    return true;
}
