#include "Http/Room/RoomModelHooks.h"

#include "Common/Log/RuvLog.h"

namespace Lyn {

std::function<void()> RoomModelHooks::requestStudens;

void RoomModelHooks::callRequestStudens() {
    if (requestStudens) {
        requestStudens();
    } else {
        RUV_LOG_INFO(QStringLiteral("no course roster: the members are not requested"));
    }
}

void RoomModelHooks::reset() { requestStudens = nullptr; }

}  // namespace Lyn
