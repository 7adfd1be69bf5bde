#pragma once

// Who the fuzzed member is: the canvas fuzzer's answer to the session bridge's role questions.
namespace CanvasFuzz {
void setSelfTeacher(bool teacher);
bool selfTeacher();
}  // namespace CanvasFuzz
