#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include "MainWindow/Nav/NavMenuWidget.h"
#include "MainWindow/Schedule/RoundCornerMark.h"

class QLabel;

namespace Lyn {

class DownloadHelper;
class NavNamedButton;
class RoundImgLabel;
class UserSettingWidget;

// The main window's left column: the user's avatar and nick name, the four page buttons, the course
// badge and the device dot, and the menu button with its popup. It reports choices as signals and
// switches no page itself.
class NavWidget : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 160;
    static constexpr int kToastMs = 3000;

    explicit NavWidget(QWidget* parent);
    ~NavWidget() override;

    // The cached avatar's file name for a photo URL: the URL's file name when it is a safe base name
    // ([A-Za-z0-9_.-], not "." or ".."), else the URL's MD5 with the name's suffix. Empty for no URL.
    static QString avatarFileName(const QString& url);
    // The settings key of a cached avatar path: the text between "avatar_" and the last ".", else the
    // file's base name.
    static QString avatarKeyOf(const QString& path);

    NavNamedButton* button(int type) const;
    NavNamedButton* currentButton() const { return m_currentBtn; }
    RoundImgLabel* avatarLabel() const { return m_avatar; }
    QLabel* nameLabel() const { return m_nameLabel; }
    NavMenuWidget* menu() const { return m_menu; }
    UserSettingWidget* userSetting() const { return m_userSetting; }
    RoundCornerMark* courseMark() const { return m_courseMark; }
    RoundCornerMark* deviceMark() const { return m_deviceMark; }
    QString avatarLocalPath() const { return m_avatarLocalPath; }
    DownloadHelper* avatarDownloader() const { return m_downloader; }

signals:
    void btnClicked(int nav_type);
    void menuAboutBtnClicked();
    void menuLogoutBtnClicked();
    void courseMarkClicked();

public slots:
    void SetNickName(const QString& name);
    void navBtnClicked(Lyn::NavNamedButton* button);
    void menuBtnClicked(const Lyn::NavNamedButton* button);
    void onCourseMarkClicked();
    void onCourseCornerNeedChanged(int inc);
    void onCourseCornerNeedReset(int count);
    void onDeviceDetectedFlagChanged();
    void SetUserAvatar();
    void DownloadAvatar(const QString& url);
    void setAvatarPath(const QString& path);
    void setLoinAvatarInfo(const QString& path);
    void OnDownloadAvatarSucceed(const QString& avatar_local_path);
    void OnDownloadAvatarFailed();
    void ShowAvatarSettingDlg();
    void createUserSetting();
    void onMenuClearCacheBtnClicked();
    void onClearCacheFinished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createMenu();
    RoundCornerMark* ensureCourseMark();
    RoundCornerMark* ensureDeviceMark();
    void toast(const QString& text);
    static void placeMark(QLabel* mark, const QWidget* button);

    RoundImgLabel* m_avatar = nullptr;
    QLabel* m_nameLabel = nullptr;
    NavNamedButton* m_buttons[4] = {};
    NavNamedButton* m_menuBtn = nullptr;
    NavNamedButton* m_currentBtn = nullptr;
    QString m_avatarUrl;
    QString m_avatarLocalPath;
    DownloadHelper* m_downloader = nullptr;
    RoundCornerMark* m_courseMark = nullptr;
    RoundCornerMark* m_deviceMark = nullptr;
    QPointer<NavMenuWidget> m_menu;
    UserSettingWidget* m_userSetting = nullptr;
};

}  // namespace Lyn
