#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "Common/CustomQApplication.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/core/PPathManager.h"
#include "GlobalInit.h"
#include "PLogin/PLoginDialog.h"
#include "StartupUpdate.h"

// Start-up stage lines carry main's own call site.
#define LOG_STAGE(name, timer)                                          \
    RUV_LOG_INFO(QStringLiteral(name) + QStringLiteral(":") +           \
                 QStringLiteral("run_msec=%1").arg(RuvDebugString((timer).elapsed())))

int main(int argc, char* argv[]) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    Lyn::CustomQApplication app(argc, argv);

    GlobalInit();
    LOG_STAGE("RUN TIME:GlobalInit", stopwatch);
    // Style sheets, the fonts of share/skyvane/fonts, the start-up key map and the pixmap cache.
    ApplyStartupSettings(app, PPathManager::getInstance()->getResourceDir());
    // The update check; a forced update, or one handed to the installer, ends the run here.
    if (!IsUpdateCheckSkipped() && RunStartupUpdate()) {
        GlobalUnInit();
        return 0;
    }

    // The login window; a completed login opens the main window, closing it ends the run.
    QPointer<PLoginDialog> loginDialog = new PLoginDialog(nullptr);
    loginDialog->show();
    loginDialog->activateWindow();
    loginDialog->login();
    const int exitCode = app.exec();
    // It deletes itself on close; one still open when the loop ended goes here.
    delete loginDialog.data();

    GlobalUnInit();
    return exitCode;
}
