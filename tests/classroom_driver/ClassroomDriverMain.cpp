// The classroom driver: the program's class window in a process set up as the program is (the same
// libraries and resources, GlobalInit, the start-up settings, the class window's hooks and its notifier's
// subscribers), one class member per process, scripted over stdin. Started by tests against the loopback
// service, room and video-channel servers; the camera is the synthetic one (SKYVANE_CAMERA=synthetic) and
// the sound goes to the PulseAudio the test points PULSE_SERVER at.
//
// One command a line on stdin; answers and events are lines on stdout, each flushed at once.
//   signin <phone> <password>     OK signin <code> <uid> | OK signin neterror <code>
//   launch <course id>            through the class launcher; launched <room> <course id> once the window
//                                 stands, or launch rejected | launch neterror
//   classroom                     OK classroom <0 the window stands | -1>
//   state                         STATE <json>: {"self", "window", "closing", "members": [{"uid", "identity",
//                                 "bits", "name", "praise"}], "praiseQuota", "tiles": [{"uid", "shown", "inRoom", "mode",
//                                 "frames", "video", "icons", "level", "name", "nameAsWritten"}], "handup": [uids
//                                 whose tile shows the raised hand], "board": {"position", "strokes": [{"uid", "id",
//                                 "rect"}], "objects": [{"id", "creator", "kind", "rect"}]}, "chat": [{"uid", "type",
//                                 "text"}], "gadgets": [class names shown], "boxes": [{"class", "texts"}],
//                                 "courseware": {"ids", "display"}}; the board is the shown courseware's;
//                                 rectangles are [x, y, w, h] in the standard space (19200 x 10800)
//   draw <x1> <y1> <x2> <y2> [n]  a pen stroke on the shown courseware's board in n moves, standard coordinates;
//                                 OK draw <strokes on the board | -1 no board>
//   cwclick <courseware id>       the canvas's tab of that courseware; OK cwclick <shown courseware id | -1>
//   handup                        the bottom bar's hand-up button; OK handup <1 | 0 not there>
//   send <text>                   the chat panel's input and its return key; OK send <1 sent | 0 | -1>
//   tile <uid> <button id>        the pointer over the member's tile, its function bar's button clicked;
//                                 OK tile <uid> <button> <1 | 0 not reachable>
//   ctl <uid> <0|1> <flag>...     a member-state request as any client may send it; OK ctl <result>
//   forge <to uid> <json>         a raw control message (0: to everyone); OK forge <send result>
//   screenshot <path>             a PNG of the class window; OK screenshot <0 | -1>
//   confirm                       presses the first button of a shown message box; OK confirm <1 | 0>
//   strip | page <fwd|back> | wheel <dy>   the camera strip (DriverStrip.h): STRIP <json>, OK page, OK wheel
//   users | ulshow | ulhide | ulclick <uid> <column> | ulrefresh | ultab <id>   the member list the bottom
//                                 bar opens (DriverUserList.h): USERS <json>, OK ulshow, ...
//   cwopen | cwdump | pdf* | mm* | step | slidepage | slidedump | cwh5 | share* | drop | tile* ...   the class
//                                 window's canvas (DriverCanvas.h): CANVAS <json>, PDF ..., MEDIA ..., SLIDE ...
//   rotate | secs <n> | timescale <factor>   the rotating stage's toolbar in the member list's panel
//                                 (DriverRotation.h): OK rotate <0|1>, OK secs <n>, OK timescale
//   finish                        the title bar's finish and both confirmations (DriverEnding.h): OK finish <2>
//   lose                          the room connection lost, as the session reports it: the window rebuilds
//                                 and enters again (DriverEnding.h): OK lose <1>, then connect <result>
//   replay <course id> | rseek <s> | rpause | rplay | rspeed <x>   the course's replay through the
//                                 launcher's replay road and its overlay (DriverReplay.h); state "replay"
//   rclock run|hold | radvance <ms>   the replay reader's clock, and moves of it when it stands (DriverReplay.h)
//   wait <ms>                     OK wait <ms> once that time passed
//   pid                           OK pid <the driver's process id> (its stacks are written when it hangs)
//   toasthold <0|1>               from now on every toast shown stays until the hold ends (the class's
//                                 toasts last seconds; a test reads them when it gets there); OK toasthold <0|1>
//   quit                          the window closed as the user closes it, the session released; BYE
// Events: READY [init failed], connect <result>, error <code>, kicked <uid>, closed (the window closed),
// video <uid> (a strip tile first shows its picture), and the room model's member <uid> <identity> <on stage>,
// gone <uid>, changed <uid> <change types> <state bits>, bighead limit, stage error <code>, rotating <0|1>
// (DriverMemberState.h).
//
// The tiles' pointer commands (hover, leave, click, dblclick, drag), their fell/raised/ctrl events and the
// tiles' geometry in the state: DriverTiles.h.
//
// Files, pictures, captures and pen strokes (filedrop, paste, capture, pen) and state key files:
// DriverFileInput.h.
//
// The board in detail (bpointer, berase, bplace, bmove, bsave, bload, bdump): DriverBoard.h.
//
// The class tools' commands (gadget, gadgetclick, gadgetclose, speak, ranking, kv) and state keys (tools,
// handupRows, praiseViews, ranking): DriverClassTools.h.
// Their probes (gadgettime, toolpost, rankingshot; state toasts, likes): DriverClassToolProbes.h.
//
// Later parts of the window add their commands to the same table (DriverScript::add) and their part of
// the state through ClassroomDriverWindow::addState; list them here and in the README.
#include <signal.h>
#include <sys/prctl.h>

#include <QApplication>

#include "ClassroomDriverWindow.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "DriverClassTools.h"
#include "DriverClassToolProbes.h"
#include "DriverBars.h"
#include "ClassroomWindow/Canvas/H5/H5CWSchemeHandler.h"
#include "ClassroomWindowSetup.h"
#include "Common/CustomQApplication.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/core/PPathManager.h"
#include "DriverBoard.h"
#include "DriverCanvas.h"
#include "DriverAnswerCard.h"
#include "DriverRotation.h"
#include "DriverEnding.h"
#include "DriverFileInput.h"
#include "DriverReplay.h"
#include "DriverScript.h"
#include "DriverSharing.h"
#include "DriverSlideMedia.h"
#include "DriverSignIn.h"
#include "DriverTiles.h"
#include "GlobalInit.h"
#include "StartupOpenGL.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

int main(int argc, char** argv) {
    // A driver whose test process is gone (crashed, killed) ends with it instead of staying in a class.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    // As the program: the web engine takes custom schemes only before the application object exists.
    Lyn::H5CWSchemeHandler::registerScheme();
    // As the program: OpenGL deferred before the application object, made ready before the first window
    // that may hold GL content (the program's main window; here the class window, which comes without one).
    DeferOpenGL();
    Lyn::CustomQApplication app(argc, argv);
    // As the program, which goes on once a class window closed (a replay opened again, "quit" ends it).
    app.setQuitOnLastWindowClosed(false);
    GlobalInit();
    ApplyStartupSettings(app, PPathManager::getInstance()->getResourceDir());
    InstallClassroomWindow();
    EnableOpenGL();
    // The program's sign-in starts the session facade; a driver starts it first.
    const bool ready = Lyn::ZoneFrameWrapper::GetInstance()->Init(PPathManager::getInstance()->getAppDataRootPath());

    ClassroomDriver::DriverScript script;
    script.add(QStringLiteral("signin"), [&app](const QStringList& a) { ClassroomDriver::signIn(a, &app); });
    script.add(QStringLiteral("pid"), [](const QStringList&) {
        ClassroomDriver::out(QStringLiteral("OK pid %1").arg(QCoreApplication::applicationPid()));
    });
    ClassroomDriver::ClassroomDriverWindow window(script);
    ClassroomDriver::DriverCanvas canvas(script, [] {
        Lyn::ClassroomWindow* w = ClassroomDriver::ClassroomDriverWindow::window();
        return w ? w->canvasView() : nullptr;
    });
    ClassroomDriver::addRotationCommands(script, &ClassroomDriver::shownRotationToolbar);
    ClassroomDriver::addAnswerToolCommands(script, window);  // card, sheet; state card, pk, sheet (DriverAnswerCard.h)
    ClassroomDriver::addClassToolCommands(script, window);
    ClassroomDriver::addClassToolProbeCommands(script, window);
    ClassroomDriver::addBarAndChatCommands(script, window);
    ClassroomDriver::addFileInputCommands(script, window);
    ClassroomDriver::addTileCommands(script, window);
    ClassroomDriver::addSlideMediaCommands(script);
    ClassroomDriver::addSharingCommands(script);
    ClassroomDriver::addBoardCommands(script);  // bpointer, bplace, bdump ... (DriverBoard.h)
    ClassroomDriver::DriverEnding ending(script);
    ClassroomDriver::DriverReplay replay(script, window);

    script.start();
    ClassroomDriver::out(ready ? QStringLiteral("READY") : QStringLiteral("READY init failed"));
    const int rc = app.exec();
    script.join();
    VideoTest::pinGlDriverLibraries();
    GlobalUnInit();
    return rc;
}
