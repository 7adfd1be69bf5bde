/*
 * Carries a room's connect parameters from JSON text to the C record connect_param_s. UnSerialize
 * reads the JSON into a ConnectParamInfo, and FillConnectParam joins that with the
 * ZoneConnectInput values in the record; Serialize goes back to JSON, and WithoutToken makes the
 * form meant for logs. The token stays Base64 text in ConnectParamInfo and is decoded only when
 * the record is filled. The parser object holds no state, so the calls do not depend on each
 * other.
 */
#include "ConnParamParser.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>

#include "Base/Base64.h"
// The C interface's event records end in flexible arrays, which C++ only knows as an extension.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {
constexpr const char* kTokenKey = "token";
// The room client announces itself with this terminal kind.
constexpr uint16_t kTerminalKind = 2;
constexpr const char* kSignalLogSuffix = "/trans_log";

// Copies at most capacity bytes; returns the count.
uint16_t copyCapped(const std::string& from, void* to, size_t capacity) {
    // The cut is by bytes and adds no terminator: 40 bytes into a 32-byte field copy 32 and return
    // 32, so a reader has to go by the returned count. That count is 16 bits wide, which suits
    // fields of up to 65535 bytes.
    size_t n = std::min(from.size(), capacity);
    std::memcpy(to, from.data(), n);
    return uint16_t(n);
}

void readString(const rapidjson::Document& doc, const char* key, std::string& field) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd())
        Warning("ConnParamParser::UnSerialize: json has no key=%s", key);
    else if (!it->value.IsString())
        Warning("ConnParamParser::UnSerialize: key=%s is not a string", key);
    else
        field.assign(it->value.GetString(), it->value.GetStringLength());
}

// Only a non-negative integer that fits 32 bits is taken.
void readUint(const rapidjson::Document& doc, const char* key, uint32_t& field) {
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd())
        Warning("ConnParamParser::UnSerialize: json has no key=%s", key);
    else if (!it->value.IsUint())
        Warning("ConnParamParser::UnSerialize: key=%s is not an unsigned 32-bit integer", key);
    else
        field = it->value.GetUint();
}
}  // namespace

bool ConnParamParser::UnSerialize(const std::string& json, ConnectParamInfo& info) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        // The text may hold the token: only its length goes to the log.
        Warning("ConnParamParser::UnSerialize: not a json object, length=%zu", json.size());
        return false;
    }
    readString(doc, "audio_server_ip", info.audio_server_ip);
    readUint(doc, "audio_server_port", info.audio_server_port);
    readString(doc, "video_server_ip", info.video_server_ip);
    readUint(doc, "video_server_port", info.video_server_port);
    readString(doc, kTokenKey, info.token);
    readUint(doc, "stage_count", info.stage_count);
    // Missing members do not fail the call: {} gives true with six warnings and info untouched, so
    // a caller that needs an address or a port has to test it.
    return true;
}

void ConnParamParser::Serialize(std::string& json, const ConnectParamInfo& info) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("audio_server_ip");
    w.String(info.audio_server_ip.c_str(), rapidjson::SizeType(info.audio_server_ip.size()));
    w.Key("audio_server_port");
    w.Uint(info.audio_server_port);
    w.Key("video_server_ip");
    w.String(info.video_server_ip.c_str(), rapidjson::SizeType(info.video_server_ip.size()));
    w.Key("video_server_port");
    w.Uint(info.video_server_port);
    w.Key(kTokenKey);
    w.String(info.token.c_str(), rapidjson::SizeType(info.token.size()));
    // Reading this object back with UnSerialize warns about stage_count and leaves that field as
    // it was.
    w.EndObject();
    json.assign(buffer.GetString(), buffer.GetSize());
}

std::string ConnParamParser::WithoutToken(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::string();
    // Every member of that name goes, should the text repeat it.
    while (doc.RemoveMember(kTokenKey)) {
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void ConnParamParser::FillConnectParam(const ConnectParamInfo& info, const ZoneConnectInput& input,
                                       connect_param_s& out) {
    // Two later steps rely on the zeros: log_switch stays 0 when no directory is set, and the last
    // byte of ip stays zero as its terminator.
    std::memset(&out, 0, sizeof(out));
    out.uid = input.uid;
    out.zid = input.room_id;
    out.terminal = kTerminalKind;
    // Bits above the low eight are dropped: 0x0102 becomes 0x02.
    out.flag = uint16_t(input.connect_flag & 0xFF);
    out.port = uint16_t(info.audio_server_port & 0xFFFF);
    out.port2 = 0;
    // The limit and token_len count decoded bytes, not Base64 characters: 172 characters, the last
    // a padding sign, give 128 bytes and just fit.
    out.token_len = copyCapped(Base::Base64::decode(info.token), out.token, sizeof(out.token));
    out.nick_len = copyCapped(input.nick_name, out.nick, sizeof(out.nick));
    out.course_len = copyCapped(input.course_id, out.course, sizeof(out.course));
    out.group_id = input.group_id;
    out.group_len = copyCapped(input.group_name, out.group, sizeof(out.group));
    out.reserved = 0;
    if (!input.pen_log_dir.empty()) {
        const std::string dir = input.pen_log_dir + kSignalLogSuffix;
        // The extra byte is the terminator. The suffix takes 10 characters, so the pen log
        // directory itself may have at most sizeof(out.log_dir) - 11.
        if (dir.size() + 1 <= sizeof(out.log_dir)) {
            std::memcpy(out.log_dir, dir.c_str(), dir.size() + 1);
            out.log_switch = 1;
        } else {
            Warning("ConnParamParser::FillConnectParam: pen log dir too long, signal log off, length=%zu",
                    input.pen_log_dir.size());
        }
    }
    // Addresses are terminated texts; an IPv4 address needs at most 15 characters.
    copyCapped(info.audio_server_ip, out.ip, sizeof(out.ip) - 1);
}

}  // namespace Parlo
