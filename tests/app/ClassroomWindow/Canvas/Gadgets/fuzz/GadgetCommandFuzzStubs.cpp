// The room and the class-tool service as the gadget command fuzzer sees them: a room of one teacher
// (10001) and two students, whose commands are written out as the room would carry them; a service that
// answers every operation at once, as the input decided.
#include "GadgetCommandFuzzStubs.h"

#include <QString>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsHelper.h"
#include "ClassroomWindow/Canvas/Gadgets/RtcHelper.h"
#include "Http/Gadget/GadgetHttpHelper.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace GadgetCommandFuzz {
namespace {
bool g_serviceAccepts = true;
bool g_roomAccepts = true;
}  // namespace
void setServiceAccepts(bool accepts) { g_serviceAccepts = accepts; }
void setRoomAccepts(bool accepts) { g_roomAccepts = accepts; }
}  // namespace GadgetCommandFuzz

namespace Lyn {

namespace Helper {

// The winner is not what is fuzzed here: the first press.
int chooseUser(const QList<int>& uids) { return uids.isEmpty() ? -1 : uids.first(); }

bool sendGadgetsRtcMessage(const BaseCmd* cmd) {
    (void)ConvertSyncCmdToJson(cmd);
    return GadgetCommandFuzz::g_roomAccepts;
}

// The request itself is not made (no client exists): the answer comes at once.
void sendGadgetsHttpRequest(const std::function<void(GadgetHttpHelper*)>&, const std::function<void()>& onOk,
                            const std::function<void()>& onError) {
    if (GadgetCommandFuzz::g_serviceAccepts) {
        if (onOk) onOk();
    } else if (onError) {
        onError();
    }
}

}  // namespace Helper

// No client is ever made (see sendGadgetsHttpRequest); the request functions are not run.
void GadgetHttpHelper::destroyGadget(GadgetType) {}
void GadgetHttpHelper::sendDiceGadgetPlayRequest(const DiceGadgetPlayRequest&) {}
void GadgetHttpHelper::sendRaceGadgetStartRequest(const RaceGadgetStartRequest&) {}
void GadgetHttpHelper::sendRaceGadgetFinishRequest(const RaceGadgetFinishRequest&) {}
void GadgetHttpHelper::sendTimerGadgetStartRequest(const TimerGadgetStartRequest&) {}

quint32 RtcHelper::getUserId() { return 10001; }
int RtcHelper::getUserCount() { return 2; }
QString RtcHelper::getUserName(int uid) { return uid == -1 ? QString() : QStringLiteral("UID:%1").arg(uid); }

}  // namespace Lyn
