#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "Common/GlobalConfig.h"
#include "Http/Login/LoginResponse.h"
#include "Http/Login/VerifyCodeLoginResponse.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class PAccountLoginWidget;
class PAutoLoginWidget;
class PResetPasswordWidget;
class PVerifyLoginWidget;

namespace Lyn {
class LoginHttpHelper;
}

// The content of the login window: the four login pages in a stack, which of them shows, the password
// and SMS-code logins, the remembered login record, and the completion of every successful login
// (pinyin table, session facade, settings and log), after which it emits sigLoginSucc.
class PLoginWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kToastMs = 3000;
    // Longest phone number the service hands back that may name the remembered account.
    static constexpr int kMaxRememberedAccountDigits = 20;
    static constexpr const char* kPinyinTable = ":/Locales/pinyin.txt";

    explicit PLoginWidget(QWidget* parent = nullptr);
    ~PLoginWidget() override;

    void login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode);
    void setOnLogout(const QString& account, const QString& reason);
    void setOnLogin();
    void releaseOnLogin();
    QString getAccount() const;
    QString getPassword() const;
    QString getErrMsg(int code, QString msg) const;

    void rememberPwd(const QString& account, const QString& password);
    void remeberAccount(const QString& account);
    // The remembered account, password (decoded) and mode, read from the settings store and the
    // credential store; done runs later on the GUI thread, and not at all once receiver is gone.
    using RememberedCallback = std::function<void(const QString& account, const QString& password, int mode)>;
    static void getRemebered(QObject* receiver, RememberedCallback done);

    void loginDone(const Lyn::LoginResponse& response);
    void setGlobalState(const Lyn::LoginResponse& response);

    // The account a reply's phone number may be remembered as: the reply's when it is 1 to
    // kMaxRememberedAccountDigits digits, else the typed one.
    static QString rememberedAccount(const QString& replyPhone, const QString& typed);

    QString rememberedAccountText() const { return m_account; }
    QStackedWidget* stackedWidget() const;
    QPushButton* backButton() const;
    QLabel* logoLabel() const;
    QLabel* versionLabel() const;
    PAutoLoginWidget* autoLoginPage() const { return m_autoLogin; }
    PVerifyLoginWidget* verifyLoginPage() const { return m_verifyLogin; }
    PAccountLoginWidget* accountLoginPage() const { return m_accountLogin; }
    PResetPasswordWidget* resetPasswordPage() const { return m_resetPassword; }
    Lyn::LoginHttpHelper* loginHelper() const { return m_loginHelper; }

signals:
    void sigLoginSucc();

public slots:
    void slotAccLogin();
    void slotVerifyLogin();
    void slotLoginResponse(const Lyn::LoginResponse& response);
    void slotVerifyLoginResponse(const Lyn::VerifyCodeLoginResponse& resp);
    void slotLoginNetError(int code, const QString& msg);
    void slotVerifyLoginNetError();
    void slotLoginDone(const Lyn::LoginResponse& response);
    void slotAutoLoginFailed(const QString& details);
    void slotVerify2AccLogin();
    void slotAcc2VerifyLogin();
    void slotResetPwd(const QString& acc);
    void slotBack2AccLogin();
    void slotReset2AccLogin(QString account, bool succ);

private:
    struct Form {
        void setupUi(QWidget* form);
        QGridLayout* gridLayout = nullptr;
        QSpacerItem* verticalSpacerTop = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QPushButton* btnBack2Login = nullptr;
        QSpacerItem* horizontalSpacerLogo = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QLabel* labelLogo = nullptr;
        QStackedWidget* stackedWidget = nullptr;
        QWidget* autoLogin = nullptr;
        QWidget* page_2 = nullptr;
        QLabel* labelVersion = nullptr;
    };

    void showPage(QWidget* page);
    void toast(const QString& text);

    std::unique_ptr<Form> m_form;
    QString m_account;
    Lyn::LoginHttpHelper* m_loginHelper = nullptr;  // child of this widget
    PAutoLoginWidget* m_autoLogin = nullptr;
    PVerifyLoginWidget* m_verifyLogin = nullptr;
    PAccountLoginWidget* m_accountLogin = nullptr;
    PResetPasswordWidget* m_resetPassword = nullptr;
};
