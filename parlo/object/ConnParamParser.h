#pragma once
// The connect parameters of a room: the JSON object that the service hands the main program (carried in
// Base64 inside the connect record), read into and written from a ConnectParamInfo.
#include <cstdint>
#include <string>

struct connect_param_s;

namespace Parlo {

struct ConnectParamInfo {
    std::string audio_server_ip;   // IPv4 text of the room server
    uint32_t audio_server_port = 0;
    std::string video_server_ip;
    uint32_t video_server_port = 0;
    std::string token;             // the room token, Base64
    uint32_t stage_count = 0;
};

// The values of the facade's connect record that the room's connect parameters take besides the JSON.
struct ZoneConnectInput {
    uint32_t uid = 0;
    uint32_t room_id = 0;
    uint32_t connect_flag = 0;
    std::string nick_name;
    std::string course_id;
    uint32_t group_id = 0;
    std::string group_name;
    std::string pen_log_dir;  // empty: no signal log
};

class ConnParamParser {
public:
    ConnParamParser() = default;
    ~ConnParamParser() = default;

    // True when the text is a JSON object. Each member present with its type sets its field; the others
    // keep their values.
    bool UnSerialize(const std::string& json, ConnectParamInfo& info);
    // The compact object of the two addresses, the two ports and the token (no stage count).
    void Serialize(std::string& json, const ConnectParamInfo& info);

    // The same JSON object without its "token" member, for logs and reports; an empty text when the
    // input is not a JSON object, since then nothing proves it holds no token.
    static std::string WithoutToken(const std::string& json);

    // Fills the room's connect parameters from an all-zero record: terminal kind 2, the low bits of the
    // flag and the port, the Base64-decoded token (at most 128 bytes), names cut to their fields, and the
    // signal log below the pen log directory. A directory too long for its field leaves the signal log
    // off (with a warning) rather than writing a cut path.
    static void FillConnectParam(const ConnectParamInfo& info, const ZoneConnectInput& input, connect_param_s& out);
};

}  // namespace Parlo
