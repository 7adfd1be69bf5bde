#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

namespace Lyn {

// What every part of the class chat asks of the room: who the local member is, a member's name and chat
// badge, the course's groups, and sending one chat text into a group channel. No state; GUI thread.
namespace Helper {

// The longest chat text on the wire, in UTF-8 bytes.
constexpr int kMaxChatBytes = 255;

// The local member's uid; 0 without a session facade or when the facade cannot tell.
uint32_t getUserId();
// Empty for uid -1 (the panel's notices); the member's nick name with its white space simplified;
// "UID:<uid>" for a member the session does not know.
QString getUserName(int uid);
// The chat badge of a member: 3 assistant (role 12), 2 teacher (role 9), 1 student (every other
// role, uid -1 and unknown members).
int getUserIdentity(int uid);
// The session's groups by id, UTF-8 names.
std::map<uint32_t, std::string> GetGroupMap();
// Sends text to the whole room in channel group; false when the session refused it.
bool sendChatMessage(const QString& text, uint32_t group);
// The UTF-8 bytes of text, cut to at most maxBytes without splitting a character.
QByteArray utf8Prefix(const QString& text, int maxBytes);

}  // namespace Helper
}  // namespace Lyn
