#pragma once
// Screen sharing as the class window lives it in a driver: the course's sharing flags, where the camera
// strip is, the toasts shown and what the X screen shows.
//
// Commands:
//   sharestate        SHARESTATE <json>: {"meSharing", "otherSharing" (the course's flags), "shareWindow" (this
//                     client's sharing window is up), "strip": "window" | "share" | "none" (whose child the
//                     camera strip is), "stripVertical", "stripShown", "stripSize": [w, h] (the class window's
//                     answer, -1 while taken), "toasts": [{"text", "host": "share" | "window" | "other",
//                     "rect": [x, y, w, h] on the screen}] (the toasts on the screen now)}
//   toast <text>      a passing notice through the class window; OK toast
//   screenpng <path>  the whole X screen as a picture; OK screenpng <0|1>
//   sharewatch        OK sharewatch <1|0 no shared-screen view>; from then on, for this view, the event lines
//                     "sharecolour #rrggbb <ns>" when the colour at the centre of its picture, as just put on
//                     the screen (after the swap), changes and "sharearrive #rrggbb <ns>" when that of the
//                     shared screen's pictures handed over by the session library does (<ns>: the monotonic
//                     clock, the same in every process of the machine)
#include "DriverScript.h"

namespace ClassroomDriver {

void addSharingCommands(DriverScript& script);

}  // namespace ClassroomDriver
