#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class PLoginEditWidget;
class PLoginTabWidget;
class PLoginVerifyEditWidget;

namespace Lyn {
class LoginHttpHelper;
class VerifyHttpHelper;
struct CommonResponse;
}  // namespace Lyn

// The password-reset page: number, SMS code and the new password twice. Every message of the page
// (rule, errors, server answers) goes to one tip line under the password rows.
class PResetPasswordWidget : public QWidget {
    Q_OBJECT

public:
    // The password rule: length bounds (both included), at least one letter and one digit.
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxPasswordLength = 32;
    static constexpr int kToastMs = 3000;

    explicit PResetPasswordWidget(QWidget* parent = nullptr);
    ~PResetPasswordWidget() override;

    void setAccount(const QString& account);
    // Digits without blanks and tabs.
    QString getAccount() const;
    void setTipText(const QString& text, bool isError);

    // The one rule for a new password: 8 to 32 characters with a letter A-Z or a-z and a digit, no
    // blank or other white space, nothing outside Latin-1 (passwords travel as the MD5 of their
    // Latin-1 bytes, and a login sends blanks as they are typed).
    static bool isValidNewPassword(const QString& password);

    PLoginTabWidget* tabWidget() const { return m_form.widgetTab; }
    PLoginEditWidget* phoneRow() const { return m_form.widgetPhone; }
    PLoginVerifyEditWidget* codeRow() const { return m_form.widgetVerify; }
    PLoginEditWidget* newPasswordRow() const { return m_form.widgetPwdNew; }
    PLoginEditWidget* confirmPasswordRow() const { return m_form.widgetPwdNew2; }
    QPushButton* visibleButton() const { return m_form.pushButtonVisible; }
    QPushButton* resetButton() const { return m_form.btnResetPwd; }
    QLabel* tipLabel() const { return m_form.labelPwdTip; }
    QLabel* errorIcon() const { return m_form.labelErrIcon; }
    bool isResetRunning() const { return m_resetRunning; }

signals:
    void sigBack2Login(QString account, bool succ);

public slots:
    void slotResetPwdBtnClicked();
    void slotResetPwdNetError(int code, const QString& msg);
    void slotResetPwdResponse(const Lyn::CommonResponse& commonRsp);
    void slotFetchMsgCode();
    void slotAccountTextChanged(const QString& txt);
    void slotTextChanged(const QString& txt);

private:
    struct Form {
        void setupUi(QWidget* form);
        QVBoxLayout* verticalLayout = nullptr;
        PLoginTabWidget* widgetTab = nullptr;
        PLoginEditWidget* widgetPhone = nullptr;
        PLoginVerifyEditWidget* widgetVerify = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QLabel* labelNewPwd = nullptr;
        QPushButton* pushButtonVisible = nullptr;
        PLoginEditWidget* widgetPwdNew = nullptr;
        PLoginEditWidget* widgetPwdNew2 = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QLabel* labelErrIcon = nullptr;
        QLabel* labelPwdTip = nullptr;
        QPushButton* btnResetPwd = nullptr;
    };

    QString ruleText(const char* key) const;
    void finishReset();

    Form m_form;
    Lyn::LoginHttpHelper* m_loginHelper = nullptr;    // child of the page
    Lyn::VerifyHttpHelper* m_verifyHelper = nullptr;  // child of the page
    // A reset request is out: the button stays disabled until its answer.
    bool m_resetRunning = false;
};
