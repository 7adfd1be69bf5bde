#pragma once
// The chat panel under the classroom driver (registered by addBarAndChatCommands).
//   chatgroup <id>                the channel: a teacher picks it in the bar's channel list, else the
//                                 arrows are pressed until it shows;
//                                 OK chatgroup <shown channel | -1 no channel bar>
//   chatmute                      the all-mute button of the teacher's panel; OK chatmute <1 | 0 not shown>
//   chatforge <uid> <group> <text>  a chat event claiming uid, sent past the panel's checks as a modified
//                                 client could; OK chatforge <send result>
//   chatclock <seconds>           the input's clock steps that far ahead of the wall clock (a student's send
//                                 gap passes at once); OK chatclock <seconds ahead in all | -1 no input>
// State "chatPanel": {"visible", "relax" (the relax game shows over the class window), "group", "groups",
// "muted" (the input's forbidden label shown), "label", "wordsLoaded" (the sensitive-word list is loaded;
// every text passes before), "toasts"}.
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addChatCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
