/*
 * Answers the chat's questions about members and groups by asking ZoneFrameWrapper afresh on each
 * call, and packs outgoing text into a ChatEvent. Member lookups go through memberInfo, whose
 * false result getUserName and getUserIdentity turn into fallback values.
 */
#include "ClassroomWindow/Canvas/ChatView/Helper.h"

#include <cstring>

#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {
namespace Helper {

namespace {

// Chat identities of the message list (ChatDisplayView::ChatIdentityType).
constexpr int kStudentIdentity = 1;
constexpr int kTeacherIdentity = 2;
constexpr int kAssistantIdentity = 3;
// Session roles.
constexpr uint32_t kRoleTeacher = 9;
constexpr uint32_t kRoleAdmin = 12;

bool memberInfo(int uid, Parlo::UserInfo& info) {
    // Uid -1 marks a notice, not a member; cast to unsigned it would become 4294967295 and be
    // looked up as a real uid.
    if (uid == -1) return false;
    return ZoneFrameWrapper::GetInstance()->GetUserInfo(static_cast<uint>(uid), info);
}

}  // namespace

uint32_t getUserId() {
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    if (!frame) return 0;
    Parlo::UserInfo info;
    if (frame->get_local_user_info(info) != 0) return 0;
    return info.uid;
}

QString getUserName(int uid) {
    if (uid == -1) return QString();
    Parlo::UserInfo info;
    if (!memberInfo(uid, info)) return QStringLiteral("UID:%1").arg(static_cast<uint>(uid));
    return QString::fromStdString(info.nick_name).simplified();
}

int getUserIdentity(int uid) {
    Parlo::UserInfo info;
    if (!memberInfo(uid, info)) return kStudentIdentity;
    if (info.identity == kRoleAdmin) return kAssistantIdentity;
    if (info.identity == kRoleTeacher) return kTeacherIdentity;
    return kStudentIdentity;
}

std::map<uint32_t, std::string> GetGroupMap() {
    std::map<uint, std::string> groups;
    ZoneFrameWrapper::GetInstance()->GetGroupMap(groups);
    // Copying by range also works where uint and uint32_t are distinct types and the two maps
    // could not be assigned.
    return std::map<uint32_t, std::string>(groups.begin(), groups.end());
}

QByteArray utf8Prefix(const QString& text, int maxBytes) {
    QByteArray bytes = text.toUtf8();
    // Past this check the array is longer than maxBytes, so reading the byte at index cut below
    // stays in range.
    if (bytes.size() <= maxBytes) return bytes;
    // Step back over continuation bytes (10xxxxxx) so the cut lands before a character's first byte:
    // receivers would otherwise show a replacement mark for the torn character.
    int cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
    // With a limit of 255 and 254 ASCII letters before a three-byte character, index 255 holds a
    // continuation byte; cut steps back to 254, the character's first byte, and the whole
    // character is dropped.
    bytes.truncate(cut);
    return bytes;
}

bool sendChatMessage(const QString& text, uint32_t group) {
    ChatEvent event;
    event.to_uid = 0;
    event.ver = 1;
    event.uid = getUserId();
    std::memset(event.msg, 0, sizeof(event.msg));
    const QByteArray bytes = utf8Prefix(text, kMaxChatBytes);
    // At most 255 bytes are copied and the terminator follows them, so event.msg needs room for
    // kMaxChatBytes + 1 bytes; raising the limit means checking that size too.
    std::memcpy(event.msg, bytes.constData(), static_cast<size_t>(bytes.size()));
    event.msg[bytes.size()] = '\0';
    return ZoneFrameWrapper::GetInstance()->SendChatMsg(0, 0, &event, group) != -1;
}

}  // namespace Helper
}  // namespace Lyn
