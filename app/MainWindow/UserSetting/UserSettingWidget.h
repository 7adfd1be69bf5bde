#pragma once

#include <QFrame>
#include <QSharedPointer>

#include "Http/User/UpdateNickResponse.h"
#include "Http/User/UploadAvatarResponse.h"

class QLabel;
class QPushButton;
class PUClickeWidget;

namespace Lyn {

class AvatarSettingHttpHelper;
class DownloadHelper;
class RoundImgLabel;

// The popup beside the navigation bar's avatar: the user's avatar, nick name, account and organisation,
// and the three changes (nick name, avatar picture, organisation). Results reach the bar through four
// signals; a change is applied only when the service accepted it (code 0), a refusal is shown as a
// toast with the service's message.
class UserSettingWidget : public QFrame {
    Q_OBJECT

public:
    // The largest avatar picture sent (2 MiB).
    static constexpr qint64 kMaxAvatarBytes = 2 * 1024 * 1024;
    // Pixels a chosen picture may declare: it is decoded to be checked, and a small file can declare a
    // size whose decoding takes gigabytes. 4096 x 4096 decodes to 64 MiB.
    static constexpr qint64 kMaxAvatarPixels = 4096LL * 4096LL;
    static constexpr int kToastMs = 3000;

    explicit UserSettingWidget(QWidget* parent);
    ~UserSettingWidget() override;

    // The pieces tests look at.
    RoundImgLabel* avatarLabel() const { return m_avatar; }
    QLabel* nickLabel() const { return m_nickLabel; }
    QLabel* orgLabel() const { return m_orgLabel; }
    QPushButton* changeButton() const { return m_changeBtn; }
    QPushButton* editButton() const { return m_editBtn; }
    QPushButton* uploadButton() const { return m_uploadBtn; }
    QFrame* backgroundFrame() const { return m_background; }
    AvatarSettingHttpHelper* profileClient() const { return m_profile; }
    QString avatarPath() const { return m_avatarPath; }

signals:
    void nickNameUpdated();
    void updateNickNameFailed();
    void avatarUpdated(const QString& url, const QString& path);
    void updateAvatarFailed();

public slots:
    void initAvatar();
    void onDownloadSucceed(const QString& path);
    void setOrgInfo();
    void onChangeNickClicked();
    void commitNick(const QString& nick);
    void onNickNameUpdated(QSharedPointer<Lyn::UpdateNickResponse> response, const QString& nickName);
    void onChangeAvatarClicked();
    void uploadAvatar(const QString& filePath);
    void onAvatarUpdated(QSharedPointer<Lyn::UploadAvatarResponse> response, const QString& path);
    void slotChangeOrg();
    void slotFetchOrgListFinished();
    void slotUpdateOrg(int orgId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createConnections(QPushButton* editBtn, QPushButton* uploadBtn);
    void showAvatar(const QString& path);
    void toast(const QString& text);

    RoundImgLabel* m_avatar = nullptr;
    QLabel* m_nickLabel = nullptr;
    AvatarSettingHttpHelper* m_profile = nullptr;
    DownloadHelper* m_downloader = nullptr;
    PUClickeWidget* m_orgIcon = nullptr;
    QLabel* m_orgLabel = nullptr;
    QPushButton* m_changeBtn = nullptr;
    QFrame* m_background = nullptr;
    QPushButton* m_editBtn = nullptr;
    QPushButton* m_uploadBtn = nullptr;
    QString m_avatarPath;
};

}  // namespace Lyn
