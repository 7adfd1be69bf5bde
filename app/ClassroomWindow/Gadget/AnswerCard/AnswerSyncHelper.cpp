/*
 * Builds a control message for each stage of an answer card and hands it to the zone frame. The
 * public methods differ just in the action and in which lists they fill: prepare sends the stored
 * options and results, end sends the results passed in, and the other two send empty lists.
 */
#include "ClassroomWindow/Gadget/AnswerCard/AnswerSyncHelper.h"

#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"

namespace Lyn {

void AnswerSyncHelper::send(int action, const QVector<QString>& options, const QVector<QString>& results) {
    AnswerCardSyncCmd cmd;
    cmd.to_uid = 0;
    cmd.ver = 1;
    cmd.type = action;
    cmd.options = QStringList(options.begin(), options.end());
    cmd.results = QStringList(results.begin(), results.end());
    // The room carries it or not; the card's truth is the service's, which every client fetches.
    ZoneFrameWrapper::GetInstance()->SendCtrlMsg(0, 0, &cmd);
}

void AnswerSyncHelper::syncPrepareCard() { send(Prepare, m_data.options, m_data.results); }

void AnswerSyncHelper::syncAnswerCommitted() { send(Committed, {}, {}); }

void AnswerSyncHelper::syncEndAnswer(const QVector<QString>& results) { send(End, {}, results); }

void AnswerSyncHelper::syncCloseAnswer() { send(Close, {}, {}); }

}  // namespace Lyn
