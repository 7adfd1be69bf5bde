// skyvane-hostdriver: a demo class host for the local service. Signs one account in, enters the course
// through the class launcher as the program does, and publishes the synthetic camera (a test pattern of
// libParlo's capture layer, without the beauty filter or the mirror) into the class until it is ended by
// SIGTERM or SIGINT, when it leaves the room.
//
//   skyvane-hostdriver <phone> <password> <course id>
//
// The service's "config" is found the program's way (XDG_DATA_HOME). Prints "signed in <code> <uid>",
// "launched <room> <course>", "entered <result>", "publishing <result>", "camera <result>", "left" and
// "failed <why>" (then exits with 1).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "Base/Locale.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseUserManager.h"
#include "parlo/Rect.h"

namespace {

// The host's camera picture, the size of the 320 x 180 thumbnails the peek server makes from it: the
// wall shows no more, and three demo hosts sending 640 x 360 kept half a core busy while nobody watched.
constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 180;
constexpr unsigned char kCameraPic = 0;
// How long each step (sign-in, launch, entry) may take.
constexpr int kStepTimeoutMs = 30000;

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void fail(const QString& why) {
    say(QStringLiteral("failed ") + why);
    QCoreApplication::exit(1);
}

void quitOnSignal(int) { QCoreApplication::quit(); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <phone> <password> <course id>\n", argv[0]);
        return 2;
    }
    const QString phone = QString::fromLocal8Bit(argv[1]);
    const QString password = QString::fromLocal8Bit(argv[2]);
    const QString courseId = QString::fromLocal8Bit(argv[3]);
    // The test-pattern camera only: a demo host shows no real camera.
    qputenv("SKYVANE_CAMERA", "synthetic");
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    QTemporaryDir workDir;

    Lyn::ZoneFrameWrapper* bridge = Lyn::ZoneFrameWrapper::GetInstance();
    bool entered = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!entered) fail(QStringLiteral("timeout"));
    });
    watchdog.start(3 * kStepTimeoutMs);

    QObject::connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_connect_notify, &app, [&](uint result) {
        say(QStringLiteral("entered %1").arg(result));
        if (result != 0) return;
        entered = true;
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        say(QStringLiteral("publishing %1").arg(frame ? frame->start_local_video(kCameraPic) : -1));
    });
    // The video channel took the publish: the camera recorder feeds it.
    QObject::connect(bridge, &Lyn::ZoneFrameWrapper::signal_on_vch_start_record, &app, [&](uchar pic, int res) {
        if (pic != kCameraPic || res != 0) return;
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        const Parlo::Rect rect{0, 0, kCameraWidth, kCameraHeight};
        say(QStringLiteral("camera %1").arg(frame ? frame->start_camera_recorder(rect) : -1));
    });

    Lyn::ClassroomLauncher launcher(&app);
    PCourseUserManager::installRoomServiceHook();
    Lyn::HttpUiHooks::classroomEnterRoom = [&](const Lyn::CourseInfo& info, const QString& connParam, bool) {
        say(QStringLiteral("launched %1 %2").arg(info.room_id).arg(info.course_id));
        if (!bridge->Init(workDir.path())) {
            fail(QStringLiteral("bridge"));
            return false;
        }
        Parlo::ConnectRoomInfo room;
        room.uid = PLoginManager::getInstance()->getInfo().uid;
        room.room_id = info.room_id;
        room.nick_name = PLoginManager::getInstance()->getInfo().nick_name.toStdString();
        room.conn_param = connParam.toStdString();
        room.course_id = info.course_id.toStdString();
        room.course_name = info.course_name.toStdString();
        room.connect_flag = 1;
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        // A test pattern needs neither the beauty filter nor the mirror: the filter renders through GL, which
        // on a machine without a GPU is Mesa's software renderer, two cores a host while nobody watches.
        if (frame) {
            frame->set_face_beauty_enabled(false);
            frame->set_face_mirror_enabled(false);
        }
        const int rc = frame ? frame->enter_room(room) : -1;
        if (rc != 0) fail(QStringLiteral("enter %1").arg(rc));
        return rc == 0;
    };
    QObject::connect(&launcher, &Lyn::ClassroomLauncher::enterRoomRejected, &app,
                     [](const QString& message) { fail(QStringLiteral("rejected ") + message); });
    QObject::connect(&launcher, &Lyn::ClassroomLauncher::fetchCourseInfoNetError, &app,
                     [] { fail(QStringLiteral("course info")); });

    Lyn::LoginHttpHelper login;
    QObject::connect(&login, &Lyn::LoginHttpHelper::signal_loginResponse, &app, [&](const Lyn::LoginResponse& r) {
        say(QStringLiteral("signed in %1 %2").arg(r.code).arg(PLoginManager::getInstance()->getInfo().uid));
        if (r.code != 0) {
            fail(QStringLiteral("sign-in"));
            return;
        }
        launcher.launch(courseId);
    });
    QObject::connect(&login, &Lyn::LoginHttpHelper::signal_loginNetworkError, &app,
                     [](int code, const QString& text) { fail(QStringLiteral("sign-in network %1 %2").arg(code).arg(text)); });
    login.Login(Lyn::LoginData::populate(phone, password, false));

    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int rc = app.exec();
    if (Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface()) {
        frame->stop_camera_recorder();
        frame->stop_local_video(kCameraPic);
        frame->leave_room();
    }
    bridge->UnInit();
    Lyn::ZoneFrameWrapper::DestroyInstance();
    say(QStringLiteral("left"));
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    return rc;
}
