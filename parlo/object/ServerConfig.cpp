/*
 * Fetches device settings by posting a JSON description of the device and reading a JSON reply.
 * The transfer appends to response_, which GetServerConfigParam clears before and after and
 * ParseHttpResponseStr reads in between. The reply's "param" is itself Base64 text holding a
 * second JSON object, whose fields overwrite the matching settings. As response_ is shared, one
 * object must not run two requests at once.
 */
#include "ServerConfig.h"

#include <curl/curl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Base/Base64.h"
#include "JsonHttpPost.h"

namespace Parlo {

namespace {
// A missing key or a value that is not a 32-bit integer keeps the field as it was: "64" in quotes
// or 64.5 changes nothing, so the caller's defaults survive a partial reply.
void setInt(const rapidjson::Value& obj, const char* key, int32_t& field) {
    auto it = obj.FindMember(key);
    if (it != obj.MemberEnd() && it->value.IsInt()) field = it->value.GetInt();
}

void setBool(const rapidjson::Value& obj, const char* key, bool& field) {
    auto it = obj.FindMember(key);
    if (it != obj.MemberEnd() && it->value.IsBool()) field = it->value.GetBool();
}

void applyParam(const std::string& base64_text, ServerConfig::Config& c) {
    const std::string text = Base::Base64::decode(base64_text);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // If the decoded text is not a JSON object, no setting is touched.
    if (doc.HasParseError() || !doc.IsObject()) return;
    setInt(doc, "video_codec", c.video_codec);
    setInt(doc, "video_width", c.video_width);
    setInt(doc, "video_height", c.video_height);
    setInt(doc, "video_average_rate", c.video_average_rate);
    setInt(doc, "video_max_rate", c.video_max_rate);
    setBool(doc, "enable_video_pacer", c.enable_video_pacer);
    setInt(doc, "audio_codec", c.audio_codec);
    setBool(doc, "enable_combine", c.enable_combine);
    setBool(doc, "enable_vad", c.enable_vad);
    setInt(doc, "vad_mode", c.vad_mode);
    setBool(doc, "enable_agc", c.enable_agc);
    setInt(doc, "agc_mode", c.agc_mode);
    setBool(doc, "enable_ns", c.enable_ns);
    setInt(doc, "ns_mode", c.ns_mode);
    setInt(doc, "ns_level", c.ns_level);
    setBool(doc, "enable_ec_headset_on", c.enable_ec_headset_on);
    setInt(doc, "ec_mode_headset_on", c.ec_mode_headset_on);
    setBool(doc, "enable_ec_headset_off", c.enable_ec_headset_off);
    setInt(doc, "ec_mode_headset_off", c.ec_mode_headset_off);
    setBool(doc, "enable_builtin_aec", c.enable_builtin_aec);
}
}  // namespace

ServerConfig::ServerConfig() { curl_global_init(CURL_GLOBAL_ALL); }

// libcurl expects one cleanup for each global init, which the constructor and destructor pair up.
ServerConfig::~ServerConfig() { curl_global_cleanup(); }

std::string ServerConfig::RequestBody(const RequestParam& p) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("platform");
    w.Int(p.platform);
    w.Key("model");
    // Passing the size spares a length scan and keeps a zero byte inside the string from cutting
    // it short.
    w.String(p.model.c_str(), rapidjson::SizeType(p.model.size()));
    w.Key("os_version");
    w.String(p.os_version.c_str(), rapidjson::SizeType(p.os_version.size()));
    w.Key("cpu_model");
    w.String(p.cpu_model.c_str(), rapidjson::SizeType(p.cpu_model.size()));
    w.Key("memory");
    w.Int64(p.memory);
    w.Key("uid");
    w.Uint(p.uid);
    w.Key("roomid");
    w.Uint(p.roomid);
    w.Key("orderid");
    w.String(p.orderid.c_str(), rapidjson::SizeType(p.orderid.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// libcurl may deliver a reply in several pieces, hence the append. It takes a returned count other
// than the one delivered as an error and aborts the transfer.
size_t ServerConfig::net_write_func(char* data, size_t size, size_t count, void* context) {
    auto* self = static_cast<ServerConfig*>(context);
    const size_t n = size * count;
    if (self && data) self->response_.append(data, n);
    return n;
}

bool ServerConfig::GetServerConfigParam(const RequestParam& param, Config& config, int timeout_ms) {
    JsonHttpPost::Request request;
    request.url = base_url_ + kConfigPath;
    request.body = RequestBody(param);
    request.timeout_ms = timeout_ms;
    request.ca_file = ca_file_;
    request.write_func = &ServerConfig::net_write_func;
    request.write_context = this;
    response_.clear();
    bool ok = JsonHttpPost::Post(request);
    int code = -1;
    std::string msg;
    // A failed transfer stops the chain before parsing, leaving config unchanged. The -1 above is
    // never mistaken for success.
    ok = ok && ParseHttpResponseStr(code, msg, config) && code == 0;
    response_.clear();
    return ok;
}

// code and msg keep the caller's values when the reply lacks them or has them in another type.
bool ServerConfig::ParseHttpResponseStr(int& code, std::string& msg, Config& config) {
    if (response_.empty()) return false;
    rapidjson::Document doc;
    doc.Parse(response_.c_str(), response_.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    bool parsed = false;
    auto c = doc.FindMember("code");
    if (c != doc.MemberEnd() && c->value.IsInt()) {
        code = c->value.GetInt();
        parsed = true;
    }
    auto m = doc.FindMember("msg");
    if (m != doc.MemberEnd() && m->value.IsString()) msg.assign(m->value.GetString(), m->value.GetStringLength());
    auto p = doc.FindMember("param");
    if (p != doc.MemberEnd() && p->value.IsString())
        applyParam(std::string(p->value.GetString(), p->value.GetStringLength()), config);
    return parsed;
}

}  // namespace Parlo
