#include "DriverSignIn.h"

#include "Common/core/PPathManager.h"
#include "DriverScript.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "PLogin/PLoginManager.h"

namespace ClassroomDriver {

void signIn(const QStringList& args, QObject* context) {
    // As the program's sign-in does: each member's downloads go to its own folder, not one all the
    // drivers of a test share under their common HOME.
    PPathManager::getInstance()->setUserId(args.value(0));
    auto* helper = new Lyn::LoginHttpHelper(context);
    QObject::connect(helper, &Lyn::LoginHttpHelper::signal_loginResponse, helper,
                     [helper](const Lyn::LoginResponse& response) {
                         out(QStringLiteral("OK signin %1 %2").arg(response.code).arg(PLoginManager::getInstance()->getInfo().uid));
                         helper->deleteLater();
                     });
    QObject::connect(helper, &Lyn::LoginHttpHelper::signal_loginNetworkError, helper, [helper](int code, const QString&) {
        out(QStringLiteral("OK signin neterror %1").arg(code));
        helper->deleteLater();
    });
    helper->Login(Lyn::LoginData::populate(args.value(0), args.value(1), false));
}

}  // namespace ClassroomDriver
