#include "UploadReplies.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

bool has_control(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

bool read_text(const rapidjson::Value& object, const char* key, std::string& out) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

void put_text(JsonWriter& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

bool UploadReplies::parseStatusReply(const std::string& body, bool msg_required, int& status_code, std::string& msg) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    const auto code = doc.FindMember("status_code");
    if (code == doc.MemberEnd() || !code->value.IsInt()) return false;
    const auto text = doc.FindMember("msg");
    if (text == doc.MemberEnd()) {
        if (msg_required) return false;
        msg.clear();
    } else if (text->value.IsString()) {
        msg.assign(text->value.GetString(), text->value.GetStringLength());
    } else {
        return false;
    }
    status_code = code->value.GetInt();
    return true;
}

bool UploadReplies::parseCredential(const std::string& text, std::string& session_id, std::string& token) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    std::string id;
    std::string tok;
    if (!read_text(doc, "session_id", id) || !read_text(doc, "token", tok)) return false;
    if (id.empty() || tok.empty() || id.size() > kMaxCredentialField || tok.size() > kMaxCredentialField) {
        return false;
    }
    if (has_control(id.data(), id.size()) || has_control(tok.data(), tok.size())) return false;
    session_id = std::move(id);
    token = std::move(tok);
    return true;
}

bool UploadReplies::parseFetchReply(const std::string& body, int& status_code, std::string& msg,
                                    std::vector<filemeta>& metas) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    const auto code = doc.FindMember("status_code");
    if (code == doc.MemberEnd() || !code->value.IsInt()) return false;
    status_code = code->value.GetInt();
    msg.clear();
    read_text(doc, "msg", msg);
    if (status_code != 0) return true;
    const auto list = doc.FindMember("filemetas");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return false;
    std::vector<filemeta> found;
    for (const auto& item : list->value.GetArray()) {
        if (!item.IsObject()) return false;
        filemeta meta;
        if (!read_text(item, "fileurl", meta.fileurl) || !read_text(item, "detail", meta.detail)) return false;
        found.push_back(std::move(meta));
    }
    for (auto& meta : found) metas.push_back(std::move(meta));
    return true;
}

bool UploadReplies::parseExtHeaders(const std::string& text, HeaderList& headers) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    HeaderList out;
    for (const auto& member : doc.GetObject()) {
        if (!member.value.IsString()) return false;
        out.emplace_back(std::string(member.name.GetString(), member.name.GetStringLength()),
                         std::string(member.value.GetString(), member.value.GetStringLength()));
    }
    headers = std::move(out);
    return true;
}

std::string UploadReplies::buildExtHeaders(const std::map<std::string, std::string>& headers) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    for (const auto& pair : headers) {
        w.Key(pair.first.c_str(), static_cast<rapidjson::SizeType>(pair.first.size()));
        w.String(pair.second.c_str(), static_cast<rapidjson::SizeType>(pair.second.size()));
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool UploadReplies::buildFetchBody(const FileKey& key, const std::string& credential, bool with_credit,
                                   std::string& body) {
    rapidjson::Document credit;
    credit.Parse(credential.c_str(), credential.size());
    if (credit.HasParseError() || !credit.IsObject()) return false;
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    put_text(w, "business", key.business);
    put_text(w, "user_id", key.user_id.empty() ? std::string("0") : key.user_id);
    put_text(w, "order_id", key.order_id.empty() ? std::string("0") : key.order_id);
    put_text(w, "file_key", key.file_key);
    if (with_credit) {
        w.Key("credit");
        credit.Accept(w);
    }
    w.EndObject();
    body.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
