#include "StartupUpdate.h"

#include <QEventLoop>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "update/PUpdateDialog.h"
#include "update/PUpdateManger.h"

bool RunStartupUpdate(const std::function<void()>& stage) {
    RUV_LOG_FUNC();
    PUpdateManger* manager = PUpdateManger::getInstance();
    {
        QEventLoop loop;
        // Queued, so a report can never arrive before the loop runs.
        QObject::connect(manager, &PUpdateManger::sigRequestUpdateInfoFinished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        if (stage) stage();
        manager->requestUpdateInfo();
        loop.exec();
        if (stage) stage();
    }
    const PUpdateManger::UpdateInfo info = manager->getUpdateInfo();
    if (!info.needUpdate()) return false;

    PUpdateDialog dialog(info);
    // Closing it must never end the application's own loop once that runs.
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    {
        QEventLoop loop;
        QObject::connect(&dialog, &PUpdateDialog::sigUpdateFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        dialog.show();
        loop.exec();
    }
    const bool shutDown = info.isForcedType() || dialog.successful();
    RUV_LOG_INFO(QStringLiteral("isForcedType=%1").arg(RuvDebugString(info.isForcedType())) + QStringLiteral(",") +
                 QStringLiteral("successful=%1").arg(RuvDebugString(dialog.successful())) + QStringLiteral(",") +
                 QStringLiteral("shutDown=%1").arg(RuvDebugString(shutDown)));
    if (shutDown) {
        RUV_LOG_INFO(QStringLiteral("update finished") + QStringLiteral(":") +
                     QStringLiteral("dlg.successful()=%1").arg(RuvDebugString(dialog.successful())));
    }
    return shutDown;
}
