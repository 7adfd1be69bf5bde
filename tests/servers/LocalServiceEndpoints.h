#pragma once

#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

// The endpoints the local service answers for a run of the program against it, with a small seeded
// data set. Each feature adds its endpoints here.
class LocalServiceEndpoints {
public:
    static void install(LoopbackHttpsServer& server);
};

}  // namespace SkyvaneServers
