#pragma once

#include <QString>

#include "Common/GlobalConfig.h"
#include "Common/ui/ShadowDlg.h"

#include "PLogin/PLoginWidget.h"

// The login window: a fixed-size frameless dialog with a drop shadow whose whole content is the login
// flow. Built without parent at start-up and after a logout; it deletes itself on close and, after a
// completed login, opens the main window.
class PLoginDialog : public Lyn::ShadowDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 385;
    static constexpr int kHeight = 677;
    // How far above its parent's vertical centre the window sits.
    static constexpr int kAboveCentre = 40;

    explicit PLoginDialog(QWidget* parent = nullptr);
    ~PLoginDialog() override;

    // From the remembered login record: automatically, or the SMS-code page.
    void login();
    void login(const QString& account, const QString& password, Lyn::GlobalConfig::PasswordMode mode);
    void setOnLogout(const QString& reason);
    static void getRemebered(QObject* receiver, PLoginWidget::RememberedCallback done);
    static void remeberAccount(const QString& account);
    void InitAppMsg();
    void showMainWindow();
    void CenterToParent() override;

    PLoginWidget* loginWidget() const { return m_loginWidget; }

private slots:
    void slotAppMessage(const QString& message);
    void slotLoginSucc();

private:
    PLoginWidget* m_loginWidget = nullptr;  // child of the window
};
