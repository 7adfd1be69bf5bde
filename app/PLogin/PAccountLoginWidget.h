#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class PLoginEditWidget;
class PLoginTabWidget;

// The password-login page. It only collects the input: the request is made by the login flow
// controller, which reads account and password from here and shows its errors here.
class PAccountLoginWidget : public QWidget {
    Q_OBJECT

public:
    explicit PAccountLoginWidget(QWidget* parent = nullptr);
    ~PAccountLoginWidget() override;

    // The number without blanks and tabs.
    QString getAccount() const;
    // Shown in 3-4-4 groups.
    void setAccount(const QString& account);
    // As typed, blanks included.
    QString getPassword() const;
    void setOnLogin();
    void releaseOnLogin();
    void setErrText(const QString& text);

    PLoginTabWidget* tabWidget() const { return m_form.widgetTab; }
    PLoginEditWidget* accountRow() const { return m_form.widgetAcc; }
    PLoginEditWidget* passwordRow() const { return m_form.widgetPwd; }
    QPushButton* loginButton() const { return m_form.btnAccLogin; }
    QPushButton* resetPasswordButton() const { return m_form.btnResetPwd; }
    QLabel* errorIcon() const { return m_form.labelErrIcon; }
    QLabel* errorLabel() const { return m_form.labelErrorDetail; }

signals:
    void sigChange2VerifyLogin();
    void sigLoginStart();
    void sigResetPwd(const QString& acc);

public slots:
    void slotTextChanged(const QString& txt);
    void slotStartLogin();
    void slotResetPassword();

private:
    struct Form {
        void setupUi(QWidget* form);
        QVBoxLayout* verticalLayout = nullptr;
        PLoginTabWidget* widgetTab = nullptr;
        PLoginEditWidget* widgetAcc = nullptr;
        PLoginEditWidget* widgetPwd = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QLabel* labelErrIcon = nullptr;
        QLabel* labelErrorDetail = nullptr;
        QPushButton* btnAccLogin = nullptr;
        QPushButton* btnResetPwd = nullptr;
    };
    Form m_form;
};
