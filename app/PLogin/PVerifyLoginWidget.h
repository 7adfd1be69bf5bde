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
class VerifyHttpHelper;
}

// The SMS-code login page: asks the service for a code, runs the code row's countdown and shows its
// errors; the login itself is made by the login flow controller, which reads number and code here.
class PVerifyLoginWidget : public QWidget {
    Q_OBJECT

public:
    // How long the "code sent" toast stays.
    static constexpr int kToastMs = 3000;

    explicit PVerifyLoginWidget(QWidget* parent = nullptr);
    ~PVerifyLoginWidget() override;

    // The number without blanks and tabs.
    QString getAccount() const;
    void setAccount(const QString& account);
    // The SMS code as typed.
    QString getPassword() const;
    void setOnLogin();
    void releaseOnLogin();
    void setErrText(const QString& text);
    void clearErrText();

    PLoginTabWidget* tabWidget() const { return m_form.widgetTab; }
    PLoginEditWidget* phoneRow() const { return m_form.widgetPhone; }
    PLoginVerifyEditWidget* codeRow() const { return m_form.widgetVerify; }
    QPushButton* loginButton() const { return m_form.btnVerifyLogin; }
    QLabel* errorIcon() const { return m_form.labelErrIcon; }
    QLabel* errorLabel() const { return m_form.labelErrorDetail; }
    QLabel* signInTip() const { return m_form.labelSignInTip; }
    // Null until the first fetch-code request with a valid number.
    Lyn::VerifyHttpHelper* verifyHelper() const { return m_verifyHelper; }

signals:
    void sigChange2AccLogin();
    void sigLoginStart();

public slots:
    void slotFetchMsgCode();
    void slotAccountTextChanged(const QString& txt);
    void slotVerifyTextChanged(const QString& txt);
    void slotWidgetVerifyFocusIn();
    void slotWidgetVerifyFocusOut();
    void slotStartLogin();

private:
    struct Form {
        void setupUi(QWidget* form);
        QVBoxLayout* verticalLayout = nullptr;
        PLoginTabWidget* widgetTab = nullptr;
        QLabel* labelSignInTip = nullptr;
        PLoginEditWidget* widgetPhone = nullptr;
        PLoginVerifyEditWidget* widgetVerify = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QLabel* labelErrIcon = nullptr;
        QLabel* labelErrorDetail = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QPushButton* btnVerifyLogin = nullptr;
    };

    void setCodeRowUnderline(const QString& color);

    Lyn::VerifyHttpHelper* m_verifyHelper = nullptr;  // child of the page
    Form m_form;
};
