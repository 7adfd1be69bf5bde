#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <cstdint>

#include "Http/User/UpdateNickResponse.h"
#include "Http/User/UploadAvatarResponse.h"
#include "Http/User/UserGroupInfoResponse.h"
#include "Http/User/UserInfoResponse.h"

namespace Lyn {

class HttpReply;
class HttpRequest;

// The client of the user and organisation endpoints: avatar upload, nick-name change, profiles and
// course groups of a list of users, the user's organisations and the organisation switch. Keeps no
// state between requests, so one instance may have several in flight; each reply is matched to its
// request by the handler connected to that reply. GUI thread only.
class AvatarSettingHttpHelper : public QObject {
    Q_OBJECT

public:
    // The longest file-name suffix the avatar key takes; it must also be letters and digits only.
    static constexpr int kMaxKeySuffixLength = 8;

    explicit AvatarSettingHttpHelper(QObject* parent = nullptr);
    ~AvatarSettingHttpHelper() override;

    void UploadAvatar(const QString& filePath, const QByteArray& data);
    void UpdateNickName(const QString& nickName);
    void fetchUserInfo(const QVector<uint32_t>& uids);
    void fetchUserGroupInfo(const QVector<uint32_t>& uids, const QString& courseId);
    void fetchOrgList();
    void updateOrg(int orgId);

    // The URL and the standard header set; the standard header set.
    void makeRequest(const QString& url, Lyn::HttpRequest* request);
    void MakeHeader(Lyn::HttpRequest* request);

    // True exactly when "code" is 0; any other code (-1 when missing or not a whole number) goes to
    // the error handler, which shows it or ends the session for a fatal code.
    static bool handleHttpCode(const QJsonObject& obj);

    // The upload's "X-Key-Filekey": "avatar_", the lower-case hex MD5 of data, "." and the suffix of
    // the file name, which is left out unless it is 1 to kMaxKeySuffixLength letters or digits (so a
    // file name cannot bring odd characters into a header).
    static QString avatarFileKey(const QString& filePath, const QByteArray& data);

    // Reply readers (the handlers use them; tests too).
    static QSharedPointer<UploadAvatarResponse> parseUploadAvatarResponse(const QByteArray& body);
    static QSharedPointer<UpdateNickResponse> parseUpdateNickResponse(const QByteArray& body);
    static QSharedPointer<UserInfoResponse> parseUserInfoResponse(const QJsonObject& obj);
    static QSharedPointer<UserGroupInfoResponse> parseUserGroupInfoResponse(const QJsonObject& obj);

signals:
    void signal_uploadAvatarResponse(QSharedPointer<Lyn::UploadAvatarResponse> resp, QString filePath);
    void signal_uploadAvatarNetError(int code, QString msg);
    void signal_updateNicknameResponse(QSharedPointer<Lyn::UpdateNickResponse> resp, QString nickName);
    void signal_updateNicknameNetError(int code, QString msg);
    void signal_fetchUserInfoResponse(QSharedPointer<Lyn::UserInfoResponse> resp);
    void signal_fetchUserInfoNetError(int code, QString msg);
    void signal_fetchUserGroupInfoResponse(QSharedPointer<Lyn::UserGroupInfoResponse> resp);
    void sigFetchOrgError(int code, QString msg);
    void sigUpdateOrgError(int code, QString msg);

public slots:
    void slotFetchUserInfoResponse();
    void slotFetchUserGroupInfoResponse();
    void slotFetchOrgListResp();

private:
    HttpReply* post(const QString& url, const QByteArray& body, const QString& extraHeader = QString());
    void onUploadAvatarFinished(HttpReply* reply, const QString& filePath);
    void onUpdateNickNameFinished(HttpReply* reply, const QString& nickName);
    void onUpdateOrgFinished(HttpReply* reply, int orgId);
};

}  // namespace Lyn
