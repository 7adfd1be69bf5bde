#pragma once

#include <map>

#include "parlo/UserInfo.h"

// Who the fuzzed member is: the canvas fuzzer's answer to the session bridge's role questions.
namespace CanvasFuzz {
void setSelfTeacher(bool teacher);
bool selfTeacher();
// The room's members as the session bridge knows them (none unless a fuzzer seats some): the class
// window checks senders against them.
void setRoomMembers(const std::map<unsigned int, Parlo::UserInfo>& members);
}  // namespace CanvasFuzz
