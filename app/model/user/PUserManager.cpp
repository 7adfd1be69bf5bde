/*
 * Keeps the classroom's member records in step with the room and counts students and praises.
 * Signals from the bridge, connected in init, create, update or remove PUser records, and each
 * record's sigDataChanged is passed on as the manager's own. Records live in m_userList, in order
 * of arrival, and in m_userIndex for lookup by uid; both and the student tally must change
 * together through indexAdd and indexRemove. Requests mostly go out through PStageManager, while
 * the room's reports come back through the slots and are applied without being sent again. Praise
 * counts are kept by uid, apart from the records, so they outlast a replaced record.
 */
#include "model/user/PUserManager.h"

#include <QStringList>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseHttpHelper.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"

using Ruv::logPiece;

namespace {

const QString kComma = QStringLiteral(",");
const QString kColon = QStringLiteral(":");
const QString kNotFound = QStringLiteral("user is not found");

// Lets the add handlers skip building the list text, which walks over all members, when debug
// lines would not be written.
bool debugLogOn() { return ::Ruv::g_log_settings.logLevel <= ::Ruv::LOG_LEVEL_DEBUG; }

QString currentCourseId() { return PCourseManager::getInstance()->getCurrentCourse()->getInfo().course_id; }

}  // namespace

PUserManager::PUserManager() { resetData(); }

// The connections outlast uninitialize, since resetData leaves m_inited and m_bridge alone.
// Entering another classroom therefore does not connect twice, which would run each slot twice
// and, for example, count one praise as two.
void PUserManager::init() {
    RUV_LOG_FUNC();
    RUV_LOG_INFO(logPiece("m_inited", m_inited));
    // Once per bridge: the program keeps one for its whole run, tests make one per case.
    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    if (m_inited && m_bridge == bridge) return;
    m_inited = true;
    m_bridge = bridge;
    using W = Lyn::ZoneFrameWrapper;
    connect(bridge, &W::signal_on_local_user_add, this, &PUserManager::on_local_user_add);
    connect(bridge, &W::signal_on_remote_user_add, this, &PUserManager::on_remote_user_add);
    connect(bridge, &W::signal_on_del_user, this, &PUserManager::on_del_user);
    connect(bridge, &W::signal_on_open_remote_mic_notify, this, &PUserManager::on_open_remote_mic_notify);
    connect(bridge, &W::signal_on_close_remote_mic_notify, this, &PUserManager::on_close_remote_mic_notify);
    connect(bridge, &W::signal_on_user_mic_state_change, this, &PUserManager::on_user_mic_state_change);
    connect(bridge, &W::signal_on_user_stage_state_change, this, &PUserManager::on_user_stage_state_change);
    connect(bridge, &W::signal_on_user_chat_state_change, this, &PUserManager::on_user_chat_state_change);
    connect(bridge, &W::signal_on_user_kick_state_change, this, &PUserManager::on_user_kick_state_change);
    connect(bridge, &W::signal_on_user_auth_state_change, this, &PUserManager::on_user_auth_state_change);
    connect(bridge, &W::signal_on_user_head_state_change, this, &PUserManager::on_user_head_state_change);
    connect(bridge, &W::signal_on_user_pen_state_change, this, &PUserManager::on_user_pen_state_change);
    connect(bridge, &W::signal_on_user_group_state_changed, this, &PUserManager::on_user_group_state_changed);
    connect(bridge, &W::signal_on_user_afk_state_changed, this, &PUserManager::on_user_afk_state_changed);
    connect(bridge, &W::signal_on_user_dev_auth_state_changed, this, &PUserManager::on_user_dev_auth_state_changed);
    connect(bridge, &W::signal_on_user_handup, this, &PUserManager::on_user_handup);
    connect(bridge, &W::signal_on_user_praised, this, &PUserManager::on_user_praised);
}

// Closes the classroom quietly: the records are emptied first, for anyone still holding a pointer
// to one, and then dropped.
void PUserManager::uninitialize() {
    RUV_LOG_FUNC();
    // The records' signals are forwarded through this object, so blocking it silences the
    // ChangeVisible that each doLeave would otherwise send to the manager's listeners. The earlier
    // state is put back at the end, in case a caller had already blocked it.
    const bool wasBlocked = blockSignals(true);
    PStageManager::getInstance()->uninitialize();
    for (const QSharedPointer<PUser>& user : m_userList) user->doLeave();
    resetData();
    blockSignals(wasBlocked);
}

void PUserManager::resetData() {
    RUV_LOG_FUNC();
    // A blank record instead of a null pointer, because IsConcernedUser reads the local member's
    // group without testing for null.
    m_localUser = QSharedPointer<PUser>::create(nullptr);
    m_userList.clear();
    m_userIndex.clear();
    m_studentMembers = 0;
    m_praiseCountMap.clear();
    m_praiseTotalCount = 0;
    m_relativeStudentCount = 0;
    m_isPrasing = false;
}

// An unknown uid gives a null pointer, which callers have to test.
QSharedPointer<PUser> PUserManager::getUser(uint uid) const { return m_userIndex.value(uid); }

// Removes the record from list, index and tally in one go and hands it to the caller; null when
// the uid is not listed.
QSharedPointer<PUser> PUserManager::takeUser(uint uid) {
    const QSharedPointer<PUser> user = takeListUser(uid, m_userList);
    if (user) indexRemove(user);
    return user;
}

// An insert replaces an entry with the same uid without lowering the tally, so an old record must
// pass through indexRemove first. Students with uid 0 are not counted, in line with
// IsConcernedUser, which rejects that uid.
void PUserManager::indexAdd(const QSharedPointer<PUser>& user) {
    m_userIndex.insert(user->uid(), user);
    if (user->IsStudent() && user->uid() != 0) ++m_studentMembers;
}

void PUserManager::indexRemove(const QSharedPointer<PUser>& user) {
    const auto it = m_userIndex.find(user->uid());
    // Compares the pointer as well as the uid, so a record that has already been replaced cannot
    // remove its successor or lower the tally a second time.
    if (it == m_userIndex.end() || it.value() != user) return;
    m_userIndex.erase(it);
    // Uses the identity the record has now, so this must run before the record's data is
    // overwritten.
    if (user->IsStudent() && user->uid() != 0) --m_studentMembers;
}

// Returns the first teacher in list order, or null when none is present.
QSharedPointer<PUser> PUserManager::getTeacherUser() const {
    for (const QSharedPointer<PUser>& user : m_userList) {
        if (user->IsTeacher()) return user;
    }
    return {};
}

QList<uint> PUserManager::getBigHeadUserIdList() const {
    QList<uint> ids;
    for (const QSharedPointer<PUser>& user : m_userList) {
        if (user->IsBigHead()) ids << user->getInfo().uid;
    }
    return ids;
}

// The limit itself is already full: with a maximum of 2, one big head leaves room for another and
// two do not.
bool PUserManager::canBigHead() const { return getBigHeadUserIdList().size() < m_maxBigHeadCount; }

// Compares the sum over all members with the course's total: with a total of 10, counts of 4 and 5
// still allow a praise, and counts of 4 and 6 do not. Until requestPraise has been answered the
// total is 0, so the answer is false.
bool PUserManager::canPraise() const {
    if (!IsSelfTeacher() && !IsSelfAdmin()) {
        RUV_LOG_INFO(QStringLiteral("the local member may not praise"));
        return false;
    }
    int sum = 0;
    for (int count : m_praiseCountMap) sum += count;
    RUV_LOG_INFO(logPiece("sum", sum) + kComma + logPiece("m_praiseTotalCount", m_praiseTotalCount));
    return sum < m_praiseTotalCount;
}

// Compares groups only; unlike IsConcernedUser it makes no exception for teachers, admins or big
// heads.
bool PUserManager::IsInMyGroup(int uid) const {
    const QSharedPointer<PUser> user = getUser(static_cast<uint>(uid));
    if (!user || !m_localUser) return false;
    return user->getInfo().group_id == m_localUser->getInfo().group_id;
}

// The cast back to unsigned restores the uid that callers passed as an int, so uids above the int
// range are still found.
bool PUserManager::IsConcernedUser(int uid) const { return IsConcernedUser(getUser(static_cast<uint>(uid))); }

// Decides whether the local member has to do with this one. Outside group courses that is
// everybody with a uid. In a group course, teachers and admins concern everyone and everyone
// concerns them, a big head is seen across groups, and only the remaining pairs are compared by
// group.
bool PUserManager::IsConcernedUser(const QSharedPointer<PUser>& user) const {
    if (!user || user->getInfo().uid == 0) return false;
    if (!PCourseManager::getInstance()->getCurrentCourse()->getInfo().isGroup()) return true;
    if (user->IsTeacher() || user->IsAdmin()) return true;
    if (IsSelfTeacher() || IsSelfAdmin()) return true;
    if (user->IsBigHead()) return true;
    return user->getInfo().group_id == m_localUser->getInfo().group_id;
}

// Writes each member as uid, nickname, state bits and group, for example <7,Ann,00000011b,2>.
QString PUserManager::getLogString(const QString& name, const QList<QSharedPointer<PUser>>& list) {
    QStringList items;
    items.reserve(list.size());
    for (const QSharedPointer<PUser>& user : list) {
        const Parlo::UserInfo info = user->getInfo();
        items << QStringLiteral("<%1,%2,%3,%4>")
                     .arg(info.uid)
                     .arg(QString::fromStdString(info.nick_name))
                     .arg(QStringLiteral("%1b").arg(info.state_bits, 8, 2, QLatin1Char('0')))
                     .arg(info.group_id);
    }
    return QStringLiteral("%1=(%2)").arg(name, items.join(kComma));
}

// Removes by position, so the remaining members keep their order; an unknown uid gives null and
// leaves the list as it was.
QSharedPointer<PUser> PUserManager::takeListUser(uint uid, QList<QSharedPointer<PUser>>& list) {
    const int index = getListUserIndex(uid, list);
    return index < 0 ? QSharedPointer<PUser>() : list.takeAt(index);
}

int PUserManager::getListUserIndex(uint uid, const QList<QSharedPointer<PUser>>& list) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->uid() == uid) return i;
    }
    return -1;
}

// Uid 0 bypasses the member records and goes straight to the bridge. For other uids PStageManager
// answers with a number, and only 0 counts as success here.
bool PUserManager::setUserMicState(uint32_t uid, bool set) {
    RUV_LOG_INFO(logPiece("uid", uid) + kComma + logPiece("set", set));
    if (uid == 0) return Lyn::ZoneFrameWrapper::GetInstance()->SetUserMicState(0, set);
    return PStageManager::getInstance()->setState(uid, Parlo::UserStateMic, set) == 0;
}

void PUserManager::setUserChatState(uint uid, bool set) {
    PStageManager::getInstance()->setState(uid, Parlo::UserStateChat, set);
}

void PUserManager::kickUser(uint uid) { PStageManager::getInstance()->setState(uid, Parlo::UserStateKick, true); }

void PUserManager::setUserAuthState(uint uid, bool set) {
    PStageManager::getInstance()->setState(uid, Parlo::UserStateAuth, set);
}

void PUserManager::setUserPenState(uint uid, bool set) {
    PStageManager::getInstance()->setState(uid, Parlo::UserStatePen, set);
}

void PUserManager::setUserStateSync(uint uid, Parlo::UserStateFlag flag, bool set) {
    PStageManager::getInstance()->setState(uid, flag, set);
}

// Unlike the setters above, this works on the record directly and syncs from there. A flag is set
// only for a member on stage, but it can be cleared for anyone, so a leftover bit can still be
// removed after the member has left the stage.
void PUserManager::setState(uint32_t uid, bool set, Parlo::UserStateFlag flag) {
    RUV_LOG_DEBUG(logPiece("uid", uid) + kComma + logPiece("set", set) + kComma + logPiece("flag", flag));
    const QSharedPointer<PUser> user = getUser(uid);
    if (!user) return;
    if (set) {
        if (user->IsOnStage()) user->setState(flag, true, true);
    } else {
        user->setState(flag, false, true);
    }
}

// Applies what the room has reported. Sync is off because the room already has this state, and
// sending it back would only repeat it. Reports for unknown members are logged and dropped.
void PUserManager::setUserStateLocal(uint uid, Parlo::UserStateFlag flag, bool set) {
    const QSharedPointer<PUser> user = getUser(uid);
    RUV_LOG_INFO(logPiece("line", user ? QStringLiteral("found") : QStringLiteral("not found")) + kComma +
                 logPiece("uid", uid) + kComma + logPiece("flag", flag) + kComma + logPiece("set", set));
    if (user) user->setState(flag, set, false);
}

void PUserManager::debugLogList(const Parlo::UserInfo& info) {
    RUV_LOG_DEBUG(QStringLiteral("logList=%1").arg(RuvDebugString(getLogString(QStringLiteral("m_userList"), m_userList))) +
                  kComma + logPiece("user_info", info));
}

void PUserManager::on_local_user_add(const Parlo::UserInfo& user_info) {
    RUV_LOG_INFO(logPiece("user_info", user_info));
    const bool debugOn = debugLogOn();
    if (debugOn) debugLogList(user_info);
    // A repeated report builds a new record instead of updating the old one, so away state and
    // device authorisation start again from 0. The praise count is filled in from the map below.
    m_localUser = QSharedPointer<PUser>::create(user_info, nullptr);
    connect(m_localUser.data(), &PUser::sigDataChanged, this, &PUserManager::sigDataChanged);
    m_localUser->setPraiseCount(m_praiseCountMap.value(user_info.uid, 0), false);
    // A reconnect reports the local member again: its new record takes the old entry's place, so
    // lookups and counts see one member.
    const int index = getListUserIndex(user_info.uid, m_userList);
    if (index >= 0) {
        RUV_LOG_WARNING(QStringLiteral("local member reported again, entry replaced") + kColon +
                        logPiece("user_info", user_info));
        // The old record has to leave the index before its list slot is overwritten, since this is
        // the last place where the list still leads to it. Skipping this would count a
        // reconnecting student twice.
        indexRemove(m_userList.at(index));
        m_userList[index] = m_localUser;
    } else {
        m_userList.append(m_localUser);
    }
    indexAdd(m_localUser);
    if (debugOn) debugLogList(user_info);
    // Both signals go out after the list and index are complete, so a slot can already look the
    // member up by uid.
    emit sigUserAdd(m_localUser);
    emit sigLocalUserAdded(m_localUser);
    if (m_localUser->IsStudent()) updateStudentCount();
}

void PUserManager::on_remote_user_add(const Parlo::UserInfo& user_info) {
    const bool debugOn = debugLogOn();
    if (debugOn) debugLogList(user_info);
    QSharedPointer<PUser> user = getUser(user_info.uid);
    if (user) {
        // Taken out under the old identity and put back under the new one, so the tally follows a
        // change of role. With 5 students, one of whom returns as a teacher, the removal gives 4
        // and indexAdd leaves it at 4.
        indexRemove(user);
        // The force argument can stay false: the record was found by this very uid, so the uid
        // check in UpdateData passes.
        user->UpdateData(user_info, false);
        indexAdd(user);
    } else {
        user = QSharedPointer<PUser>::create(user_info, nullptr);
        m_userList.append(user);
        indexAdd(user);
        connect(user.data(), &PUser::sigDataChanged, this, &PUserManager::sigDataChanged);
        // Sent for new members only; for a known one the update was already announced through
        // sigDataChanged.
        emit sigUserAdd(user);
    }
    // Needed for both paths: a new record starts at 0, and UpdateData does not touch the count. It
    // also picks up praises that arrived before the member did.
    user->setPraiseCount(m_praiseCountMap.value(user_info.uid, 0), false);
    if (debugOn) debugLogList(user_info);
    updateStudentCount();
}

void PUserManager::on_del_user(const Parlo::UserInfo& user_info) {
    RUV_LOG_INFO(logPiece("user_info", user_info));
    const QSharedPointer<PUser> user = takeUser(user_info.uid);
    bool visible = false;
    if (user) {
        // Asked before doLeave, which clears the state bits; without the stage bit isVisible is
        // true for a teacher only.
        visible = user->isVisible();
        user->doLeave();
    } else {
        RUV_LOG_WARNING(kNotFound + kColon + logPiece("user_info", user_info));
    }
    // Sent for an unknown uid as well, with visible false.
    emit sigUserDel(user_info.uid, visible);
    updateStudentCount();
}

// Deliberately without effect on the records: the mic bit follows on_user_mic_state_change.
void PUserManager::on_open_remote_mic_notify(uint uid) { Q_UNUSED(uid) }

void PUserManager::on_close_remote_mic_notify(uint uid) { Q_UNUSED(uid) }

void PUserManager::logStateSlot(uint uid, bool set) {
    RUV_LOG_INFO(logPiece("uid", uid) + kComma + logPiece("set", set));
}

void PUserManager::on_user_mic_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateMic, set);
}

// Taking a non-teacher off stage also clears mic, head, pen and auth locally, because setStates
// widens the change even when only the stage was reported.
void PUserManager::on_user_stage_state_change(uint uid, bool set) {
    setUserStateLocal(uid, Parlo::UserStateStage, set);
}

void PUserManager::on_user_chat_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateChat, set);
}

void PUserManager::on_user_kick_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateKick, set);
}

void PUserManager::on_user_auth_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateAuth, set);
}

void PUserManager::on_user_head_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateHead, set);
}

void PUserManager::on_user_pen_state_change(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStatePen, set);
}

void PUserManager::on_user_group_state_changed(uint uid, bool set) {
    logStateSlot(uid, set);
    setUserStateLocal(uid, Parlo::UserStateGroupStage, set);
}

// A state for a member who is not listed is logged and dropped; it is not kept for a later
// arrival.
void PUserManager::on_user_afk_state_changed(uint uid, uint state) {
    const QString pieces = logPiece("uid", uid) + kComma + logPiece("state", state);
    const QSharedPointer<PUser> user = getUser(uid);
    if (!user) {
        RUV_LOG_WARNING(kNotFound + kColon + pieces);
        return;
    }
    RUV_LOG_INFO(pieces);
    user->setAFKState(state);
}

void PUserManager::on_user_dev_auth_state_changed(uint uid, uint state) {
    const QString pieces = logPiece("uid", uid) + kComma + logPiece("state", state);
    const QSharedPointer<PUser> user = getUser(uid);
    if (!user) {
        RUV_LOG_WARNING(kNotFound + kColon + pieces);
        return;
    }
    RUV_LOG_INFO(pieces);
    user->setDevAuthState(state);
}

void PUserManager::on_user_handup(uint uid) {
    const QSharedPointer<PUser> user = getUser(uid);
    if (!user) {
        RUV_LOG_WARNING(kNotFound + kColon + logPiece("uid", uid));
        return;
    }
    RUV_LOG_INFO(logPiece("uid", uid));
    user->doHandup();
}

// This is where a praise is counted, including those the local member sends through praiseUser.
// The map entry starts at 0 when missing and is raised even without a record, so the count is
// ready when the member is added.
void PUserManager::on_user_praised(uint uid) {
    RUV_LOG_INFO(logPiece("m_isPrasing", m_isPrasing) + kComma + logPiece("uid", uid));
    int& entry = m_praiseCountMap[uid];
    entry += 1;
    if (const QSharedPointer<PUser> user = getUser(uid)) user->setPraiseCount(entry, true);
}

void PUserManager::updateStudentCount() {
    if (IsSelfObserver() && PCourseManager::getInstance()->isGroup()) {
        m_relativeStudentCount = 0;
        return;
    }
    // Outside group courses every student with a uid concerns the local member: the tally kept with
    // the list is the count. In a group course the rule depends on groups and big heads.
    int count = m_studentMembers;
    if (PCourseManager::getInstance()->getCurrentCourse()->getInfo().isGroup()) {
        count = 0;
        // Take a local student of group 1 and listed students in groups 1, 1 and 2: the count is
        // 2, and it becomes 3 once the student of group 2 is a big head. A local teacher counts
        // all three.
        for (const QSharedPointer<PUser>& user : m_userList) {
            if (user->IsStudent() && IsConcernedUser(user)) ++count;
        }
    }
    RUV_LOG_DEBUG(logPiece("m_relativeStudentCount", m_relativeStudentCount) + kComma + logPiece("count", count));
    // Listeners hear only of a different number, so handlers can call this after any arrival or
    // departure.
    if (count == m_relativeStudentCount) return;
    m_relativeStudentCount = count;
    emit sigStudentCountChanged(count);
}

// Each request gets its own helper, connected before sending and released by whichever of the two
// handlers runs. The manager is its parent, so a helper that never gets an answer is still deleted
// along with the manager.
void PUserManager::requestPraise() {
    RUV_LOG_FUNC();
    auto* helper = new Lyn::CourseHttpHelper(this);
    connect(helper, &Lyn::CourseHttpHelper::getPraiseReply, this,
            [this, helper](const QSharedPointer<Lyn::GetPraiseResponse>& response) {
                onGetPraiseReply(helper, response);
            });
    connect(helper, &Lyn::CourseHttpHelper::getPraiseNetError, this, [helper](int code, const QString& message) {
        RUV_LOG_WARNING(QStringLiteral("request praise info is error") + kColon + logPiece("code", code) + kComma +
                        logPiece("message", message));
        helper->deleteLater();
    });
    Lyn::GetPraiseRequest request;
    request.courseId = currentCourseId();
    RUV_LOG_INFO(logPiece("course_id", request.courseId));
    helper->getPraiseRequest(request);
}

void PUserManager::onGetPraiseReply(Lyn::CourseHttpHelper* helper,
                                    const QSharedPointer<Lyn::GetPraiseResponse>& response) {
    // Deferred because this runs inside a signal of the helper itself; deleting it at once would
    // destroy the object while it is still emitting.
    helper->deleteLater();
    // An error answer carries no counts: keep what is known instead of taking the quota away.
    if (!response || response->code != 0) {
        RUV_LOG_WARNING(QStringLiteral("request praise info is error") + kColon +
                        logPiece("code", response ? response->code : -1) + kComma +
                        logPiece("message", response ? response->msg : QString()));
        return;
    }
    // The answer replaces all earlier counts instead of adding to them. A member it does not
    // mention goes back to 0 in the loop below, and setPraiseCount announces only the numbers that
    // differ.
    m_praiseCountMap.clear();
    m_praiseTotalCount = response->total;
    for (const Lyn::PraiseItem& item : response->praises) m_praiseCountMap.insert(item.uid, item.praise);
    for (const QSharedPointer<PUser>& user : m_userList) {
        user->setPraiseCount(m_praiseCountMap.value(user->getInfo().uid, 0), false);
    }
}

// The room is told first and the course service second, and the service's answer decides whether
// the praise stands. The count is not raised here but in on_user_praised, when the room reports
// the praise. True means that both requests were started, not that the praise was recorded.
bool PUserManager::praiseUser(quint32 uid) {
    // One praise at a time: until the service has answered, it is open whether the last one counts
    // against the quota that canPraise checks.
    if (m_isPrasing) return false;
    if (!canPraise()) return false;
    m_isPrasing = true;
    auto* helper = new Lyn::CourseHttpHelper(this);
    if (!Lyn::ZoneFrameWrapper::GetInstance()->GivePraise(uid)) {
        RUV_LOG_WARNING(QStringLiteral("the praise was not sent") + kColon + logPiece("uid", uid));
        // The flag must be released on this path too, or each later praise would be turned away by
        // the first test.
        m_isPrasing = false;
        helper->deleteLater();
        return false;
    }
    connect(helper, &Lyn::CourseHttpHelper::givePraiseReply, this,
            [this, helper, uid](const QSharedPointer<Lyn::GivePraiseResponse>& response) {
                // A missing response counts as not recorded, just like an error code.
                onGivePraiseDone(helper, uid, response && response->code == 0);
            });
    connect(helper, &Lyn::CourseHttpHelper::givePraiseNetError, this,
            [this, helper, uid](int code, const QString& message) {
                RUV_LOG_WARNING(QStringLiteral("give praise is error") + kColon + logPiece("code", code) + kComma +
                                logPiece("message", message));
                onGivePraiseDone(helper, uid, false);
            });
    Lyn::GivePraiseRequest request;
    request.userId = uid;
    request.courseId = currentCourseId();
    RUV_LOG_INFO(logPiece("course_id", request.courseId));
    helper->givePraiseRequest(request);
    return true;
}

// Ends every praise that was sent, whether it succeeded or not, and frees the way for the next one
// before anything else can return early.
void PUserManager::onGivePraiseDone(Lyn::CourseHttpHelper* helper, quint32 uid, bool recorded) {
    m_isPrasing = false;
    helper->deleteLater();
    if (recorded) return;
    // The course service holds the quota: a praise it did not record must not count here either.
    RUV_LOG_WARNING(QStringLiteral("praise not recorded, count taken back") + kColon + logPiece("uid", uid));
    auto it = m_praiseCountMap.find(uid);
    // The room's report may not have raised the count yet, or a reset may have emptied the map;
    // then there is nothing to take back, and the count cannot fall below 0.
    if (it == m_praiseCountMap.end() || it.value() <= 0) return;
    it.value() -= 1;
    // Passing false announces a corrected number instead of a new praise: a count of 3 goes back
    // to 2 as ChangePraiseCount.
    if (const QSharedPointer<PUser> user = getUser(uid)) user->setPraiseCount(it.value(), false);
}
