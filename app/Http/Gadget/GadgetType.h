#pragma once

namespace Lyn {

// What the class-tool service's destroy call closes; the gadgets keep their own ids (1, 2, 5).
enum GadgetType : int {
    GadgetTypeTimer = 1,
    GadgetTypeRace = 2,
    GadgetTypeAnswerCardEnd = 3,  // the answer card stops taking answers
    GadgetTypeAnswerCard = 4,
    GadgetTypeDice = 5,
};

}  // namespace Lyn
