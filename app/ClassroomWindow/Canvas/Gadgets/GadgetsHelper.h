#pragma once

#include <QList>
#include <functional>

namespace Lyn {

class BaseCmd;
class GadgetHttpHelper;

// What the gadget commands do over and over: pick a race winner, send one gadget command to the room,
// run one class-tool request.
namespace Helper {

// The race winner among uids in order of their presses: with n uids the i-th (from 0) owns n - i of the
// n(n + 1)/2 chances, so earlier presses win more often. -1 for an empty list.
int chooseUser(const QList<int>& uids);

// The command to everybody in the room (priority 0); false when the room refused it.
bool sendGadgetsRtcMessage(const BaseCmd* cmd);

// A class-tool client of its own for the open class's course, which frees itself after its one answer:
// onOk after code 0, onError otherwise (either may be empty). Without an open class onError runs at once.
void sendGadgetsHttpRequest(const std::function<void(GadgetHttpHelper*)>& request, const std::function<void()>& onOk,
                            const std::function<void()>& onError);

}  // namespace Helper

}  // namespace Lyn
