#pragma once
// One room member, copied by value.
#include <cstdint>
#include <string>

namespace Parlo {

struct UserInfo {
    uint32_t uid = 0;
    uint32_t state_bits = 0;  // UserStateFlag bits
    uint32_t identity = 0;    // role as the room protocol gives it (ezone_observer ... ezone_admin)
    std::string nick_name;    // UTF-8
    uint32_t group_id = 0;    // 0: no group
    std::string group_name;   // UTF-8
};

}  // namespace Parlo
