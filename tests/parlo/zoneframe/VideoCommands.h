#pragma once
// The facade driver's video commands: the camera and its preview, the recorders, the players, the beauty
// and mirror switches, and filters that report every local and remote picture as a line and keep the
// first pictures of each stream as raw I420 files, so a test can compare what one member sent with what
// another one was shown.
//
// Commands: videodevs | setcamera <name> | view | stopview | camera <w> <h> | cameraresolution <w> <h> |
// stopcamera | screen <x> <y> <w> <h> | stopscreen | videoplayer <uid> <pic> | stopvideoplayer <uid> <pic> |
// stopvideoplayers | beauty 0|1 | mirror 0|1 | videofilters <dir> <pictures kept per stream> |
// colourwatch <uid> <pic>
// Output: OK <cmd> <rc> [values], LVIDEO <pic> <w> <h> <n>, RVIDEO <uid> <pic> <w> <h> <n> (files
// <dir>/local_<pic>_<n>.yuv and <dir>/remote_<uid>_<pic>_<n>.yuv for n below the count kept),
// RCOLOUR <uid> <pic> #rrggbb <monotonic ns> (that stream's picture centre changed colour on arrival).
#include <functional>
#include <sstream>
#include <string>

#include "parlo/IZoneFrame.h"

namespace zoneframe_test {

// The answer line of a video command, or an empty text when `cmd` is none of them. `emit` queues a line.
std::string videoCommand(Parlo::IZoneFrame* f, const std::string& cmd, std::istringstream& in,
                         const std::function<void(const std::string&)>& emit);

}  // namespace zoneframe_test
