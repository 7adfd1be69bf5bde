#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include "model/user/PUser.h"
#include "public/PSingleton.h"

namespace Lyn {
class CourseHttpHelper;
class ZoneFrameWrapper;
struct GetPraiseResponse;
struct GivePraiseResponse;
}  // namespace Lyn

// The members of the room the user is in, in the order the session reported them, with the local member
// kept apart, the relative student count and the course's praise quota and counts. GUI thread only.
class PUserManager : public QObject, public PSingleton<PUserManager> {
    Q_OBJECT
    friend class PSingleton<PUserManager>;

public:
    static const int m_maxBigHeadCount = 7;

    // Connects the bridge's member signals, once for the whole run.
    void init();
    void uninitialize() override;
    void resetData();

    QSharedPointer<PUser> getUser(uint uid) const;
    QSharedPointer<PUser> getLocalUser() const { return m_localUser; }
    QSharedPointer<PUser> getTeacherUser() const;
    QList<QSharedPointer<PUser>> getAllUsers() const { return m_userList; }
    int getUserIndex(uint uid) const { return getListUserIndex(uid, m_userList); }
    QList<uint> getBigHeadUserIdList() const;
    bool canBigHead() const;
    int getPraiseTotalCount() const { return m_praiseTotalCount; }
    bool canPraise() const;
    int getStudentCount() const { return m_relativeStudentCount; }

    bool IsSelfTeacher() const { return m_localUser->IsTeacher(); }
    bool IsSelfAdmin() const { return m_localUser->IsAdmin(); }
    bool IsSelfStudent() const { return m_localUser->IsStudent(); }
    bool IsSelfObserver() const { return m_localUser->IsObserver(); }
    bool IsSelfAuthorized() const { return m_localUser->IsAuthorized(); }
    bool IsSelfPenAuthorized() const { return m_localUser->IsPenAuthorized(); }
    bool IsInMyGroup(int uid) const;
    bool IsConcernedUser(int uid) const;
    bool IsConcernedUser(const QSharedPointer<PUser>& user) const;

    static QString getLogString(const QString& name, const QList<QSharedPointer<PUser>>& list);
    static QSharedPointer<PUser> takeListUser(uint uid, QList<QSharedPointer<PUser>>& list);
    static int getListUserIndex(uint uid, const QList<QSharedPointer<PUser>>& list);

    // True when the request went out (the room's report changes the member).
    bool setUserMicState(uint32_t uid, bool set);
    void setUserChatState(uint uid, bool set);
    void kickUser(uint uid);
    void setUserAuthState(uint uid, bool set);
    void setUserPenState(uint uid, bool set);
    void setUserStateSync(uint uid, Parlo::UserStateFlag flag, bool set);
    void setState(uint32_t uid, bool set, Parlo::UserStateFlag flag);
    void setUserStateLocal(uint uid, Parlo::UserStateFlag flag, bool set);
    void requestPraise();
    bool praiseUser(quint32 uid);
    QSharedPointer<PUser> takeUser(uint uid);
    void updateStudentCount();

signals:
    void sigUserAdd(QSharedPointer<PUser> user);
    void sigUserDel(uint uid, bool visiable);
    void sigDataChanged(uint32_t uid, PUser::ChangeTypes type, const QVariant& value);
    void sigLocalUserAdded(QSharedPointer<PUser> user);
    void sigStudentCountChanged(int count);

public slots:
    void on_local_user_add(const Parlo::UserInfo& user_info);
    void on_remote_user_add(const Parlo::UserInfo& user_info);
    void on_del_user(const Parlo::UserInfo& user_info);
    void on_open_remote_mic_notify(uint uid);
    void on_close_remote_mic_notify(uint uid);
    void on_user_mic_state_change(uint uid, bool set);
    void on_user_stage_state_change(uint uid, bool set);
    void on_user_chat_state_change(uint uid, bool set);
    void on_user_kick_state_change(uint uid, bool set);
    void on_user_auth_state_change(uint uid, bool set);
    void on_user_head_state_change(uint uid, bool set);
    void on_user_pen_state_change(uint uid, bool set);
    void on_user_group_state_changed(uint uid, bool set);
    void on_user_afk_state_changed(uint uid, uint state);
    void on_user_dev_auth_state_changed(uint uid, uint state);
    void on_user_handup(uint uid);
    void on_user_praised(uint uid);

private:
    PUserManager();

    void onGetPraiseReply(Lyn::CourseHttpHelper* helper, const QSharedPointer<Lyn::GetPraiseResponse>& response);
    void onGivePraiseDone(Lyn::CourseHttpHelper* helper, quint32 uid, bool recorded);
    void logStateSlot(uint uid, bool set);
    void debugLogList(const Parlo::UserInfo& info);
    // The uid index and the student tally follow every change of m_userList, so a join costs the same
    // however many members are in.
    void indexAdd(const QSharedPointer<PUser>& user);
    void indexRemove(const QSharedPointer<PUser>& user);

    bool m_inited = false;
    // The bridge whose member signals are connected (null once it is gone).
    QPointer<Lyn::ZoneFrameWrapper> m_bridge;
    bool m_isPrasing = false;
    int m_praiseTotalCount = 0;
    int m_relativeStudentCount = 0;
    QList<QSharedPointer<PUser>> m_userList;
    QSharedPointer<PUser> m_localUser;
    QMap<uint, int> m_praiseCountMap;
    QHash<uint, QSharedPointer<PUser>> m_userIndex;
    int m_studentMembers = 0;  // students of m_userList with a uid
};
