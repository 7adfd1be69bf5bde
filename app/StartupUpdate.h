#pragma once

#include <functional>

// Start-up step 4, after ApplyStartupSettings and before the login window: the update check runs in a
// nested event loop (at most about 3 s); when a newer version is offered the update dialog runs in a
// second one. True when the program is to shut down instead of going on: the update is forced, or the
// package went to the desktop's installer. main skips it when the start-up keys hold "noCheckUpdate".
// stage, when given, runs right before the request goes out and right after it has finished (main writes
// its start-up stage lines there).
bool RunStartupUpdate(const std::function<void()>& stage = std::function<void()>());
