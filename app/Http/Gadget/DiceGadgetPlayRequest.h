#pragma once

namespace Lyn {

// The dice's value for the service; 0 when the dice is only opened.
struct DiceGadgetPlayRequest {
    int number = 0;  // sent as "number"
};

}  // namespace Lyn
