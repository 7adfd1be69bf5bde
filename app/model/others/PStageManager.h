#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QTimer>
#include <QVariant>

#include <functional>

#include "model/user/PUser.h"
#include "public/PSingleton.h"

// Decides which members sit on the stage: the seat limits of the class with the reason a request is
// refused, the lists the stage strip is drawn from, kept in step with the room on every client, and the
// teacher's automatic rotation of students over the stage. GUI thread only.
class PStageManager : public QObject, public PSingleton<PStageManager> {
    Q_OBJECT
    friend class PSingleton<PStageManager>;

public:
    enum LoopObjectType { LoopObjectSingle = 0, LoopObjectMulti = 1, LoopObjectGroup = 2 };

    struct StateInfo {
        int errorType = 0;
        bool addGroupStage = false;
        QSharedPointer<PUser> rotateOffUser;
    };

    using UserPair = QPair<int, QSharedPointer<PUser>>;

    static const int m_maxLockedCount = 7;
    static const int m_maxGroupCount = 7;
    // The real timings of the rotation; setTimeScale shortens all of them alike (tests).
    static constexpr int kFirstGroupRotateMs = 1000;
    static constexpr int kPutBackDelayMs = 100;

    void init();
    void uninitialize() override;
    void resetData();

    // The result of setState when the session refused to send the change (it was taken back), or refused to
    // free the seat the change needed (nothing was asked for the member).
    static constexpr int kRefusedBySession = -1;
    // 0 when the room was asked; otherwise the error type of the seat rules (1 to 5, also signalled),
    // kRefusedBySession, or 1 for an unknown member.
    int setState(uint uid, Parlo::UserStateFlag flag, bool set);
    int setState(const QSharedPointer<PUser>& user, Parlo::UserStateFlag flag, bool set);
    bool setUserStage(uint uid, bool set);
    // True when the room was asked for every member (the local member may move others).
    bool setAllUserStage(bool set);
    bool setUserHeadState(uint uid, bool set);
    void setUserAuthorizeState(uint uid, bool set);
    StateInfo getAddStageInfo(uint uid, Parlo::UserStateFlag flag);
    void getCurStateUserLists(QList<UserPair>& rotated, QList<UserPair>& locked, QList<UserPair>& unrotated) const;
    void setUserRotated(const QSharedPointer<PUser>& user, bool on);
    void doAddList(const QList<QSharedPointer<PUser>>& list);
    void doDelList(const QList<QSharedPointer<PUser>>& list);

    uint32_t getCurrentGroupId() const;
    int getMaxCount() const;
    bool isGroup() const;
    bool IsRotatingStage() const { return m_isRotatingStage; }
    int getLoopType() const { return m_loopType; }
    int getLoopTimeType() const { return m_loopTimeType; }
    int getLoopObjectType() const;
    QList<QSharedPointer<PUser>> getRotatedUserList() const { return m_rotatedUserList; }
    int getRotateIndex() const { return m_rotateIndex; }

    // The rotation.
    void setIsRotatingStage(bool on, bool publish);
    void setLoopType(int type);
    void setLoopObjectType(int type);
    void setLoopTimeType(int seconds);
    void doFirstRotate();
    void doRotate();
    void doRotate(int count);
    void doGroupRotate();
    // Takes delList off and puts addList on (a member of it already on after a pause). For each member of
    // delList whose rotate-off was refused one newcomer of addList, from the end, is not seated; those are
    // returned, in addList's order.
    QList<QSharedPointer<PUser>> doUpdateRotated(const QList<QSharedPointer<PUser>>& addList,
                                                 const QList<QSharedPointer<PUser>>& delList);
    void sortRotatedUserList(QList<QSharedPointer<PUser>>& list) const;
    void resetGroupIdList();
    QList<uint32_t> getGroupIdList() const;
    QList<QSharedPointer<PUser>> getGroupUserList(uint32_t groupId) const;
    QList<QSharedPointer<PUser>> getUnrotatedUserList() const;
    QList<QSharedPointer<PUser>> getRotatedLockedUserList() const;

    // Every rotation delay multiplied by scale (1 by default).
    void setTimeScale(double scale) { m_timeScale = scale; }
    // Where each shuffle takes its seed; the clock's microseconds since the epoch by default.
    void setSeedSource(std::function<quint32()> source);

    // Forward Fisher-Yates over the minimal-standard generator (48271, 2^31 - 1) seeded with seed; the
    // order is part of the rotation's behaviour, so it is not left to the standard library.
    template <typename T>
    static void shuffleList(QList<T>& list, quint32 seed);

signals:
    void sigUsersAdd(QList<QSharedPointer<PUser>> pUsers);
    void sigRotatingChanged(bool on);
    // The rotation's object type, order or period changed (also by a reset for the next class).
    void sigLoopSettingsChanged();
    void sigRotateErrorHappend(int type);
    void sigReachMaxBigHead();

public slots:
    void onTimeout();
    void onUserAdd(QSharedPointer<PUser> pUser);
    void onUserLeave(uint uid, bool visible);
    void onUserDataChanged(uint32_t uid, PUser::ChangeTypes types, const QVariant& value);

private:
    PStageManager();

    bool isSelfTeacher() const;
    int scaled(int ms) const;
    int periodMs() const { return scaled(m_loopTimeType * 1000); }
    void restartPeriod();
    QList<UserPair> ringStudents() const;
    static QList<QSharedPointer<PUser>> membersOfPairs(const QList<UserPair>& pairs);

    int m_rotateIndex = 0;
    int m_adjuestCount = 0;
    uint32_t m_currentGroupId = 0;
    bool m_isRotatingStage = false;
    // Counts the rotation's switches on and off: a put-back made before a switch sees that it is stale.
    quint64 m_rotationSwitches = 0;
    bool m_firstGroupRotate = true;
    bool m_initialized = false;
    QTimer m_timer;
    QTimer m_rotateTimer;
    int m_loopType = 0;
    LoopObjectType m_loopObjectType = LoopObjectSingle;
    int m_loopTimeType = 15;
    QList<QSharedPointer<PUser>> m_allUserList;
    QList<QSharedPointer<PUser>> m_waitUserList;
    QList<QSharedPointer<PUser>> m_rotatedUserList;
    QList<QSharedPointer<PUser>> m_allAddUserList;
    QList<uint32_t> m_waitGroupIdList;
    // m_allUserList by uid, so a join is not a walk of the whole class.
    QHash<uint, QSharedPointer<PUser>> m_allUserIndex;

    double m_timeScale = 1.0;
    std::function<quint32()> m_seedSource;
};

template <typename T>
void PStageManager::shuffleList(QList<T>& list, quint32 seed) {
    const int n = list.size();
    if (n < 2) return;
    constexpr quint64 kModulus = 2147483647u;
    quint64 state = seed % kModulus;
    if (state == 0) state = 1;
    auto next = [&state]() {
        state = (state * 48271u) % kModulus;
        return state;  // 1 .. 2^31 - 2
    };
    constexpr quint64 kRange = kModulus - 1;  // the number of values next() gives
    for (int i = 0; i + 1 < n; ++i) {
        const quint64 buckets = static_cast<quint64>(n - i);
        // Draws past the last whole multiple of buckets are thrown away, so every j is equally likely.
        const quint64 limit = kRange - kRange % buckets;
        quint64 draw;
        do {
            draw = next() - 1;
        } while (draw >= limit);
        const int j = static_cast<int>(draw % buckets);
        if (j != 0) list.swapItemsAt(i, i + j);
    }
}
