#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Common/GlobalConfig.h"
#include "Http/Login/LoginResponse.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace Lyn {
class LoginHttpHelper;
class LottieView;
class RoundImgLabel;
}  // namespace Lyn

// The page that logs a user in from the remembered login record without any input: avatar, progress
// animation and state text, a retry button after a network error. A success is reported once, from a
// fresh pass of the event loop; a refusal goes to the flow controller with the error text.
class PAutoLoginWidget : public QWidget {
    Q_OBJECT

public:
    enum LoginState : qint32 {
        Logining = 0,
        NetError = 1,
        Done = 2,
    };

    static constexpr const char* kDefaultAvatar = ":/Image/Login/icon_login_avatar.png";
    static constexpr const char* kAnimation = ":/Image/Login/logining.json";

    explicit PAutoLoginWidget(QWidget* parent = nullptr);
    ~PAutoLoginWidget() override;

    void login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode);
    void setOnState(LoginState state);
    LoginState state() const { return m_state; }
    void setAvatar();
    static QString findAvatarWithMd5(const QString& dir, const QString& key);
    void onLoginDone(const Lyn::LoginResponse& response);

    Lyn::RoundImgLabel* avatar() const { return m_avatar; }
    QLabel* stateLabel() const { return m_stateLabel; }
    Lyn::LottieView* animation() const { return m_animation; }
    QPushButton* retryButton() const { return m_form.pushButtonRetryBtn; }
    Lyn::LoginHttpHelper* loginHelper() const { return m_loginHelper; }

signals:
    void sigAutoLoginSucc(const Lyn::LoginResponse& response);
    void sigAutoLoginFailed(const QString& details);

public slots:
    void slotLoginFinished(const Lyn::LoginResponse& resp);
    void slotLoginNetError();
    void slotCloseDelayTimeout();

private:
    struct Form {
        void setupUi(QWidget* form);
        QVBoxLayout* verticalLayout = nullptr;
        QHBoxLayout* horizontalLayoutAvator = nullptr;
        QHBoxLayout* horizontalLayoutLoginState = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QPushButton* pushButtonRetryBtn = nullptr;
    };

    Form m_form;
    QString m_account;
    QString m_password;
    Lyn::RoundImgLabel* m_avatar = nullptr;
    QLabel* m_stateLabel = nullptr;
    Lyn::LottieView* m_animation = nullptr;
    Lyn::LoginHttpHelper* m_loginHelper = nullptr;  // child of the page, made by the first login
    QPointer<QTimer> m_closeDelayTimer;
    LoginState m_state = Logining;
    Lyn::GlobalConfig::PasswordMode m_mode = Lyn::GlobalConfig::PasswordNone;
    Lyn::LoginResponse m_lastSuccess;
};
