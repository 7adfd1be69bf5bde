// The peers driver: one classroom client with its participant tiles in a window of their own, scripted
// over stdin (PeersScript.h, PeersClassroom.h, PeersWindow.h list the commands and lines). Started by
// tests, one process per client (the session facade is one per process), against the loopback service,
// room and video-channel servers; the camera is the synthetic one (SKYVANE_CAMERA=synthetic) and the
// sound goes to the PulseAudio the test points PULSE_SERVER at.
#include <QApplication>
#include <QDir>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/H5/H5CWSchemeHandler.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/SkinStyleSheet.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "PeersCanvas.h"
#include "PeersClassroom.h"
#include "PeersScript.h"
#include "PeersUserList.h"
#include "PeersWindow.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    // As the program: the web engine takes custom schemes only before the application object exists.
    Lyn::H5CWSchemeHandler::registerScheme();
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    Lyn::SkinStyleSheet::apply(app);
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    const bool ready = Lyn::ZoneFrameWrapper::GetInstance()->Init(QDir::tempPath());

    PeersDriver::PeersScript script;
    PeersDriver::PeersClassroom classroom(script);
    PeersDriver::PeersWindow window(script);
    window.setWindowTitle(QStringLiteral("peers"));
    PeersDriver::PeersUserList userList(script);
    PeersDriver::PeersCanvas canvas(script, window);
    // The canvas joins with the room's store: it must stand before the room is entered.
    if (qEnvironmentVariableIsSet("PEERS_CANVAS")) {
        QObject::connect(&classroom, &PeersDriver::PeersClassroom::entering, &window,
                         [&canvas] { canvas.script_attach(); });
    }
    QObject::connect(&classroom, &PeersDriver::PeersClassroom::entering, &window, [&window] {
        window.attach();
        window.show();
    });
    QObject::connect(&classroom, &PeersDriver::PeersClassroom::entering, &window,
                     [&window, &userList] { userList.attach(&window); });
    // The class window's part between the strip and the canvas, once both stand.
    if (qEnvironmentVariableIsSet("PEERS_CANVAS")) {
        QObject::connect(&classroom, &PeersDriver::PeersClassroom::entering, &window, [&canvas] { canvas.wireStrip(); });
    }
    classroom.setBeforeQuit([&window, &userList, &canvas] {
        canvas.detach();
        userList.detach();
        window.detach();
    });

    script.start();
    PeersDriver::out(ready ? QStringLiteral("READY") : QStringLiteral("READY init failed"));
    const int rc = app.exec();
    script.join();
    VideoTest::pinGlDriverLibraries();
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    return rc;
}
