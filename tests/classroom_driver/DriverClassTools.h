#pragma once
// The class tools under the classroom driver: the gadgets (dice, race, timer) the canvas's toolbar
// opens, the praise on the tiles, the teacher's hand-up list and the praise ranking; commands as a user
// gives them and their part of the state.
//   gadget <dice|race|timer>      the canvas toolbar's button of that gadget; OK gadget <kind> <1 open | 0>
//   gadgetclick <dice|race|timer> the gadget's own button (the dice, the race's start or press, the timer's
//                                 start); OK gadgetclick <kind> <1 | 0 not open>
//   gadgetclose <dice|race|timer> the gadget's close; OK gadgetclose <kind> <1 | 0 not open>
//   speak <uid>                   the hand-up row's "on stage" button; OK speak <uid> <1 | 0 no such row>
//   ranking <open|close>          the toolbar's ranking button / the ranking's close button;
//                                 OK ranking <open|close> <1 | 0>
//   kv <set|del> <key> [json]     a raw room entry written or deleted (key decimal or 0x...), as a modified
//                                 client could; OK kv <send result>
// State: "tools": {"dice": {"face", "playing"}, "race": {"winner", "interactive", "current", "total", "name",
// "nameAsWritten"}, "timer": {"time", "status"}} (open gadgets only), "handupRows": [{"uid", "action", "name",
// "nameAsWritten"}], "praiseViews": [{"uid",
// "text", "count", "shown", "praising" (a praise of the tile still blocks the next)}], "ranking": {"shown",
// "rows": [{"uid", "rank", "count"}]}. A "name" is the text shown; "nameAsWritten" whether it shows as plain
// text (DriverPlainText.h).
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addClassToolCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
