#pragma once

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QString>

#include "Common/ui/ShadowDlg.h"
#include "Http/Course/CourseInfo.h"


namespace Lyn {

class AboutDlg;
class ClassroomLauncher;
class ContentWidget;
class NavWidget;
class NetStatusListener;
class ReloginHttpHelper;
class TokenKeeper;

// The window of a signed-in user between classes: navigation bar on the left, pages on the right. It
// starts and stops the services of a login (keep-alive, push channel, clock calibration, courseware
// cache, cloud-file model), enters classes and replays, ends the login on every logout path by putting a
// new login window in its place, and refuses to close while a class is entered. One at a time.
class MainWindow : public ShadowDlg {
    Q_OBJECT

public:
    static constexpr int kToastMs = 3000;
    static constexpr int kShadowMargin = 30;
    static constexpr int kMaskInset = 5;
    static constexpr int kLoadingSize = 90;
    // The cloud-file transcoding status that reports a failure.
    static constexpr int kTransFailedStatus = 3;

    explicit MainWindow(QWidget* parent);
    ~MainWindow() override;

    static MainWindow* GetMainWindow();

    void EnterRoom(const Lyn::CourseInfo& course);
    void EnterRoomReplay(const Lyn::CourseInfo& course);

    void showLoadingView();
    void hideLoadingView();
    void onClearCacheFinished();

    NavWidget* navWidget() const { return m_nav; }
    ContentWidget* contentWidget() const { return m_content; }
    TokenKeeper* tokenKeeper() const { return m_tokenKeeper; }
    AboutDlg* aboutDlg() const { return m_aboutDlg; }
    ClassroomLauncher* launcher() const { return m_launcher; }
    ReloginHttpHelper* reloginHelper() const { return m_relogin; }
    NetStatusListener* netStatusListener() const { return m_netStatus; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    bool logoutRequested() const { return m_logout; }
    QString logoutReason() const { return m_logoutReason; }

signals:
    void reloginSucceed();

public slots:
    void navTo(int type);
    void doLogout(QString detail);
    void slotForceLogout();
    // A cloud-file status push (the record's file path, transcoding status, result code and message).
    void slotFileTransFailed(const QString& filePath, int transStatus, int transResultCode,
                             const QString& transResultMsg);
    void relogin();
    void showNickNameSetting(const Lyn::CourseInfo& course_info);
    void showAboutDlg();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initUI();
    void createConnections();
    void createTokenKeeper();
    void createWebSocketConnect();
    void logout(const QString& reason);
    void toast(const QString& text);
    QRect maskRect() const;

    NavWidget* m_nav = nullptr;
    ContentWidget* m_content = nullptr;
    TokenKeeper* m_tokenKeeper = nullptr;
    bool m_logout = false;
    QString m_logoutReason;
    // The logout's close was accepted and its login window is up; this window only waits for deletion.
    bool m_loginWindowOpened = false;
    AboutDlg* m_aboutDlg = nullptr;
    NetStatusListener* m_netStatus = nullptr;
    ReloginHttpHelper* m_relogin = nullptr;
    ClassroomLauncher* m_launcher = nullptr;
    QPointer<QLabel> m_loadingLabel;
    QPointer<QMovie> m_loadingMovie;
    bool m_scheduleRefreshed = false;
};

}  // namespace Lyn
