#pragma once

#include "LoopbackHttpsServer.h"
#include "PushServer.h"

namespace SkyvaneServers {

// The local service's door to its push server:
//   POST /local/push {"uid": 5, "msgid": 120, "channel": 1, "data": "{...}" or an object}
// sends the data as one push message to the user's connection ("channel" 1 when absent). Replies
// {"code":0} when sent, 1 when the user is not connected, 2 for a bad request.
class PushServiceEndpoints {
public:
    static void install(LoopbackHttpsServer& server, push_test::PushServer& push);
};

}  // namespace SkyvaneServers
