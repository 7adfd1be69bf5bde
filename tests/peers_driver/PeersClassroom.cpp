/*
 * Turns script commands into the steps of one classroom client and prints what the session bridge
 * reports as output lines. The constructor connects the bridge's signals before it registers the
 * commands. A session then goes through signin, launch and classroom in that order: launch leaves
 * the course and its connect parameters in two file-level variables, and classroom reads them to
 * enter the room. On quit the room model goes before the bridge it sits on.
 */
#include "PeersClassroom.h"

#include "DriverMemberState.h"
#include "DriverSignIn.h"

#include <QCoreApplication>

#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseUserManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

using Lyn::ZoneFrameWrapper;

namespace PeersDriver {

namespace {
// What the launcher handed the classroom window.
Lyn::CourseInfo g_course;
// Set together with g_course by the launcher's hook, which captures no object, and read later by
// enter().
QString g_connParam;
}  // namespace

PeersClassroom::PeersClassroom(PeersScript& script, QObject* parent) : QObject(parent) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, this,
            [](uint result) { out(QStringLiteral("connect %1").arg(result)); });
    connect(bridge, &ZoneFrameWrapper::signal_on_local_user_add, this, [](const Parlo::UserInfo& u) {
        out(QStringLiteral("local %1 %2").arg(u.uid).arg(u.identity));
    });
    // A type 8 command from sender 5 prints "ctrl 5 8". Text that converts to no command prints
    // "ctrl 5 none" and is not looked at further.
    connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, this, [bridge](uint sender, uint, uchar, const QByteArray& txt) {
        const auto cmd = Lyn::ConvertJsonToSyncCmd(txt);
        out(QStringLiteral("ctrl %1 %2").arg(sender).arg(cmd ? QString::number(cmd->type) : QStringLiteral("none")));
        // The classroom window's part: a raised hand is the sender's own (the room vouches for the sender).
        if (cmd && cmd->type == Lyn::kSyncCmdHandup) bridge->OnUserHandup(sender);
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_error, this, [](uint code) { out(QStringLiteral("error %1").arg(code)); });
    // The classroom window's part of the microphones: the room says whose audio to send and to play.
    auto frame = [bridge] { return bridge->GetZoneFrameInterface(); };
    // The frame is fetched anew for each signal, since the bridge may have none at that moment; -1
    // is then printed in place of a result.
    connect(bridge, &ZoneFrameWrapper::signal_on_open_local_mic_notify, this, [frame] {
        out(QStringLiteral("recorder %1").arg(frame() ? frame()->start_audio_recorder() : -1));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_close_local_mic_notify, this, [frame] {
        out(QStringLiteral("recorder off %1").arg(frame() ? frame()->stop_audio_recorder() : -1));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_open_remote_mic_notify, this, [frame](uint uid) {
        out(QStringLiteral("player %1 %2").arg(uid).arg(frame() ? frame()->start_audio_player(uid) : -1));
    });
    connect(bridge, &ZoneFrameWrapper::signal_on_close_remote_mic_notify, this, [frame](uint uid) {
        out(QStringLiteral("player off %1 %2").arg(uid).arg(frame() ? frame()->stop_audio_player(uid) : -1));
    });

    // These handlers hold a plain this, so the script must not run a command once this object is
    // gone.
    script.add(QStringLiteral("signin"), [this](const QStringList& a) { signIn(a); });
    script.add(QStringLiteral("launch"), [this](const QStringList& a) { launch(a); });
    script.add(QStringLiteral("classroom"), [this](const QStringList&) { enter(); });
    ClassroomDriver::addMemberStateCommand(script);
    script.add(QStringLiteral("quit"), [this](const QStringList&) { quit(); });
}

void PeersClassroom::signIn(const QStringList& args) { ClassroomDriver::signIn(args, this); }

void PeersClassroom::launch(const QStringList& args) {
    // One launcher serves the whole process and is owned by the object that ran launch first, so
    // the code counts on a single PeersClassroom.
    static Lyn::ClassroomLauncher* launcher = nullptr;
    if (!launcher) {
        // The room-connect reply makes the course current and asks for its roster, as in the program.
        PCourseUserManager::installRoomServiceHook();
        launcher = new Lyn::ClassroomLauncher(this);
        Lyn::HttpUiHooks::classroomEnterRoom = [](const Lyn::CourseInfo& info, const QString& connParam, bool) {
            g_course = info;
            g_connParam = connParam;
            out(QStringLiteral("launched %1 %2").arg(info.room_id).arg(info.course_id));
            return true;
        };
        connect(launcher, &Lyn::ClassroomLauncher::enterRoomRejected, this,
                [](const QString&) { out(QStringLiteral("launch rejected")); });
        connect(launcher, &Lyn::ClassroomLauncher::fetchCourseInfoNetError, this,
                [] { out(QStringLiteral("launch neterror")); });
    }
    // value(0) gives an empty string when the command came without a course id, where indexing
    // would be out of range.
    launcher->launch(args.value(0));
}

void PeersClassroom::enter() {
    // The flag is set before the attempt and never cleared, so a second classroom command gets -1
    // even if the first did not get into the room.
    if (m_inClassroom) {
        out(QStringLiteral("OK classroom -1"));
        return;
    }
    m_inClassroom = true;
    PUserManager* users = PUserManager::getInstance();
    users->init();
    PStageManager::getInstance()->init();
    ClassroomDriver::reportRoomModel(this);
    // Slots connected directly run to their end here, so the listeners are attached before
    // enter_room can bring in members.
    emit entering();
    Parlo::ConnectRoomInfo info;
    // The uid comes from the sign-in and the room from the launch, so both must have succeeded by
    // now. Uid 7 enters as "n7".
    info.uid = PLoginManager::getInstance()->getInfo().uid;
    info.room_id = g_course.room_id;
    info.nick_name = QStringLiteral("n%1").arg(info.uid).toStdString();
    info.conn_param = g_connParam.toStdString();
    info.course_id = g_course.course_id.toStdString();
    info.connect_flag = 1;
    Parlo::IZoneFrame* frame = ZoneFrameWrapper::GetInstance()->GetZoneFrameInterface();
    // This is only the result of the call, or -1 without a frame; the room's own answer comes
    // later as a "connect" line.
    out(QStringLiteral("OK classroom %1").arg(frame ? frame->enter_room(info) : -1));
    users->requestPraise();
}

void PeersClassroom::quit() {
    // Runs first, while the room model and the bridge still exist for whatever the callback
    // detaches from them.
    if (m_beforeQuit) m_beforeQuit();
    // The managers were initialised in enter(), so without it there is nothing to take down.
    if (m_inClassroom) {
        PStageManager::getInstance()->uninitialize();
        PUserManager::getInstance()->uninitialize();
    }
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    bridge->UnInit();
    ZoneFrameWrapper::DestroyInstance();
    out(QStringLiteral("BYE"));
    // Only asks the event loop to end; main() does the remaining clean-up after exec() returns.
    QCoreApplication::quit();
}

Lyn::CourseInfo PeersClassroom::launchedCourse() { return g_course; }

}  // namespace PeersDriver
