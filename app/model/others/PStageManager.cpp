#include "model/others/PStageManager.h"

#include <chrono>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PAutoCounter.h"
#include "model/course/PCourseManager.h"
#include "model/user/PUserManager.h"

using Ruv::logPiece;

namespace {

const QString kComma = QStringLiteral(",");
const QString kColon = QStringLiteral(":");

quint32 clockSeed() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return static_cast<quint32>(static_cast<quint64>(micros));
}

PCourse::Info courseInfo() { return PCourseManager::getInstance()->getCurrentCourse()->getInfo(); }

bool holds(const QList<QSharedPointer<PUser>>& list, const QSharedPointer<PUser>& user) {
    return list.contains(user);
}

}  // namespace

PStageManager::PStageManager() : m_seedSource(clockSeed) {
    connect(&m_timer, &QTimer::timeout, this, &PStageManager::onTimeout);
    connect(&m_rotateTimer, &QTimer::timeout, this, &PStageManager::onTimeout);
    m_rotateTimer.setSingleShot(true);
    resetData();
}

void PStageManager::setSeedSource(std::function<quint32()> source) {
    m_seedSource = source ? std::move(source) : std::function<quint32()>(clockSeed);
}

void PStageManager::init() {
    RUV_LOG_FUNC();
    RUV_LOG_INFO(logPiece("m_initialized", m_initialized));
    if (!m_initialized) m_initialized = true;
    PUserManager* users = PUserManager::getInstance();
    const auto type = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    connect(users, &PUserManager::sigUserAdd, this, &PStageManager::onUserAdd, type);
    connect(users, &PUserManager::sigUserDel, this, &PStageManager::onUserLeave, type);
    connect(users, &PUserManager::sigDataChanged, this, &PStageManager::onUserDataChanged, type);
}

void PStageManager::uninitialize() {
    RUV_LOG_FUNC();
    resetData();
}

void PStageManager::resetData() {
    m_rotateIndex = 0;
    m_adjuestCount = 0;
    m_currentGroupId = 0;
    m_isRotatingStage = false;
    m_firstGroupRotate = true;
    RUV_LOG_INFO(QStringLiteral("do m_timer.stop"));
    m_timer.stop();
    m_loopType = 0;
    if (isGroup()) m_loopObjectType = LoopObjectSingle;
    m_loopTimeType = 15;
    emit sigLoopSettingsChanged();
    m_allUserList.clear();
    m_allUserIndex.clear();
    m_waitUserList.clear();
    m_rotatedUserList.clear();
    m_allAddUserList.clear();
    m_waitGroupIdList.clear();
}

bool PStageManager::isSelfTeacher() const { return PUserManager::getInstance()->IsSelfTeacher(); }

int PStageManager::scaled(int ms) const { return static_cast<int>(ms * m_timeScale); }

void PStageManager::restartPeriod() {
    m_timer.stop();
    m_timer.setInterval(periodMs());
    m_timer.start();
}

uint32_t PStageManager::getCurrentGroupId() const {
    if (!isGroup() || !m_isRotatingStage) return 0;
    if (m_currentGroupId != 0) return m_currentGroupId;
    uint32_t result = 0;
    for (const QSharedPointer<PUser>& user : m_rotatedUserList) {
        const bool locked = user->isRotateLocked();
        if (result == 0 || !locked) result = user->getInfo().group_id;
        if (!locked) break;
    }
    return result;
}

int PStageManager::getMaxCount() const { return isGroup() ? m_maxGroupCount : courseInfo().getMaxCount(); }

bool PStageManager::isGroup() const { return courseInfo().isGroup(); }

int PStageManager::getLoopObjectType() const {
    RUV_LOG_INFO(logPiece("m_loopObjectType", static_cast<int>(m_loopObjectType)));
    return m_loopObjectType;
}

// --- Members arriving, leaving and changing.

void PStageManager::onUserAdd(QSharedPointer<PUser> pUser) {
    if (!pUser) return;
    const Parlo::UserInfo info = pUser->getInfo();
    if (const QSharedPointer<PUser> existing = m_allUserIndex.value(info.uid)) {
        RUV_LOG_WARNING(QStringLiteral("uid is existed") + kColon + logPiece("userInfo", info));
        existing->UpdateData(info, false);
        return;
    }
    if (pUser->IsTeacher() || (pUser->IsAdmin() && pUser->isVisible())) {
        doAddList({pUser});
        return;
    }
    if (!pUser->IsStudent()) {
        RUV_LOG_WARNING(QStringLiteral("uid is not student,ignore") + kColon + logPiece("userInfo", info));
        return;
    }
    m_allUserList.append(pUser);
    m_allUserIndex.insert(info.uid, pUser);
    if (pUser->isVisible()) {
        doAddList({pUser});
        return;
    }
    if (!isSelfTeacher() || !m_isRotatingStage) return;
    if (m_loopObjectType == LoopObjectGroup) {
        if (info.group_id == getCurrentGroupId()) setUserRotated(pUser, true);
    } else if (m_rotatedUserList.size() < getMaxCount()) {
        setUserRotated(pUser, true);
    }
}

void PStageManager::onUserLeave(uint uid, bool visible) {
    const int k = PUserManager::getListUserIndex(uid, m_allUserList);
    if (k >= 0) {
        m_allUserList.removeAt(k);
        if (m_allUserList.isEmpty()) {
            m_rotateIndex = 0;
        } else if (m_rotateIndex != 0) {
            if (m_rotateIndex > k) {
                --m_rotateIndex;
            } else if (m_rotateIndex == k) {
                m_rotateIndex = k % m_allUserList.size();
            }
        }
    }
    PUserManager::takeListUser(uid, m_allUserList);
    m_allUserIndex.remove(uid);
    PUserManager::takeListUser(uid, m_waitUserList);
    PUserManager::takeListUser(uid, m_allAddUserList);
    if (const QSharedPointer<PUser> rotated = PUserManager::takeListUser(uid, m_rotatedUserList)) {
        rotated->doLeave();
    }
    if (visible && isSelfTeacher() && m_isRotatingStage && !isGroup() && m_rotatedUserList.size() < getMaxCount()) {
        m_timer.stop();
        doRotate(1);
        restartPeriod();
    }
}

void PStageManager::onUserDataChanged(uint32_t uid, PUser::ChangeTypes types, const QVariant& value) {
    Q_UNUSED(value)
    PAutoCounter counter(m_adjuestCount);
    QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
    if (!user) {
        const int index = PUserManager::getListUserIndex(uid, m_rotatedUserList);
        if (index >= 0) user = m_rotatedUserList.at(index);
    }
    if (!user) {
        RUV_LOG_INFO(QStringLiteral("user is null") + kColon + logPiece("uid", uid));
        return;
    }
    const bool lockedType = (types & PUser::ChangeTypes(0x71)) != 0;
    const bool rotatedType = (types & PUser::ChangeTypes(0x82)) != 0;
    bool needAdd = false;
    bool needDel = false;
    const bool visible = user->isVisible();
    if (types.testFlag(PUser::ChangeVisible)) {
        needAdd = visible;
        needDel = !visible;
    }
    if (user->IsAdmin() && visible) needAdd = true;
    if (m_adjuestCount < 2 && (lockedType || rotatedType)) {
        if (visible) {
            needAdd = true;
        } else {
            needDel = true;
        }
    }
    RUV_LOG_DEBUG(logPiece("types", static_cast<int>(types)) + kComma + logPiece("m_adjuestCount", m_adjuestCount) +
                  kComma + logPiece("isLockedType", lockedType) + kComma + logPiece("isRotatedType", rotatedType) +
                  kComma + logPiece("needAdd", needAdd) + kComma + logPiece("needDel", needDel));
    if (needDel && holds(m_rotatedUserList, user)) doDelList({user});
    if (needDel) {
        RUV_LOG_DEBUG(QStringLiteral("m_allAddUserList") + kColon +
                      PUserManager::getLogString(QStringLiteral("m_allAddUserList"), m_allAddUserList));
        m_allAddUserList.removeAll(user);
        RUV_LOG_DEBUG(QStringLiteral("m_allAddUserList") + kColon +
                      PUserManager::getLogString(QStringLiteral("m_allAddUserList"), m_allAddUserList));
    }
    if (needAdd && !holds(m_rotatedUserList, user)) {
        RUV_LOG_INFO(QStringLiteral("call doAddOne"));
        doAddList({user});
    }
}

void PStageManager::doAddList(const QList<QSharedPointer<PUser>>& list) {
    PAutoCounter counter(m_adjuestCount);
    const bool groupReplay = PCourseManager::getInstance()->isGroupReplay();
    QList<QSharedPointer<PUser>> announced;
    for (const QSharedPointer<PUser>& user : list) {
        if (!user || holds(m_rotatedUserList, user)) continue;
        if (user->IsObserver()) {
            RUV_LOG_WARNING(QStringLiteral("user is observer") + kColon + logPiece("*obj.data()", *user));
            continue;
        }
        if (user->IsStudent()) {
            if (groupReplay && !user->isRotateLocked()) continue;
            m_rotatedUserList.append(user);
        }
        if (holds(m_allAddUserList, user)) continue;
        m_allAddUserList.append(user);
        announced.append(user);
    }
    if (announced.size() < list.size()) RUV_LOG_WARNING(QStringLiteral("user list not equal"));
    emit sigUsersAdd(announced);
}

void PStageManager::doDelList(const QList<QSharedPointer<PUser>>& list) {
    for (const QSharedPointer<PUser>& user : list) {
        m_rotatedUserList.removeAll(user);
        if (user && user->isRotated()) {
            RUV_LOG_WARNING(QStringLiteral("=========rotate error %1").arg(user->getInfo().uid));
        }
    }
}

// --- The seats.

void PStageManager::getCurStateUserLists(QList<UserPair>& rotated, QList<UserPair>& locked,
                                         QList<UserPair>& unrotated) const {
    for (const UserPair& pair : ringStudents()) {
        if (!pair.second->isVisible()) {
            unrotated << pair;
        } else if (pair.second->isRotateLocked()) {
            locked << pair;
        } else {
            rotated << pair;
        }
    }
}

QList<PStageManager::UserPair> PStageManager::ringStudents() const {
    QList<UserPair> pairs;
    const int n = m_allUserList.size();
    for (int i = 0; i < n; ++i) {
        const int idx = (m_rotateIndex + i) % n;
        const QSharedPointer<PUser>& user = m_allUserList.at(idx);
        if (user->IsStudent()) pairs << UserPair(idx, user);
    }
    return pairs;
}

void PStageManager::setUserRotated(const QSharedPointer<PUser>& user, bool on) {
    if (!user) return;
    const Parlo::UserStateFlag flag = isGroup() ? Parlo::UserStateGroupStage : Parlo::UserStateStage;
    user->setStates({flag}, on, on);
}

int PStageManager::setState(uint uid, Parlo::UserStateFlag flag, bool set) {
    const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
    if (!user) {
        RUV_LOG_WARNING(QStringLiteral("user is not found") + kColon + logPiece("uid", uid) + kComma +
                        logPiece("flag", flag) + kComma + logPiece("set", set));
        return 1;
    }
    return setState(user, flag, set);
}

int PStageManager::setState(const QSharedPointer<PUser>& user, Parlo::UserStateFlag flag, bool set) {
    if (!user) return 0;
    int result = 0;
    QList<Parlo::UserStateFlag> flags{flag};
    if (!set) {
        if (flag == Parlo::UserStateStage) {
            flags << Parlo::UserStateGroupStage;
        } else if (m_loopObjectType == LoopObjectGroup && user->getInfo().group_id != getCurrentGroupId() &&
                   PUser::isGroupLockType(flag)) {
            flags << Parlo::UserStateGroupStage;
        }
    } else if (flag != Parlo::UserStateChat && flag != Parlo::UserStateKick && PUser::isVisibleType(flag, isGroup()) &&
               user->IsStudent()) {
        const StateInfo info = getAddStageInfo(user->getInfo().uid, flag);
        if (info.errorType != 0) {
            flags.clear();
            emit sigRotateErrorHappend(info.errorType);
            result = info.errorType;
        } else if (info.rotateOffUser && !info.rotateOffUser->setRotated(false, true)) {
            // The seat was not freed (the session refuses to unstage a pen holder during an answer sheet, and
            // has told why): seating this member anyway would put one more on the stage than it has seats.
            RUV_LOG_WARNING(QStringLiteral("the rotate-off was refused, the member is not seated") + kColon +
                            logPiece("uid", user->getInfo().uid) + kComma +
                            logPiece("rotateOff", info.rotateOffUser->getInfo().uid));
            return kRefusedBySession;
        } else {
            if (!flags.contains(Parlo::UserStateStage)) flags << Parlo::UserStateStage;
            if (info.addGroupStage && !flags.contains(Parlo::UserStateGroupStage)) {
                flags << Parlo::UserStateGroupStage;
            }
        }
    }
    if (!flags.isEmpty() && !user->setStates(flags, set, true)) result = kRefusedBySession;
    return result;
}

PStageManager::StateInfo PStageManager::getAddStageInfo(uint uid, Parlo::UserStateFlag flag) {
    StateInfo answer;
    PUserManager* users = PUserManager::getInstance();
    if (!users->IsSelfTeacher() && !users->IsSelfAdmin()) {
        answer.errorType = 2;
        return answer;
    }
    const QSharedPointer<PUser> user = users->getUser(uid);
    if (!user) {
        answer.errorType = 1;
        return answer;
    }
    QList<UserPair> rotated;
    QList<UserPair> locked;
    QList<UserPair> unrotated;
    getCurStateUserLists(rotated, locked, unrotated);
    RUV_LOG_INFO(PUserManager::getLogString(QStringLiteral("rotatedList"), membersOfPairs(rotated)) + kComma +
                 PUserManager::getLogString(QStringLiteral("lockedList"), membersOfPairs(locked)) + kComma +
                 PUserManager::getLogString(QStringLiteral("unrotatedList"), membersOfPairs(unrotated)));
    if (isGroup()) {
        if (flag == Parlo::UserStateHead) {
            if (locked.size() < m_maxLockedCount) {
                answer.addGroupStage = true;
            } else {
                answer.errorType = 4;
            }
        } else if (m_isRotatingStage && user->getInfo().group_id == getCurrentGroupId()) {
            answer.addGroupStage = true;
        }
        return answer;
    }
    if (user->isVisible()) return answer;
    const int max = courseInfo().getMaxCount();
    const bool teacherBigHead = users->IsSelfTeacher() && !m_rotatedUserList.isEmpty() && flag == Parlo::UserStateHead;
    if (locked.size() >= max) {
        if (teacherBigHead) {
            answer.rotateOffUser = m_rotatedUserList.first();
        } else {
            answer.errorType = 5;
        }
    } else if (m_isRotatingStage) {
        if (locked.size() + rotated.size() >= max) {
            for (const QSharedPointer<PUser>& candidate : m_rotatedUserList) {
                if (candidate->isRotated() && !candidate->isRotateLocked()) {
                    answer.rotateOffUser = candidate;
                    break;
                }
            }
        }
    } else if (m_rotatedUserList.size() >= max) {
        if (teacherBigHead) {
            answer.rotateOffUser = m_rotatedUserList.first();
        } else {
            answer.errorType = 3;
        }
    }
    return answer;
}

bool PStageManager::setUserStage(uint uid, bool set) {
    const int error = setState(uid, Parlo::UserStateStage, set);
    RUV_LOG_INFO(logPiece("id", uid) + kComma + logPiece("error", error) + kComma + logPiece("set", set));
    return error == 0;
}

bool PStageManager::setAllUserStage(bool set) {
    PUserManager* users = PUserManager::getInstance();
    if (!users->getLocalUser() || (!users->IsSelfTeacher() && !users->IsSelfAdmin())) return false;
    const QList<QSharedPointer<PUser>> all = m_allUserList;
    bool sent = true;
    for (const QSharedPointer<PUser>& user : all) sent = setState(user, Parlo::UserStateStage, set) == 0 && sent;
    return sent;
}

bool PStageManager::setUserHeadState(uint uid, bool set) {
    PUserManager* users = PUserManager::getInstance();
    const QSharedPointer<PUser> user = users->getUser(uid);
    if (user && user->IsBigHead() == set) {
        RUV_LOG_INFO(QStringLiteral("repeated big head set:") + kColon + logPiece("id", uid) + kComma +
                     logPiece("set", set));
        return true;
    }
    if (set && !users->canBigHead()) {
        emit sigReachMaxBigHead();
        return false;
    }
    return setState(uid, Parlo::UserStateHead, set) == 0;
}

void PStageManager::setUserAuthorizeState(uint uid, bool set) {
    const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid);
    const QString pieces = logPiece("id", uid) + kComma + logPiece("set", set);
    if (!user) {
        RUV_LOG_WARNING(QStringLiteral("user is not found") + kColon + pieces);
        return;
    }
    if (set && !user->IsOnStage()) {
        RUV_LOG_INFO(QStringLiteral("user is not on stage,ignore this operator") + kColon + pieces);
        return;
    }
    Lyn::ZoneFrameWrapper::GetInstance()->SetUserAuthorizeState(uid, set);
}
