#pragma once
// What the class tools' runs look at and set beyond a user's clicks: the toasts a tool shows, the likes
// column, the teacher's timer dial, the ranking window's picture, and a class-tool request a modified
// client could send.
//   gadgettime <seconds>          the open timer's time as its dial would set it; OK gadgettime <1 | 0 no timer>
//   toolpost dice <number>        this client's own POST to the dice endpoint (outside any window); answers
//                                 OK toolpost dice, then "toolpost dice <1 accepted | 0 refused>"
//   rankingshot <path>            a PNG of the ranking window; OK rankingshot <0 | -1 not shown or not saved>
//   raceover                      the teacher's open race at its time-over; OK raceover <1 | 0 no race>
//   logpath                       OK logpath <the path of this program's log file>
// State: "toasts": [text] (every toast shown in any window), "likes": [{"uid", "name", "nameAsWritten"}] (the
// likes column's toasts, newest first), "gadgetsReady" (the class-tool state of the join applied: gadget commands open
// windows from then on).
namespace ClassroomDriver {

class ClassroomDriverWindow;
class DriverScript;

void addClassToolProbeCommands(DriverScript& script, ClassroomDriverWindow& window);

}  // namespace ClassroomDriver
