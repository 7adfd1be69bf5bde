#pragma once
// What the main program enters a room (or plays a recorded class) with.
#include <cstdint>
#include <string>

namespace Parlo {

struct ConnectRoomInfo {
    uint32_t uid = 0;          // the local user
    uint32_t room_id = 0;
    std::string course_id;     // the order id of logs and tracking
    std::string course_name;   // kept, not sent
    std::string conn_param;    // Base64 of the connect-parameter JSON
    std::string nick_name;     // the local user's display name
    uint16_t connect_flag = 0; // only the low 8 bits are sent; the main program sets 1
    std::string replay_path;   // the recorded class to play (replay only)
    uint32_t group_id = 0;
    std::string group_name;
};

}  // namespace Parlo
