/*
 * Reads the members of the room and writes an answer sheet's state into the room's key-value
 * entries. The list from getStudentList() fixes each student's page, and the same page later forms
 * the key of that student's entry. Each function asks for the session's facade anew and keeps no
 * state between calls.
 */
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetSync.h"

#include <map>

#include "Common/SyncTypeConvert/AnswerSheetActionCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetBoardCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetUserCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/others/PStageManager.h"
#include "parlo/IZoneFrame.h"
#include "parlo/UserInfo.h"

namespace Lyn {

namespace {

constexpr uint32_t kPenBit = 0x40;
constexpr uint32_t kAuthorizedBit = 0x10;

Parlo::IZoneFrame* zone() { return ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface(); }

}  // namespace

QList<ASUser> getStudentList() {
    QList<ASUser> students;
    std::map<unsigned int, Parlo::UserInfo> members;
    // A failed call leaves the map as it found it: empty.
    if (Parlo::IZoneFrame* frame = zone()) frame->get_remote_user_info(members);
    for (const auto& entry : members) {
        if (entry.second.identity != Parlo::ezone_student) continue;
        ASUser user;
        user.uid = entry.first;
        // The size before the append is the next free page, so skipped members leave no gap: with
        // students 5 and 9 and a teacher 7, the pages are 0 for 5 and 1 for 9.
        user.page = students.size();
        user.nickName = QString::fromStdString(entry.second.nick_name);
        user.groupName = QString::fromStdString(entry.second.group_name);
        students.append(user);
    }
    return students;
}

quint32 getMyUserId() {
    Parlo::UserInfo local;
    if (Parlo::IZoneFrame* frame = zone()) frame->get_local_user_info(local);
    return local.uid;
}

// The two bits are tested separately: a state of 0x50 loses both rights, 0x40 only the pen.
// Members with neither bit cause no call.
void clearAuthorization() {
    Parlo::IZoneFrame* frame = zone();
    if (!frame) return;
    std::map<unsigned int, Parlo::UserInfo> members;
    if (frame->get_remote_user_info(members) == -1) return;
    for (const auto& entry : members) {
        if (entry.second.state_bits & kPenBit) ZoneFrameWrapper::GetInstance()->SetUserPenState(entry.first, false);
        if (entry.second.state_bits & kAuthorizedBit) PStageManager::getInstance()->setUserAuthorizeState(entry.first, false);
    }
}

void synchronizeAnswerSheetBasis(int boardId, const QList<ASUser>& users) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    for (const ASUser& user : users) {
        AnswerSheetUserCmd cmd;
        cmd.id = user.uid;
        cmd.page = user.page;
        // Page 2 is stored under 0x08000002. The board key is the base plus 1000, so pages must
        // stay below 1000 to keep clear of it.
        bridge->KVSet(kAnswerSheetUserKeyBase | static_cast<quint32>(user.page), &cmd);
    }
    AnswerSheetBoardCmd board;
    board.boardId = boardId;
    bridge->KVSet(kAnswerSheetBoardKey, &board);
    bridge->SetRoomAnswerSheetFlag(true);
}

// Page and phase share one entry, so a client reading it gets a matching pair.
void synchronizeAnswerSheetPageAndAction(int page, ASAction action) {
    AnswerSheetActionCmd cmd;
    cmd.page = page;
    cmd.action = action;
    ZoneFrameWrapper::GetInstance()->KVSet(kAnswerSheetActionKey, &cmd);
}

}  // namespace Lyn
