#pragma once

namespace Lyn {

// A race's result: flag 1 with the winner's uid, or -1 with uid 0 when nobody pressed.
struct RaceGadgetFinishRequest {
    int flag = 0;    // sent as "choice_flag"
    int userId = 0;  // sent as "uid"
};

}  // namespace Lyn
