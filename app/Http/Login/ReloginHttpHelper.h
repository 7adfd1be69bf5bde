#pragma once

#include "Http/Login/LoginHttpHelper.h"

namespace Lyn {

// The silent re-login with the remembered account, which the main window runs when the HTTP layer
// reports its fatal error. One request at a time: a call while one is running does nothing. Every
// end of a request clears the busy state: success emits reloginSucceed(), a refusal or a network
// failure reloginFailed(), on which the owner ends the session.
class ReloginHttpHelper : public LoginHttpHelper {
    Q_OBJECT

public:
    explicit ReloginHttpHelper(QObject* parent = nullptr);

    void relogin();
    bool isBusy() const { return m_busy; }

public slots:
    void setConfigOnReloginDone(const Lyn::LoginResponse& response);

signals:
    void reloginSucceed();
    void reloginFailed();

private:
    bool m_busy = false;
};

}  // namespace Lyn
