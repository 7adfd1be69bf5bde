#pragma once
// The displayed slides' media and triggers in a driver, and the timing hooks of the slide-turn benchmark.
//
// Commands:
//   slidejs <script>            runs the script in the displayed slides' page (the page's own act, e.g. a
//                               media report or a trigger); SLIDEJS <JSON array of the result>
//   slidebg                     the displayed slides go to the background; OK slidebg <0|1>
//   trigger <cw id|-> <flag> <value> [element id]
//                               a slide media state or trigger as this member's client sends one to everyone
//                               ("-": the displayed slides' id); OK trigger <send result>
//   slidewatch                  from now on every position the displayed slides' page reports prints
//                               slidepos <slide> <step> <steady ns>; OK slidewatch <0|1>
//   slideturn                   the board's next on the displayed slides; OK slideturn <0|1> <steady ns before it>
//   kvwatch <key>               every room notice of that key prints kvnote <key> <steady ns>; OK kvwatch
//   kvturn <key> <slide> <step> a slide state written under that key; OK kvturn <result> <steady ns before it>
//   slidefloor <slide> <step>   the player's GotoStep run straight in the page, timed to its report;
//                               FLOOR <ns> (-1 when the page gave none within the suite's wait)
// The steady clock is the machine's monotonic one, so times of two drivers compare.
#include "DriverScript.h"

namespace ClassroomDriver {

// On the class window's canvas.
void addSlideMediaCommands(DriverScript& script);

}  // namespace ClassroomDriver
