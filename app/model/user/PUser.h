#pragma once

#include <QDebug>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <parlo/UserInfo.h>
#include <parlo/ZoneFrameDefines.h>

// The classroom's record of one room member: the member record the room reports plus what the class
// learns elsewhere (away state, device authorisation, praise count). Every change is announced through
// sigDataChanged with the kinds of change that happened. GUI thread only.
class PUser : public QObject {
    Q_OBJECT

public:
    enum ChangeType {
        ChangeMic = 1,
        ChangeStage = 2,
        ChangeChat = 4,
        ChangeKick = 8,
        ChangeAuth = 16,
        ChangeHead = 32,
        ChangePen = 64,
        ChangeGroupStage = 128,
        ChangeVisible = 256,
        ChangeAFK = 512,
        ChangeDevAuth = 1024,
        ChangePraiseCount = 2048,
        ChangePraised = 4096,
        ChangeHandup = 8192,
    };
    Q_DECLARE_FLAGS(ChangeTypes, ChangeType)

    explicit PUser(QObject* parent = nullptr);
    PUser(const Parlo::UserInfo& info, QObject* parent);
    ~PUser() override;

    Parlo::UserInfo getInfo() const { return m_userInfo; }
    // The key of every lookup, without copying the record's names.
    quint32 uid() const { return m_userInfo.uid; }
    quint32 getAFKState() const { return m_afkState; }
    bool isOnAFKState() const { return m_afkState == 1; }
    bool isOnDevAuthStateMic() const { return (m_devAuthStateBits & 1u) != 0; }
    bool isOnDevAuthStateCamera() const { return (m_devAuthStateBits & 2u) != 0; }
    int getPraiseCount() const { return m_praiseCount; }

    bool IsObserver() const { return m_userInfo.identity == 3; }
    bool IsStudent() const { return m_userInfo.identity == 6; }
    bool IsTeacher() const { return m_userInfo.identity == 9; }
    bool IsAdmin() const { return m_userInfo.identity == 12; }

    bool IsMicOpen() const { return hasBit(Parlo::UserStateMic); }
    bool IsOnStage() const { return hasBit(Parlo::UserStateStage); }
    bool IsChatAllowed() const { return hasBit(Parlo::UserStateChat); }
    bool IsKickedOut() const { return hasBit(Parlo::UserStateKick); }
    bool IsAuthorized() const { return hasBit(Parlo::UserStateAuth); }
    bool IsBigHead() const { return hasBit(Parlo::UserStateHead); }
    bool IsPenAuthorized() const { return hasBit(Parlo::UserStatePen); }
    bool IsGroupStage() const { return hasBit(Parlo::UserStateGroupStage); }

    bool isVisible() const;
    bool isRotated() const { return isVisible(); }
    bool isRotateLocked() const;
    QList<Parlo::UserStateFlag> getCurrentLockFlags() const;
    ChangeTypes getAllChangeType() const { return ChangeTypes(2047); }

    static QList<Parlo::UserStateFlag> getUserLockFlags();
    static bool isLockType(Parlo::UserStateFlag flag);
    static bool isGroupLockType(Parlo::UserStateFlag flag);
    static bool isVisibleType(Parlo::UserStateFlag flag, bool group);
    static void addClearFlagsWithUnstage(QList<Parlo::UserStateFlag>& flags);
    static ChangeType convertChangType(Parlo::UserStateFlag flag);
    static ChangeTypes convertChangTypes(const QList<Parlo::UserStateFlag>& flags);

    // Sets (or clears) the flags locally; with sync the bits that changed also go to the room. A change
    // the room refuses at once is taken back and reported again, and the answer is false.
    bool setStates(const QList<Parlo::UserStateFlag>& flags, bool set, bool sync);
    void setState(Parlo::UserStateFlag flag, bool set, bool sync);
    void SetMicState(bool on) { setState(Parlo::UserStateMic, on, false); }
    void SetStageState(bool on) { setState(Parlo::UserStateStage, on, false); }
    void SetChatState(bool on) { setState(Parlo::UserStateChat, on, false); }
    void SetKickState(bool on) { setState(Parlo::UserStateKick, on, false); }
    void SetAuthState(bool on) { setState(Parlo::UserStateAuth, on, false); }
    void SetHeadState(bool on) { setState(Parlo::UserStateHead, on, false); }
    void SetPenState(bool on) { setState(Parlo::UserStatePen, on, false); }
    void SetGroupStageState(bool on) { setState(Parlo::UserStateGroupStage, on, false); }

    // Puts the member on (or takes it off) the rotation's seat; false when the change was refused (the member
    // keeps what the room has).
    bool setRotated(bool enable, bool sync);
    bool updateVisible();
    void UpdateData(const Parlo::UserInfo& info, bool force);
    void setAFKState(quint32 state);
    void setDevAuthState(quint32 state);
    void setPraiseCount(int count, bool praised);
    // The member is gone: every state bit cleared (a departure is not a kick-out), invisible.
    void doLeave();
    void doHandup();

    QString toStateBitLogString() const;
    QString toLogString() const;

signals:
    void sigDataChanged(quint32 uid, PUser::ChangeTypes types, const QVariant& value);

public slots:
    void onRotatingChanged(bool open);

private:
    bool hasBit(Parlo::UserStateFlag flag) const { return (m_userInfo.state_bits & flag) != 0; }
    void connectRotation();

    quint32 m_afkState = 0;
    quint32 m_devAuthStateBits = 0;
    qint32 m_praiseCount = 0;
    Parlo::UserInfo m_userInfo;
    bool m_visible = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PUser::ChangeTypes)
Q_DECLARE_METATYPE(PUser::ChangeTypes)

QDebug operator<<(QDebug stream, const PUser& user);
