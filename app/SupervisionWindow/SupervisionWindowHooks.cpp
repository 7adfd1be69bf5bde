#include "SupervisionWindow/SupervisionWindowHooks.h"

namespace Lyn {

std::function<void(QObject*, std::function<void()>)> SupervisionWindowHooks::connectCurrentClassroomWindowChanged;

void SupervisionWindowHooks::reset() { connectCurrentClassroomWindowChanged = nullptr; }

}  // namespace Lyn
