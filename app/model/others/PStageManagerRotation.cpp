// The teacher's automatic rotation of students over the stage.
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PAutoCounter.h"
#include "model/course/PCourseManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

using Ruv::logPiece;

void PStageManager::setIsRotatingStage(bool on, bool publish) {
    if (on == m_isRotatingStage) return;
    m_isRotatingStage = on;
    ++m_rotationSwitches;
    emit sigRotatingChanged(on);
    if (!isSelfTeacher()) return;
    if (publish) Lyn::ZoneFrameWrapper::GetInstance()->setRotatingStage(on);
    if (on) {
        doFirstRotate();
        return;
    }
    m_timer.stop();
    if (isGroup()) {
        const QList<QSharedPointer<PUser>> all = m_allUserList;
        for (const QSharedPointer<PUser>& user : all) {
            if (user->IsStudent() && !user->isRotateLocked()) user->setRotated(false, true);
        }
    }
}

void PStageManager::setLoopType(int type) {
    RUV_LOG_INFO(logPiece("type", type));
    if ((type != 0 && type != 1) || type == m_loopType) return;
    m_loopType = type;
    emit sigLoopSettingsChanged();
    // Switched off, a setting only waits for the next run.
    if (m_isRotatingStage) doFirstRotate();
}

void PStageManager::setLoopObjectType(int type) {
    RUV_LOG_INFO(logPiece("type", type));
    if (type < LoopObjectSingle || type > LoopObjectGroup || type == m_loopObjectType) return;
    m_loopObjectType = static_cast<LoopObjectType>(type);
    emit sigLoopSettingsChanged();
    if (m_isRotatingStage) doFirstRotate();
}

void PStageManager::setLoopTimeType(int seconds) {
    RUV_LOG_INFO(logPiece("seconds", seconds));
    if ((seconds != 10 && seconds != 15 && seconds != 30 && seconds != 60) || seconds == m_loopTimeType) return;
    m_loopTimeType = seconds;
    emit sigLoopSettingsChanged();
    if (m_isRotatingStage) doFirstRotate();
}

void PStageManager::doFirstRotate() {
    if (!isSelfTeacher()) return;
    m_rotateIndex = 0;
    m_waitGroupIdList.clear();
    m_waitUserList.clear();
    m_adjuestCount = 0;
    m_currentGroupId = 0;
    PAutoCounter counter(m_adjuestCount);
    m_timer.stop();
    if (m_loopObjectType == LoopObjectGroup && getRotatedLockedUserList().size() < m_maxLockedCount) {
        const QList<QSharedPointer<PUser>> all = m_allUserList;
        for (const QSharedPointer<PUser>& user : all) {
            if (user->isRotateLocked() && user->IsOnStage()) continue;
            user->setRotated(false, true);
        }
    }
    m_firstGroupRotate = true;
    m_rotateTimer.stop();
    if (m_loopObjectType == LoopObjectGroup) {
        m_rotateTimer.start(scaled(kFirstGroupRotateMs));
        return;
    }
    const int vacancies = qMax(0, getMaxCount() - m_rotatedUserList.size());
    const int n = qMin(vacancies, getUnrotatedUserList().size());
    if (n > 0) {
        doRotate(n);
        restartPeriod();
    } else {
        m_rotateTimer.start(periodMs());
    }
}

void PStageManager::onTimeout() {
    m_timer.stop();
    if (!m_isRotatingStage || !isSelfTeacher()) return;
    doRotate();
    restartPeriod();
}

void PStageManager::doRotate() {
    if (!isSelfTeacher()) return;
    switch (m_loopObjectType) {
        case LoopObjectGroup:
            doGroupRotate();
            break;
        case LoopObjectSingle:
            doRotate(1);
            break;
        case LoopObjectMulti:
            doRotate(getMaxCount());
            break;
    }
}

void PStageManager::doRotate(int count) {
    PAutoCounter counter(m_adjuestCount);
    const int max = getMaxCount();
    QList<UserPair> rotated;
    QList<UserPair> locked;
    QList<UserPair> unrotated;
    getCurStateUserLists(rotated, locked, unrotated);
    const int free = max - locked.size();
    if (free <= 0) return;
    if (locked.size() + rotated.size() >= m_allUserList.size() && unrotated.isEmpty()) {
        RUV_LOG_INFO(QStringLiteral("users is no full,ignore this time rotate"));
        return;
    }
    const int n = qMin(count, free);
    if (n <= 0) return;
    QList<QSharedPointer<PUser>> addList;
    QList<QSharedPointer<PUser>> delList;
    if (m_loopType == 0) {
        for (int i = 0; i < unrotated.size() && addList.size() < n; ++i) {
            addList << unrotated.at(i).second;
            m_rotateIndex = unrotated.at(i).first + 1;
        }
        while (addList.size() < n && !rotated.isEmpty()) {
            const UserPair pair = rotated.takeFirst();
            addList << pair.second;
            m_rotateIndex = pair.first + 1;
        }
        if (!m_allUserList.isEmpty()) m_rotateIndex %= m_allUserList.size();
        while (addList.size() + rotated.size() + locked.size() > max && !rotated.isEmpty()) {
            delList << rotated.takeFirst().second;
        }
    } else {
        bool refilled = false;
        while (addList.size() < n) {
            if (m_waitUserList.isEmpty()) {
                if (refilled) break;
                refilled = true;
                m_waitUserList = membersOfPairs(unrotated);
                shuffleList(m_waitUserList, m_seedSource());
                if (m_waitUserList.isEmpty()) break;
            }
            const QSharedPointer<PUser> next = m_waitUserList.takeFirst();
            if (!next->isRotated() && !addList.contains(next)) addList << next;
        }
        shuffleList(rotated, m_seedSource());
        while (addList.size() < n && !rotated.isEmpty()) addList << rotated.takeFirst().second;
        if (addList.size() + rotated.size() + locked.size() > max) {
            QList<QSharedPointer<PUser>> ordered = membersOfPairs(rotated);
            sortRotatedUserList(ordered);
            while (addList.size() + ordered.size() + locked.size() > max && !ordered.isEmpty()) {
                delList << ordered.takeFirst();
            }
        }
    }
    // A newcomer kept off for want of a seat has the next turn: the ring starts at it again, or it leads the
    // random queue.
    const QList<QSharedPointer<PUser>> heldBack = doUpdateRotated(addList, delList);
    if (heldBack.isEmpty()) return;
    if (m_loopType == 0) {
        m_rotateIndex = qMax(0, m_allUserList.indexOf(heldBack.first()));
    } else {
        m_waitUserList = heldBack + m_waitUserList;
    }
}

QList<QSharedPointer<PUser>> PStageManager::membersOfPairs(const QList<UserPair>& pairs) {
    QList<QSharedPointer<PUser>> users;
    users.reserve(pairs.size());
    for (const UserPair& pair : pairs) users << pair.second;
    return users;
}

void PStageManager::sortRotatedUserList(QList<QSharedPointer<PUser>>& list) const {
    QList<QSharedPointer<PUser>> sorted;
    for (const QSharedPointer<PUser>& user : m_rotatedUserList) {
        if (list.isEmpty()) break;
        if (list.removeOne(user)) sorted << user;
    }
    list = sorted;
}

QList<QSharedPointer<PUser>> PStageManager::doUpdateRotated(const QList<QSharedPointer<PUser>>& addList,
                                                            const QList<QSharedPointer<PUser>>& delList) {
    int unfreed = 0;
    for (const QSharedPointer<PUser>& user : delList) {
        if (!user->setRotated(false, true)) ++unfreed;
    }
    // A seat the session refused to free is not handed on, or the stage would hold more than its seats. A
    // member already on keeps its own seat through the pause, so only newcomers wait.
    QList<QSharedPointer<PUser>> seated = addList;
    QList<QSharedPointer<PUser>> heldBack;
    for (int i = seated.size() - 1; i >= 0 && unfreed > 0; --i) {
        if (seated.at(i)->isRotated()) continue;
        heldBack.prepend(seated.takeAt(i));
        --unfreed;
    }
    if (!heldBack.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("a rotate-off was refused, newcomers wait for a seat") + QStringLiteral(":") +
                        logPiece("count", heldBack.size()));
    }
    bool anyWasRotated = false;
    for (const QSharedPointer<PUser>& user : seated) {
        if (user->isRotated()) anyWasRotated = true;
        user->setRotated(false, true);
    }
    const int delay = anyWasRotated ? scaled(kPutBackDelayMs) : 0;
    const quint64 switches = m_rotationSwitches;
    QTimer::singleShot(delay, this, [this, seated, switches]() {
        // A group class's switch-off took the unlocked students off the stage (and a switch-on since
        // started its own run): a put-back from before must not bring them back.
        if (switches != m_rotationSwitches && isGroup()) {
            RUV_LOG_INFO(QStringLiteral("put-back dropped: the rotation was switched meanwhile") + QStringLiteral(":") +
                         logPiece("count", seated.size()));
            return;
        }
        QList<QSharedPointer<PUser>> present;
        for (const QSharedPointer<PUser>& user : seated) {
            // A student who left while the put-back waited has no seat to come back to.
            if (!m_allUserList.contains(user)) {
                RUV_LOG_WARNING(QStringLiteral("user left before the put-back") + QStringLiteral(":") +
                                logPiece("uid", user->getInfo().uid));
                continue;
            }
            user->setRotated(true, true);
            present << user;
        }
        RUV_LOG_INFO(QStringLiteral("call doAddList"));
        doAddList(present);
    });
    return heldBack;
}

void PStageManager::doGroupRotate() {
    PAutoCounter counter(m_adjuestCount);
    const int locked = getRotatedLockedUserList().size();
    if (m_firstGroupRotate) {
        m_firstGroupRotate = false;
        if (locked >= m_maxLockedCount) {
            RUV_LOG_WARNING(
                QStringLiteral("has locked count %1 >= %2,ignore doGroupRotate").arg(locked).arg(m_maxLockedCount));
            return;
        }
    }
    bool refilled = false;
    if (m_waitGroupIdList.isEmpty()) {
        resetGroupIdList();
        refilled = true;
        if (m_waitGroupIdList.isEmpty()) {
            RUV_LOG_WARNING(QStringLiteral("m_waitGroupIdList is empty"));
            return;
        }
    }
    QList<QSharedPointer<PUser>> members;
    while (true) {
        if (m_waitGroupIdList.isEmpty()) {
            if (refilled) break;
            resetGroupIdList();
            refilled = true;
            if (m_waitGroupIdList.isEmpty()) break;
        }
        m_currentGroupId = m_waitGroupIdList.takeFirst();
        members = getGroupUserList(getCurrentGroupId());
        if (!members.isEmpty()) break;
    }
    const QList<QSharedPointer<PUser>> onStage = m_rotatedUserList;
    for (const QSharedPointer<PUser>& user : onStage) {
        if (user->getInfo().group_id != m_currentGroupId && !user->isRotateLocked()) user->setRotated(false, true);
    }
    for (const QSharedPointer<PUser>& user : members) {
        if (!user->isRotateLocked() && user->getInfo().group_id != m_currentGroupId) user->setRotated(false, true);
    }
    for (const QSharedPointer<PUser>& user : members) user->setRotated(true, true);
    RUV_LOG_INFO(QStringLiteral("call doAddList"));
    doAddList(members);
}

void PStageManager::resetGroupIdList() {
    m_waitGroupIdList = getGroupIdList();
    if (m_loopType == 1) shuffleList(m_waitGroupIdList, m_seedSource());
}

QList<uint32_t> PStageManager::getGroupIdList() const {
    QList<uint32_t> ids;
    for (const QSharedPointer<PUser>& user : m_allUserList) {
        if (!user->IsStudent()) continue;
        const uint32_t group = user->getInfo().group_id;
        if (group == 0) {
            RUV_LOG_WARNING(QStringLiteral("user group idd = 0") + QStringLiteral(":") +
                            logPiece("userInfo", user->getInfo()));
            continue;
        }
        if (!ids.contains(group)) ids << group;
    }
    return ids;
}

QList<QSharedPointer<PUser>> PStageManager::getGroupUserList(uint32_t groupId) const {
    QList<QSharedPointer<PUser>> users;
    for (const QSharedPointer<PUser>& user : m_allUserList) {
        if (user->IsStudent() && user->getInfo().group_id == groupId) users << user;
    }
    return users;
}

QList<QSharedPointer<PUser>> PStageManager::getUnrotatedUserList() const {
    QList<QSharedPointer<PUser>> users;
    for (const UserPair& pair : ringStudents()) {
        if (!pair.second->isRotated()) users << pair.second;
    }
    return users;
}

QList<QSharedPointer<PUser>> PStageManager::getRotatedLockedUserList() const {
    QList<QSharedPointer<PUser>> users;
    for (const UserPair& pair : ringStudents()) {
        if (pair.second->isRotated() && pair.second->isRotateLocked()) users << pair.second;
    }
    return users;
}
