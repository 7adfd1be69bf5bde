/*
 * Holds one member's state bits and decides from them, the course kind, the rotation and the local
 * member's role whether that member is shown. Local edits, room reports and rotation requests meet
 * in setStates, which works out the bits that really change, announces them and, when asked to
 * sync, sends them to the room and takes back what it refuses. Visibility is worked out afresh by
 * isVisible; m_visible keeps a copy for the log. Listeners hear of changes through sigDataChanged,
 * whose types argument tells what happened, while its value differs from one caller to another.
 */
#include "model/user/PUser.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

using Ruv::logPiece;

// A decision point's trace line; a macro so that it names the deciding function, file and line.
#define PUSER_BREAK_LINE() RUV_LOG_INFO(QStringLiteral("break on this line"))

namespace {

const QString kComma = QStringLiteral(",");

// Pads to at least eight binary digits: 5 gives "00000101b", while 256 needs nine and gives
// "100000000b", so nothing is cut off.
QString bitsText(quint32 bits) { return QStringLiteral("%1b").arg(bits, 8, 2, QLatin1Char('0')); }

// Returns a copy, so a caller that stores it tests all its conditions against one reading of the
// course.
PCourse::Info courseInfo() { return PCourseManager::getInstance()->getCurrentCourse()->getInfo(); }

}  // namespace

// Leaves m_visible at false instead of calling isVisible, which reaches for PUserManager: that
// class builds such a blank record inside its own constructor.
PUser::PUser(QObject* parent) : QObject(parent) { connectRotation(); }

PUser::PUser(const Parlo::UserInfo& info, QObject* parent) : QObject(parent), m_userInfo(info) {
    connectRotation();
    m_visible = isVisible();
}

PUser::~PUser() = default;

// The record itself is the receiver, so Qt drops the connection when the record is destroyed and a
// departed member gets no more rotation calls.
void PUser::connectRotation() {
    connect(PStageManager::getInstance(), &PStageManager::sigRotatingChanged, this, &PUser::onRotatingChanged);
}

// The tests run from strongest to weakest and the first match decides: a teacher is shown even off
// stage, everyone else needs the stage bit, then admins and locked members pass before the course
// is looked at. For example, a student on stage in a realtime group course, without a big head and
// with no rotation running, is shown to a local student of the same group but not to one of
// another group.
bool PUser::isVisible() const {
    bool visible = false;
    // Serves the debug trace alone, as a label for the branch taken; 0 is logged as empty text.
    int line = 0;
    PUserManager* users = PUserManager::getInstance();
    if (IsTeacher()) {
        visible = true;
        line = 266;
    } else if (!IsOnStage()) {
        line = 270;
    } else if (IsAdmin()) {
        visible = true;
        line = 280;
    } else if (isRotateLocked()) {
        visible = true;
        line = 289;
    } else {
        const PCourse::Info info = courseInfo();
        // Outside group courses the stage bit is enough; the tests below matter to group courses
        // only.
        if (!info.isGroup()) {
            PUSER_BREAK_LINE();
            visible = true;
        } else if (!info.isRealtimeCourse) {
            line = 296;
        } else if (users->IsSelfObserver()) {
            line = 301;
        } else if (PStageManager::getInstance()->IsRotatingStage()) {
            // During a rotation the local teacher or admin sees whoever holds the group stage bit,
            // whatever the group, while other local members go by IsConcernedUser.
            if (users->IsSelfTeacher() || users->IsSelfAdmin()) {
                visible = IsGroupStage();
                line = 308;
            } else {
                visible = users->IsConcernedUser(static_cast<int>(m_userInfo.uid));
                line = 313;
            }
        } else if (users->IsSelfStudent()) {
            visible = users->IsConcernedUser(static_cast<int>(m_userInfo.uid));
            line = 321;
        } else {
            line = 323;
        }
    }
    RUV_LOG_DEBUG(logPiece("visible", visible) + kComma +
                  logPiece("line", line == 0 ? QString() : QString::number(line)) + kComma +
                  logPiece("*this", *this));
    return visible;
}

// A group course counts only the big head as a lock, whereas elsewhere any one of pen, head or
// auth is enough. A pen holder is therefore locked in an ordinary course but not in a group
// course.
bool PUser::isRotateLocked() const {
    if (PCourseManager::getInstance()->isGroup()) return IsBigHead();
    return !getCurrentLockFlags().isEmpty();
}

QList<Parlo::UserStateFlag> PUser::getCurrentLockFlags() const {
    QList<Parlo::UserStateFlag> flags;
    for (Parlo::UserStateFlag flag : getUserLockFlags()) {
        if (hasBit(flag)) flags << flag;
    }
    return flags;
}

// The one list of lock bits: getCurrentLockFlags and isLockType both read it, so a flag added here
// also changes isRotateLocked outside group courses.
QList<Parlo::UserStateFlag> PUser::getUserLockFlags() {
    return {Parlo::UserStatePen, Parlo::UserStateHead, Parlo::UserStateAuth};
}

bool PUser::isLockType(Parlo::UserStateFlag flag) { return getUserLockFlags().contains(flag); }

bool PUser::isGroupLockType(Parlo::UserStateFlag flag) { return flag == Parlo::UserStateHead; }

// Outside group courses each flag passes. In a group course only stage, group stage and head do;
// mic or pen, for instance, gives false. The branches that change nothing exist for their separate
// trace lines.
bool PUser::isVisibleType(Parlo::UserStateFlag flag, bool group) {
    bool valid = true;
    if (flag == Parlo::UserStateStage) {
        PUSER_BREAK_LINE();
    } else if (!group) {
        PUSER_BREAK_LINE();
    } else if (flag == Parlo::UserStateGroupStage) {
        PUSER_BREAK_LINE();
    } else if (flag == Parlo::UserStateHead) {
        PUSER_BREAK_LINE();
    } else {
        PUSER_BREAK_LINE();
        valid = false;
    }
    RUV_LOG_INFO(logPiece("flag", flag) + kComma + logPiece("valid", valid));
    return valid;
}

// Appends only what is missing, so the caller's order stays and no flag appears twice: {Stage}
// becomes {Stage, Mic, Head, Pen, Auth}. Chat and group stage are not touched by leaving the
// stage.
void PUser::addClearFlagsWithUnstage(QList<Parlo::UserStateFlag>& flags) {
    for (Parlo::UserStateFlag flag :
         {Parlo::UserStateMic, Parlo::UserStateHead, Parlo::UserStatePen, Parlo::UserStateAuth}) {
        if (!flags.contains(flag)) flags << flag;
    }
}

// The cast works only while each listed flag has the same bit value as its ChangeType, so both
// enums must change together. The 0 for other flags adds nothing when convertChangTypes combines
// the results.
PUser::ChangeType PUser::convertChangType(Parlo::UserStateFlag flag) {
    switch (flag) {
        case Parlo::UserStateMic:
        case Parlo::UserStateStage:
        case Parlo::UserStateKick:
        case Parlo::UserStateAuth:
        case Parlo::UserStateHead:
        case Parlo::UserStatePen:
        case Parlo::UserStateGroupStage:
            return static_cast<ChangeType>(flag);
        default:
            return static_cast<ChangeType>(0);
    }
}

PUser::ChangeTypes PUser::convertChangTypes(const QList<Parlo::UserStateFlag>& flags) {
    ChangeTypes types;
    for (Parlo::UserStateFlag flag : flags) types |= convertChangType(flag);
    return types;
}

// The local bits change and are announced before the room is asked, so listeners see the effect at
// once and, after a refusal, a second signal with the restored bits. With sync off nothing is
// sent, which is how the room's own reports are applied. True also covers the case where nothing
// had to change.
bool PUser::setStates(const QList<Parlo::UserStateFlag>& flags, bool set, bool sync) {
    QList<Parlo::UserStateFlag> tempFlags = flags;
    // Going on stage brings the mic along while the room has its microphones open, unless the
    // caller already listed it.
    if (set && tempFlags.contains(Parlo::UserStateStage) && !tempFlags.contains(Parlo::UserStateMic) &&
        PCourseManager::getInstance()->isOnRoomMicOpenState()) {
        tempFlags << Parlo::UserStateMic;
    }
    // A teacher leaving the stage keeps mic, head, pen and auth; for anyone else they go with it.
    if (!set && tempFlags.contains(Parlo::UserStateStage) && !IsTeacher()) addClearFlagsWithUnstage(tempFlags);

    const quint32 before = m_userInfo.state_bits;
    bool changed = false;
    quint32 updateFlags = 0;
    QList<Parlo::UserStateFlag> updateFlagList;
    for (Parlo::UserStateFlag flag : tempFlags) {
        const bool has = hasBit(flag);
        // Only bits that differ are recorded and sent. Setting {Mic, Stage} on a member whose mic
        // is already on records Stage alone, and a flag listed twice is recorded once, since the
        // second pass finds it set.
        if (set != has) {
            if (set) {
                m_userInfo.state_bits |= flag;
            } else {
                m_userInfo.state_bits &= ~static_cast<quint32>(flag);
            }
            changed = true;
            updateFlags |= flag;
            updateFlagList << flag;
        }
        // A kick counts as a change even when the bit already has the wanted value, so it is
        // announced and sent again; the contains test keeps it from being listed twice.
        if (flag == Parlo::UserStateKick) {
            changed = true;
            updateFlags |= Parlo::UserStateKick;
            if (!updateFlagList.contains(Parlo::UserStateKick)) updateFlagList << Parlo::UserStateKick;
        }
    }
    const bool visibleChanged = updateVisible();
    const quint32 uid = m_userInfo.uid;
    // ChangeVisible is always included, because nearly any of these bits can alter what isVisible
    // answers and listeners have to ask again.
    const ChangeTypes types = convertChangTypes(updateFlagList) | ChangeVisible;
    if (changed) emit sigDataChanged(uid, types, QVariant(m_userInfo.state_bits));
    RUV_LOG_DEBUG(QStringLiteral("flags=%1").arg(Ruv::listToLogString(flags)) + kComma + logPiece("set", set) +
                  kComma + logPiece("sync", sync) + kComma +
                  QStringLiteral("tempFlags=%1").arg(Ruv::listToLogString(tempFlags)) + kComma +
                  logPiece("updateFlags", updateFlags) + kComma + logPiece("*this", *this) + kComma +
                  logPiece("changed", changed) + kComma + logPiece("visibleChanged", visibleChanged) + kComma +
                  QStringLiteral("updateFlagList=%1").arg(Ruv::listToLogString(updateFlagList)));
    if (!sync || updateFlagList.isEmpty()) return true;
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    QList<Parlo::UserStateFlag> others = updateFlagList;
    int result = 0;
    // The bits to fall back to, meaning what the room still holds. If a member with stage, mic and
    // pen is taken off stage, the room accepts the pen and then refuses the rest, this ends as
    // stage and mic.
    quint32 kept = before;
    // With other bits (an unstaging clears the pen with the stage) the pen is asked first, alone: the
    // session refuses it during an answer sheet, and then nothing else is asked. Sent together, the stage
    // would go while the room kept the pen bit, which every member clears with the stage: a later joiner
    // would see the pen the others do not.
    if (others.size() > 1 && others.contains(Parlo::UserStatePen)) {
        others.removeAll(Parlo::UserStatePen);
        result = bridge->SetUserCtlValue(uid, {Parlo::UserStatePen}, set);
        // Taken: the room has the pen change whatever becomes of the rest, so the member keeps it too.
        if (result >= 0) {
            kept = set ? (before | Parlo::UserStatePen) : (before & ~static_cast<quint32>(Parlo::UserStatePen));
        }
    }
    // A negative result from the pen request skips this call, so the stage and the other bits stay
    // as they were in the room.
    if (result >= 0) result = bridge->SetUserCtlValue(uid, others, set);
    if (result >= 0) return true;
    // The room never learns of a refused change, so the member must not show it either; the room's later
    // reports stay the truth.
    if (m_userInfo.state_bits != kept) {
        RUV_LOG_WARNING(QStringLiteral("the room refused the change, taken back") + QStringLiteral(":") +
                        logPiece("uid", uid) + kComma + logPiece("result", result));
        m_userInfo.state_bits = kept;
        updateVisible();
        emit sigDataChanged(uid, types, QVariant(m_userInfo.state_bits));
    }
    return false;
}

// Drops the answer of setStates; a caller that must know about a refusal has to call setStates
// itself.
void PUser::setState(Parlo::UserStateFlag flag, bool set, bool sync) { setStates({flag}, set, sync); }

// In a group course, switching on sets group stage and stage together, but switching off clears
// the group stage bit alone, so the member stays on stage. In other courses the stage bit itself
// moves, and clearing it through setStates takes mic, head, pen and auth along for a non-teacher.
bool PUser::setRotated(bool enable, bool sync) {
    const PCourse::Info info = courseInfo();
    QList<Parlo::UserStateFlag> flags;
    if (info.isGroup()) {
        flags << Parlo::UserStateGroupStage;
        if (enable) flags << Parlo::UserStateStage;
    } else {
        flags << Parlo::UserStateStage;
    }
    if (enable && info.openAllMicState) flags << Parlo::UserStateMic;
    RUV_LOG_INFO(QStringLiteral("flags=%1").arg(Ruv::listToLogString(flags)) + kComma + logPiece("enable", enable) +
                 kComma + logPiece("sync", sync));
    // The seat rules hand a seat on only when this member left it: a refused rotate-off (a pen holder's during
    // an answer sheet, or a request the session did not send) must be told, or the stage holds one too many.
    if (!info.isGroup() && enable && sync) {
        // Only the request goes out here; the local bits are left alone, so a refusal leaves
        // nothing to take back.
        return Lyn::ZoneFrameWrapper::GetInstance()->SetUserCtlValue(m_userInfo.uid, flags, true) >= 0;
    }
    return setStates(flags, enable, sync);
}

// Sends no signal of its own; each caller announces the change together with its other news.
bool PUser::updateVisible() {
    const bool visible = isVisible();
    if (visible != m_visible) {
        m_visible = visible;
        RUV_LOG_CRITICAL(logPiece("m_visible", m_visible));
    }
    return true;
}

// The argument is not needed because isVisible asks PStageManager for the rotation state itself.
// The signal goes out in every case.
void PUser::onRotatingChanged(bool open) {
    Q_UNUSED(open)
    const bool visibleChanged = updateVisible();
    RUV_LOG_DEBUG(logPiece("m_userInfo", m_userInfo) + kComma + logPiece("visibleChanged", visibleChanged) +
                  kComma + logPiece("m_visible", m_visible));
    emit sigDataChanged(m_userInfo.uid, ChangeVisible, QVariant(m_userInfo.state_bits));
}

void PUser::UpdateData(const Parlo::UserInfo& info, bool force) {
    RUV_LOG_INFO(logPiece("userInfo", info) + kComma + logPiece("force", force));
    // A record for another uid is ignored unless forced, which keeps one member's data from
    // overwriting another's.
    if (info.uid != m_userInfo.uid && !force) return;
    m_userInfo = info;
    m_visible = true;
    // The mask is 2047, the sum of the kinds from 1 to 1024. Praise and hand-up lie above it,
    // which fits: the praise count is kept outside the replaced record and is not changed here.
    emit sigDataChanged(m_userInfo.uid, getAllChangeType(), QVariant(QString()));
}

void PUser::setAFKState(quint32 state) {
    // Anything but 1 means not away, so 2 is stored as 0. Normalising before the comparison keeps
    // a step from 0 to 2 from being announced as a change.
    const quint32 tempState = state == 1 ? 1 : 0;
    RUV_LOG_CRITICAL(logPiece("m_afkState", m_afkState) + kComma + logPiece("state", state) + kComma +
                     logPiece("tempState", tempState));
    if (tempState == m_afkState) return;
    m_afkState = tempState;
    emit sigDataChanged(m_userInfo.uid, ChangeAFK, QVariant(QString()));
}

// The bits are kept as received: 1 stands for the microphone and 2 for the camera, so 3 reports
// both.
void PUser::setDevAuthState(quint32 state) {
    RUV_LOG_CRITICAL(logPiece("m_devAuthStateBits", m_devAuthStateBits) + kComma + logPiece("state", state));
    if (state == m_devAuthStateBits) return;
    m_devAuthStateBits = state;
    emit sigDataChanged(m_userInfo.uid, ChangeDevAuth, QVariant(QString()));
}

// Takes the new total, not an increment. The praised argument only selects the kind announced:
// ChangePraised for a praise just given, ChangePraiseCount for a loaded or corrected number. An
// equal count stays silent.
void PUser::setPraiseCount(int count, bool praised) {
    RUV_LOG_DEBUG(logPiece("m_praiseCount", m_praiseCount) + kComma + logPiece("count", count) + kComma +
                  logPiece("m_userInfo", m_userInfo));
    if (count == m_praiseCount) return;
    m_praiseCount = count;
    emit sigDataChanged(m_userInfo.uid, praised ? ChangePraised : ChangePraiseCount, QVariant(QString()));
}

// The uid survives the clearing, so the signal still names who left.
void PUser::doLeave() {
    m_visible = false;
    m_userInfo.state_bits = 0;
    emit sigDataChanged(m_userInfo.uid, ChangeVisible, QVariant(false));
}

// No field records a raised hand; the signal is the whole event, so a listener that misses it
// cannot read it later.
void PUser::doHandup() {
    RUV_LOG_INFO(logPiece("m_userInfo.uid", m_userInfo.uid));
    emit sigDataChanged(m_userInfo.uid, ChangeHandup, QVariant(QString()));
}

QString PUser::toStateBitLogString() const {
    return logPiece("mic", IsMicOpen()) + kComma + logPiece("stage", IsOnStage()) + kComma +
           logPiece("chat", IsChatAllowed()) + kComma + logPiece("kick", IsKickedOut()) + kComma +
           logPiece("auth", IsAuthorized()) + kComma + logPiece("pen", IsPenAuthorized()) + kComma +
           logPiece("big_head", IsBigHead()) + kComma + logPiece("group_stage", IsGroupStage()) + kComma +
           logPiece("bin", bitsText(m_userInfo.state_bits));
}

QString PUser::toLogString() const {
    return logPiece("m_visible", m_visible) + kComma + logPiece("m_praiseCount", m_praiseCount) + kComma +
           logPiece("state_bit_str", toStateBitLogString()) + kComma + logPiece("m_afkState", m_afkState) + kComma +
           logPiece("m_devAuthStateBits", m_devAuthStateBits) + kComma + logPiece("m_userInfo", m_userInfo);
}

QDebug operator<<(QDebug stream, const PUser& user) {
    // Restores the caller's spacing mode on return; without it nospace would stay in force for
    // whatever is streamed afterwards.
    QDebugStateSaver saver(stream);
    stream.nospace() << user.toLogString();
    return stream;
}
