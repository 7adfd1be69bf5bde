#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>

#include "ClassroomWindow/Canvas/H5/H5CWSchemeHandler.h"
#include "ClassroomWindowSetup.h"
#include "Common/CustomQApplication.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "GlobalInit.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Schedule/View/Manager/ScheduleViewManager.h"
#include "PLogin/MainWindowHooks.h"
#include "PLogin/PLoginDialog.h"
#include "StartupOpenGL.h"
#include "StartupUpdate.h"
#include "SupervisionWindow/SupervisionWindow.h"

// Start-up stage lines carry main's own call site.
#define LOG_STAGE(name, timer)                                          \
    RUV_LOG_INFO(QStringLiteral(name) + QStringLiteral(":") +           \
                 QStringLiteral("run_msec=%1").arg(RuvDebugString((timer).elapsed())))

namespace {

int g_quitPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; the GUI thread reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
}

void QuitOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_quitPipe[0], &byte, 1);
        RUV_LOG_INFO(QStringLiteral("termination signal: quitting"));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer stopwatch;
    stopwatch.start();
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    // The web engine takes custom schemes only before the application object exists.
    Lyn::H5CWSchemeHandler::registerScheme();
    // The login window needs no OpenGL: the GL driver and the web engine's shared context wait for the
    // main window.
    DeferOpenGL();
    Lyn::CustomQApplication app(argc, argv);
    // The desktop's quit (a termination signal here) ends the event loop as the last window would.
    QuitOnTerminationSignals();

    GlobalInit();
    LOG_STAGE("RUN TIME:GlobalInit", stopwatch);
    // Style sheets, the fonts of share/skyvane/fonts, the start-up key map and the pixmap cache.
    ApplyStartupSettings(app, PPathManager::getInstance()->getResourceDir());
    // The update check; a forced update, or one handed to the installer, ends the run here.
    if (!IsUpdateCheckSkipped() && RunStartupUpdate([&stopwatch] { LOG_STAGE("RUN TIME:update info", stopwatch); })) {
        Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
        GlobalUnInit();
        return 0;
    }

    InstallClassroomWindow();
    RUV_LOG_INFO(QStringLiteral("show login dialog"));
    LOG_STAGE("RUN TIME:update finished", stopwatch);
    // A completed login opens the main window in the login window's place. The main window and the windows
    // it opens hold web views, QML and video: OpenGL is made ready before it is built.
    Lyn::MainWindowHooks::MainWindow = [] {
        EnableOpenGL();
        return new Lyn::MainWindow(nullptr);
    };
    // The main window's content area shows the schedule pages.
    Lyn::ScheduleViewManager::plugIntoContentArea();
    // The main window closes the supervision window when it closes, logging out included.
    Lyn::MainWindowUiHooks::closeSupervisionWindow = &Lyn::SupervisionWindow::closeSupervisionWindow;
    // The login window; a completed login opens the main window, closing it ends the run.
    QPointer<PLoginDialog> loginDialog = new PLoginDialog(nullptr);
    loginDialog->show();
    loginDialog->activateWindow();
    loginDialog->login();
    LOG_STAGE("RUN TIME:show login", stopwatch);
    // The program ends with 0 whatever ended the loop.
    app.exec();
    // It deletes itself on close; one still open when the loop ended goes here.
    delete loginDialog.data();
    // So does the main window, which a quit by signal leaves open: its end stops what it started, the push
    // channel's thread among them, which would otherwise go on receiving and logging while exit tears the
    // program's statics down.
    delete Lyn::MainWindow::GetMainWindow();

    // The session library calls the bridge until its facade is released, and logs until then.
    Lyn::ZoneFrameWrapper::GetInstance()->UnInit();
    GlobalUnInit();
    return 0;
}
