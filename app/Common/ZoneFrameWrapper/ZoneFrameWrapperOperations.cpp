// The room operations of the session bridge: member and room state through the facade's control
// requests, in-class commands as control and chat messages, the room key-value store and the atomic id
// counters, with the usage events that follow each accepted request.
#include <QByteArray>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/ChatEvent.h"
#include "Common/SyncTypeConvert/HandupCmd.h"
#include "Common/SyncTypeConvert/PraiseCmd.h"
#include "Common/SyncTypeConvert/PreOpenCameraCmd.h"
#include "Common/SyncTypeConvert/ReportEchoCmd.h"
#include "Common/SyncTypeConvert/RotateStageData.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/SendBacklog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Statistic/Statistic.h"
#include "PLogin/PLoginManager.h"

namespace Lyn {

namespace {

// Kinds of the facade's control requests.
enum CtrlKind : int {
    kCtrlRoomState = 1,
    kCtrlRoomMode = 2,
    kCtrlSetUserBits = 3,
    kCtrlClearUserBits = 4,
    kCtrlSetRoomBits = 5,
    kCtrlClearRoomBits = 6,
};

// Room bits: chat prohibited, all microphones open, an answer sheet running.
constexpr uint kRoomBitChatProhibited = 1;
constexpr uint kRoomBitAllMicsOpen = 2;
constexpr uint kRoomBitAnswerSheet = 4;

// Atomic counters of the room: board-object ids and z-order.
constexpr unsigned char kAtomicObjectIds = 0;
constexpr unsigned char kAtomicZOrder = 1;

// Usage events.
enum EventId : int {
    kEventStageOn = 10000,
    kEventStageOff = 10001,
    kEventMicOn = 10002,
    kEventMicOff = 10003,
    kEventAuthOn = 10004,
    kEventAuthOff = 10005,
    kEventPenOn = 10006,
    kEventPenOff = 10007,
    kEventChat = 10010,
    kEventSpeakOff = 10011,
    kEventSpeakOn = 10012,
    kEventRoomChatProhibit = 10013,
    kEventRoomChatAllow = 10014,
    kEventHandup = 10015,
    kEventKickOut = 10016,
    kEventRotateOn = 10017,
    kEventRotateOff = 10018,
};

uint kindFor(bool on) { return on ? kCtrlSetUserBits : kCtrlClearUserBits; }

}  // namespace

QString ZoneFrameWrapper::signedInUid() { return QString::number(PLoginManager::getInstance()->getInfo().uid); }

void ZoneFrameWrapper::postEvent(int id, uint uid, const QString& param1) {
    Statistic::EventData event;
    event.id = id;
    event.uid = uid;
    event.param1 = param1;
    Statistic::GetInstance()->PostEvent(event);
}

int ZoneFrameWrapper::SetRoomMode(uint mode) {
    if (!m_zoneFrame) return -1;
    return m_zoneFrame->set_ctrl(kCtrlRoomMode, 0, mode);
}

int ZoneFrameWrapper::SetRoomState(uint state) {
    if (!m_zoneFrame) return -1;
    return m_zoneFrame->set_ctrl(kCtrlRoomState, 0, state);
}

int ZoneFrameWrapper::SetUserCtlValue(uint uid, const QList<Parlo::UserStateFlag>& flags, bool on) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                 QStringLiteral("flags=%1").arg(Ruv::listToLogString(flags)) + QStringLiteral(",") +
                 QStringLiteral("on=%1").arg(RuvDebugString(on)));
    QList<Parlo::UserStateFlag> tempFlags = flags;
    bool kickCleared = false;
    if (tempFlags.contains(Parlo::UserStateKick)) {
        tempFlags.removeAll(Parlo::UserStateKick);
        if (on) {
            KickOutUser(uid);
        } else {
            // The room keeps a kicked-out member out: nothing clears the bit.
            RUV_LOG_WARNING(QStringLiteral("the kick-out bit cannot be cleared") + QStringLiteral(":") +
                            QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
            kickCleared = true;
        }
    }
    // A pen change refused (answer sheet) or not taken makes the whole call refused, so that the member
    // record takes its change back; the room reports what it did apply of the other bits.
    bool penRefused = false;
    if (tempFlags.contains(Parlo::UserStatePen)) {
        tempFlags.removeAll(Parlo::UserStatePen);
        penRefused = !SetUserPenState(uid, on);
    }
    if (tempFlags.isEmpty()) return kickCleared || penRefused ? -1 : 0;
    if (!m_zoneFrame) return -1;

    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                 QStringLiteral("tempFlags=%1").arg(Ruv::listToLogString(tempFlags)) + QStringLiteral(",") +
                 QStringLiteral("on=%1").arg(RuvDebugString(on)));
    const QString param1 = signedInUid();
    uint mask = 0;
    QList<int> events;
    for (Parlo::UserStateFlag flag : tempFlags) {
        mask |= flag;
        RUV_LOG_INFO(QStringLiteral("data=%1").arg(RuvDebugString(mask)) + QStringLiteral(",") +
                     QStringLiteral("f=%1").arg(RuvDebugString(flag)));
        switch (flag) {
            case Parlo::UserStateMic:
            case Parlo::UserStateStage:
                events << (on ? kEventStageOn : kEventStageOff);
                break;
            case Parlo::UserStateChat:
                events << (on ? kEventSpeakOn : kEventSpeakOff);
                break;
            case Parlo::UserStateAuth:
                events << (on ? kEventAuthOn : kEventAuthOff);
                break;
            default:
                break;
        }
    }
    // The authorisation bit goes without the answer-sheet check here, as the member model asks.
    const int ret = m_zoneFrame->set_ctrl(kindFor(on), uid, mask);
    if (ret == 0) {
        for (int id : events) {
            RUV_LOG_INFO(QStringLiteral("obj.id=%1").arg(RuvDebugString(id)) + QStringLiteral(",") +
                         QStringLiteral("obj.uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                         QStringLiteral("obj.param1=%1").arg(RuvDebugString(param1)));
            postEvent(id, uid, param1);
        }
    }
    RUV_LOG_INFO(QStringLiteral("ret=%1").arg(RuvDebugString(ret)));
    return ret == 0 && penRefused ? -1 : ret;
}

void ZoneFrameWrapper::KickOutUser(uint uid) {
    if (!m_zoneFrame) return;
    if (m_zoneFrame->set_ctrl(kCtrlSetUserBits, uid, Parlo::UserStateKick) == 0) {
        postEvent(kEventKickOut, uid, signedInUid());
    }
}

bool ZoneFrameWrapper::SetUserMicState(uint uid, bool on) {
    if (!m_zoneFrame) return false;
    if (m_zoneFrame->set_ctrl(kindFor(on), uid, Parlo::UserStateMic) != 0) return false;
    postEvent(on ? kEventMicOn : kEventMicOff, uid, signedInUid());
    return true;
}

void ZoneFrameWrapper::SetUserSpeakState(uint uid, bool on) {
    if (!m_zoneFrame) return;
    if (m_zoneFrame->set_ctrl(kindFor(on), uid, Parlo::UserStateChat) == 0) {
        postEvent(on ? kEventSpeakOn : kEventSpeakOff, uid, signedInUid());
    }
}

void ZoneFrameWrapper::SetUserAuthorizeState(uint uid, bool on) {
    if (m_answerSheetFlag.load()) {
        emit signal_answer_sheet_authorization_error();
        return;
    }
    if (!m_zoneFrame) return;
    if (m_zoneFrame->set_ctrl(kindFor(on), uid, Parlo::UserStateAuth) == 0) {
        postEvent(on ? kEventAuthOn : kEventAuthOff, uid, signedInUid());
    }
}

void ZoneFrameWrapper::SetUserHeadState(uint uid, bool is_big) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
                 QStringLiteral("is_big=%1").arg(RuvDebugString(is_big)));
    if (!m_zoneFrame) return;
    m_zoneFrame->set_ctrl(kindFor(is_big), uid, Parlo::UserStateHead);
}

bool ZoneFrameWrapper::SetUserPenState(uint uid, bool on) {
    if (m_answerSheetFlag.load()) {
        emit signal_answer_sheet_authorization_error();
        return false;
    }
    if (!m_zoneFrame) return false;
    if (m_zoneFrame->set_ctrl(kindFor(on), uid, Parlo::UserStatePen) != 0) return false;
    postEvent(on ? kEventPenOn : kEventPenOff, uid, signedInUid());
    return true;
}

void ZoneFrameWrapper::SetRoomChatState(bool allow) {
    if (!m_zoneFrame) return;
    // The room bit says chat is prohibited: allowing clears it.
    const int kind = allow ? kCtrlClearRoomBits : kCtrlSetRoomBits;
    if (m_zoneFrame->set_ctrl(kind, 0, kRoomBitChatProhibited) == 0) {
        postEvent(allow ? kEventRoomChatAllow : kEventRoomChatProhibit, PLoginManager::getInstance()->getInfo().uid,
                  QString());
    }
}

int ZoneFrameWrapper::SetRoomMicState(bool on) {
    if (!m_zoneFrame) return -1;
    return m_zoneFrame->set_ctrl(on ? kCtrlSetRoomBits : kCtrlClearRoomBits, 0, kRoomBitAllMicsOpen);
}

void ZoneFrameWrapper::SetRoomAnswerSheetFlag(bool on) {
    if (m_zoneFrame) m_zoneFrame->set_ctrl(on ? kCtrlSetRoomBits : kCtrlClearRoomBits, 0, kRoomBitAnswerSheet);
    m_answerSheetFlag.store(on);
}

bool ZoneFrameWrapper::SetHandup() {
    Parlo::UserInfo local;
    if (!localUser(local)) return false;
    HandupCmd cmd;
    cmd.uid = local.uid;
    if (GetInstance()->SendCtrlMsg(0, 0, &cmd) != 0) return false;
    emit signal_on_user_handup(local.uid);
    return true;
}

int ZoneFrameWrapper::SendCtrlMsg(uint dst_uid, ushort priv, const BaseCmd* cmd) {
    const QByteArray json = ConvertSyncCmdToJson(cmd);
    RUV_LOG_INFO(QStringLiteral("dst_uid=%1").arg(RuvDebugString(dst_uid)) + QStringLiteral(",") +
                 QStringLiteral("priv=%1").arg(RuvDebugString(priv)) + QStringLiteral(",") +
                 QStringLiteral("json_data=%1").arg(RuvDebugString(json)));
    if (!m_zoneFrame) return -1;
    return m_sendBacklog->send(SendBacklog::Kind::Control, json.size(), [this, dst_uid, priv, json] {
        if (!m_zoneFrame) return -1;
        return m_zoneFrame->send_ctrl_message(dst_uid, priv, reinterpret_cast<const unsigned char*>(json.constData()),
                                              json.size());
    });
}

bool ZoneFrameWrapper::GivePraise(uint uid) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    PraiseCmd cmd;
    cmd.uid = uid;
    if (SendCtrlMsg(0, 0, &cmd) != 0) return false;
    emit signal_on_user_praised(uid);
    return true;
}

void ZoneFrameWrapper::ReportEcho(uint uid) {
    ReportEchoCmd cmd;
    cmd.uid = uid;
    SendCtrlMsg(uid, 1, &cmd);
}

void ZoneFrameWrapper::sendPreOpenCameraMsg(uint uid) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    PreOpenCameraCmd cmd;
    SendCtrlMsg(uid, 1, &cmd);
}

int ZoneFrameWrapper::SendChatMsg(uint dst_uid, ushort priv, const ChatEvent* event, uint sender_gid) {
    const QByteArray json = ConvertSyncCmdToJson(event);
    // Chat text is the users' own: only its size reaches the log.
    RUV_LOG_INFO(QStringLiteral("dst_uid=%1").arg(RuvDebugString(dst_uid)) + QStringLiteral(",") +
                 QStringLiteral("priv=%1").arg(RuvDebugString(priv)) + QStringLiteral(",") +
                 QStringLiteral("json_len=%1").arg(RuvDebugString(json.size())) + QStringLiteral(",") +
                 QStringLiteral("sender_gid=%1").arg(RuvDebugString(sender_gid)));
    if (!m_zoneFrame) return -1;
    return m_sendBacklog->send(SendBacklog::Kind::Chat, json.size(), [this, dst_uid, priv, json, sender_gid] {
        if (!m_zoneFrame) return -1;
        const int result = m_zoneFrame->send_chat_message(
            dst_uid, priv, reinterpret_cast<const unsigned char*>(json.constData()), json.size(), sender_gid);
        // The event says a line was sent, not what it said.
        if (result == 0) postEvent(kEventChat, PLoginManager::getInstance()->getInfo().uid, QString());
        return result;
    });
}

int ZoneFrameWrapper::KVSet(uint key, const BaseCmd* cmd) {
    const QByteArray json = ConvertSyncCmdToJson(cmd);
    if (!m_zoneFrame) return -1;
    const int result = m_sendBacklog->send(SendBacklog::Kind::KeyValue, json.size(), [this, key, json] {
        if (!m_zoneFrame) return -1;
        return m_zoneFrame->kv_set(key, reinterpret_cast<const unsigned char*>(json.constData()), json.size());
    });
    if (result != 0) qCritical("ZoneFrameWrapper::KVSet failed");
    return result;
}

int ZoneFrameWrapper::KVDelete(uint key) {
    RUV_LOG_INFO(QStringLiteral("key=%1").arg(RuvDebugString(key)));
    if (!m_zoneFrame) return -1;
    // After any kept change of the same key: a delete never overtakes a set it follows.
    return m_sendBacklog->send(SendBacklog::Kind::KeyValue, sizeof(key),
                               [this, key] { return m_zoneFrame ? m_zoneFrame->kv_delete(key) : -1; });
}

void ZoneFrameWrapper::setRotatingStage(bool on) {
    RUV_LOG_INFO(QStringLiteral("on=%1").arg(RuvDebugString(on)));
    int result;
    if (on) {
        RotateStageData data;
        data.is_on = true;
        data.time = kRotateStageTime;
        result = KVSet(kRotateStageKey, &data);
    } else {
        result = KVDelete(kRotateStageKey);
    }
    if (result == 0) {
        postEvent(on ? kEventRotateOn : kEventRotateOff, PLoginManager::getInstance()->getInfo().uid,
                  QString::number(kRotateStageTime));
    }
}

void ZoneFrameWrapper::RequestBoardObjectZOrder() {
    if (m_zoneFrame) m_zoneFrame->request_atomic_id(kAtomicZOrder, 1);
}

void ZoneFrameWrapper::RequestBoardObjectIdBlock() {
    if (m_zoneFrame) m_zoneFrame->request_atomic_id(kAtomicObjectIds, IsSelfTeacher() ? kTeacherIdBlock : kMemberIdBlock);
}

void ZoneFrameWrapper::OnUserHandup(uint uid) {
    emit signal_on_user_handup(uid);
    if (IsSelfTeacher()) postEvent(kEventHandup, uid, QString());
}

void ZoneFrameWrapper::OnUserPraised(uint uid) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    emit signal_on_user_praised(uid);
}

void ZoneFrameWrapper::handlePreOpenCameraMsg() {
    if (m_zoneFrame) m_zoneFrame->pre_open_video_device();
}

}  // namespace Lyn
