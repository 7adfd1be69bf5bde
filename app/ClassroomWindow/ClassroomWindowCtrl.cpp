// Control messages of the room: each command is decoded, its sender's right to send it is checked
// against the room's member list, and it goes on to the session bridge's signals, the canvas, the class
// tools or the echo report.
#include <memory>

#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/Gadgets/GadgetsManager.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "PLogin/PLoginManager.h"
#include "parlo/ZoneFrameDefines.h"

namespace Lyn {

namespace {

// The answer card's actions: the teacher publishes (0), stops (2) and closes (3) it; a student answers (1).
constexpr qint32 kAnswerCardAnswer = 1;
// A race start with this flag is the named student's own entry in the race; without a flag it is the
// teacher's start of the race.
constexpr quint8 kRaceStartByStudent = 1;
constexpr quint8 kRaceStartByTeacher = 0;

bool isTeacherOrAdmin(const Parlo::UserInfo& member) {
    return member.identity == Parlo::ezone_teacher || member.identity == Parlo::ezone_admin;
}

// Whether the member may have this command applied on this client. A command that only a teacher may
// give, or that speaks for another member, would otherwise let any participant act for the teacher or
// for someone else.
bool maySend(const BaseCmd& cmd, uint sender_id, const Parlo::UserInfo& sender) {
    const bool privileged = isTeacherOrAdmin(sender);
    switch (cmd.type) {
        case kSyncCmdHandup: {
            const auto* handup = dynamic_cast<const HandupCmd*>(&cmd);
            return handup && handup->uid == sender_id;
        }
        case kSyncCmdUserAFKStateChanged: {
            const auto* afk = dynamic_cast<const UserAFKStateChangedCmd*>(&cmd);
            return afk && afk->uid == sender_id;
        }
        case kSyncCmdAnswerCard: {
            const auto* card = dynamic_cast<const AnswerCardSyncCmd*>(&cmd);
            if (!card) return false;
            if (card->type == kAnswerCardAnswer) return sender.identity == Parlo::ezone_student;
            return privileged;
        }
        case kSyncCmdRaceGadgetStart: {
            const auto* start = dynamic_cast<const RaceGadgetStartCmd*>(&cmd);
            if (!start) return false;
            if (start->student == kRaceStartByTeacher) return privileged;
            // Only students race, each in its own name: the teacher's client would list anyone else as a
            // participant and could draw them as the winner.
            return start->student == kRaceStartByStudent && sender.identity == Parlo::ezone_student &&
                   start->uid == sender_id;
        }
        case kSyncCmdPPTTrigger:
            return privileged || (sender.state_bits & Parlo::UserStateAuth) != 0;
        case kSyncCmdUserDeviceAuthorizationState:
            // Carries no member: it always concerns its sender.
            return true;
        case kSyncCmdPraise:
        case kSyncCmdReportEcho:
        case kSyncCmdScore:
        case kSyncCmdGadgetDestroy:
        case kSyncCmdDiceGadgetPlay:
        case kSyncCmdRaceGadgetFinish:
        case kSyncCmdTimerGadgetStart:
        case kSyncCmdPreOpenCamera:
            return privileged;
        default:
            // Nothing is done with the other types anyway.
            return true;
    }
}

// The gadget manager's message handler arrives with the gadgets work; the window hands on through this so
// that it is a single line to switch.
void handOnGadgetCommand(const BaseCmd& cmd) {
    RUV_LOG_INFO(QStringLiteral("gadget command type=%1").arg(cmd.type));
    GadgetsManager::getInstance()->dispatchGadgetMessage(&cmd);
}

}  // namespace

void ClassroomWindow::OnCtrlMessage(uint sender_id, uint reciver_id, uchar pri, const QByteArray& data) {
    if (IsClosingLatched()) return;
    const std::shared_ptr<BaseCmd> base_cmd = ConvertJsonToSyncCmd(data);
    if (!base_cmd) {
        RUV_LOG_CRITICAL(QStringLiteral("parse ctrl json data failed: ") + QString::fromUtf8(data));
        return;
    }
    RUV_LOG_INFO(QStringLiteral("sender_id=%1").arg(sender_id) + QLatin1Char(',') +
                 QStringLiteral("reciver_id=%1").arg(reciver_id) + QLatin1Char(',') +
                 QStringLiteral("pri=%1").arg(pri) + QLatin1Char(',') +
                 QStringLiteral("base_cmd->type=%1").arg(base_cmd->type));

    Parlo::UserInfo sender;
    if (!m_zoneFrameWrapper || !m_zoneFrameWrapper->GetUserInfo(sender_id, sender)) {
        RUV_LOG_INFO(QStringLiteral("ctrl message of a sender not in the room dropped: sender_id=%1,type=%2")
                         .arg(sender_id)
                         .arg(base_cmd->type));
        return;
    }
    if (!maySend(*base_cmd, sender_id, sender)) {
        RUV_LOG_INFO(QStringLiteral("ctrl message the sender may not send dropped: sender_id=%1,identity=%2,type=%3")
                         .arg(sender_id)
                         .arg(sender.identity)
                         .arg(base_cmd->type));
        return;
    }

    switch (base_cmd->type) {
        case kSyncCmdHandup:
            if (const auto* cmd = dynamic_cast<const HandupCmd*>(base_cmd.get())) m_zoneFrameWrapper->OnUserHandup(cmd->uid);
            break;
        case kSyncCmdPraise:
            if (const auto* cmd = dynamic_cast<const PraiseCmd*>(base_cmd.get())) m_zoneFrameWrapper->OnUserPraised(cmd->uid);
            break;
        case kSyncCmdReportEcho:
            if (const auto* cmd = dynamic_cast<const ReportEchoCmd*>(base_cmd.get())) {
                if (m_classMode == ClassModeLive &&
                    cmd->uid == static_cast<quint32>(PLoginManager::getInstance()->getInfo().uid))
                    ReportEcho();
            }
            break;
        case kSyncCmdAnswerCard:
            if (const auto* cmd = dynamic_cast<const AnswerCardSyncCmd*>(base_cmd.get()))
                emit m_zoneFrameWrapper->signal_sync_answer_card(*cmd);
            break;
        case kSyncCmdScore:
            if (const auto* cmd = dynamic_cast<const ScoreSyncCmd*>(base_cmd.get()))
                emit m_zoneFrameWrapper->signal_sync_score(*cmd);
            break;
        case kSyncCmdGadgetDestroy:
        case kSyncCmdDiceGadgetPlay:
        case kSyncCmdRaceGadgetStart:
        case kSyncCmdRaceGadgetFinish:
        case kSyncCmdTimerGadgetStart:
            handOnGadgetCommand(*base_cmd);
            break;
        case kSyncCmdPPTTrigger:
            if (m_canvasView) m_canvasView->HandlePPTTriggerCmd(base_cmd);
            break;
        case kSyncCmdUserAFKStateChanged:
            if (const auto* cmd = dynamic_cast<const UserAFKStateChangedCmd*>(base_cmd.get())) {
                RUV_LOG_INFO(QStringLiteral("sender_id=%1").arg(sender_id) + QLatin1Char(',') +
                             QStringLiteral("cmd->afkState=%1").arg(cmd->state));
                emit m_zoneFrameWrapper->signal_on_user_afk_state_changed(cmd->uid, static_cast<uint>(cmd->state));
            }
            break;
        case kSyncCmdUserDeviceAuthorizationState:
            if (const auto* cmd = dynamic_cast<const UserDeviceAuthorizationStateCmd*>(base_cmd.get())) {
                RUV_LOG_INFO(QStringLiteral("sender_id=%1").arg(sender_id) + QLatin1Char(',') +
                             QStringLiteral("cmd->m_stateBits=%1").arg(cmd->state_bits));
                emit m_zoneFrameWrapper->signal_on_user_dev_auth_state_changed(sender_id, cmd->state_bits);
            }
            break;
        case kSyncCmdPreOpenCamera:
            m_zoneFrameWrapper->handlePreOpenCameraMsg();
            break;
        default:
            break;
    }
}

}  // namespace Lyn
