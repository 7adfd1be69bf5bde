#pragma once

#include <QList>
#include <QtGlobal>

#include "ClassroomWindow/Gadget/AnswerSheet/ASAction.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"

namespace Lyn {

// The room entries of an answer sheet: one per participant under kAnswerSheetUserKeyBase + page, the
// answer board's id and the shown page with the phase. Only the teacher's client writes them.
constexpr quint32 kAnswerSheetUserKeyBase = 0x08000000;
constexpr quint32 kAnswerSheetBoardKey = 0x080003E8;
constexpr quint32 kAnswerSheetActionKey = 0x080003E9;

// The room's students (member identity 6) in ascending uid order, each with the next page; the local
// member is never among them. Empty when the session has no facade or its member list is unreadable.
QList<ASUser> getStudentList();
// The local member's uid; 0 when the session cannot tell.
quint32 getMyUserId();
// Takes the pen and the authorisation from every remote member who holds them.
void clearAuthorization();
// The participants, then the board, then the room's answer-sheet bit: the other clients build their
// sheet on the board entry with the participants they have collected by then.
void synchronizeAnswerSheetBasis(int boardId, const QList<ASUser>& users);
void synchronizeAnswerSheetPageAndAction(int page, ASAction action);

}  // namespace Lyn
