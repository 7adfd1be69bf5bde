// Signs one account in against a running skyvane-localservice through the real account clients, for
// the local-service sign-in test. The service's "config" is found the program's way (XDG_DATA_HOME).
//
//   app_account_signin_driver <phone> <password>
//
// Prints one line per step: "password <code> <uid>", "room <code> <ip>:<port>", "fetched <outcome>";
// then reads the SMS code from stdin and prints "code <code> <uid> <digest length>" and
// "digest <code>" (a password login with the handed-out digest).
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include "ConnParamParser.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "Http/Room/QtHttpRoomService.h"
#include "PLogin/PLoginManager.h"

namespace {

// As long as a test waits for something that must come (SkyvaneTest::kWaitMs).
constexpr int kStepTimeoutMs = 60000;

// Runs start and waits until done() is called (or the step times out).
void step(const std::function<void(const std::function<void()>& done)>& start) {
    QEventLoop loop;
    QTimer::singleShot(kStepTimeoutMs, &loop, &QEventLoop::quit);
    start([&loop] { loop.quit(); });
    loop.exec();
}

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <phone> <password>\n", argv[0]);
        return 2;
    }
    const QString phone = QString::fromLocal8Bit(argv[1]);
    const QString password = QString::fromLocal8Bit(argv[2]);
    Lyn::GlobalNetworkManager::GetInstance()->startThread();

    Lyn::LoginHttpHelper login;
    step([&](const std::function<void()>& done) {
        QObject::connect(&login, &Lyn::LoginHttpHelper::signal_loginResponse, [&, done](const Lyn::LoginResponse& r) {
            say(QStringLiteral("password %1 %2").arg(r.code).arg(r.uid));
            done();
        });
        QObject::connect(&login, &Lyn::LoginHttpHelper::signal_loginNetworkError,
                         [&, done](int code, const QString& m) {
                             say(QStringLiteral("password net %1 %2").arg(code).arg(m));
                             done();
                         });
        login.Login(Lyn::LoginData::populate(phone, password, false));
    });
    login.disconnect();

    Lyn::QtHttpRoomService room;
    step([&](const std::function<void()>& done) {
        QObject::connect(&room, &Lyn::QtHttpRoomService::signal_connectRoomResponse,
                         [&, done](const QSharedPointer<Lyn::ConnectRoomResponse>& r, Lyn::CourseMode) {
                             Parlo::ConnectParamInfo info;
                             const QByteArray json = QByteArray::fromBase64(r->conn_param.toLatin1());
                             Parlo::ConnParamParser().UnSerialize(json.toStdString(), info);
                             say(QStringLiteral("room %1 %2:%3")
                                     .arg(r->status_code)
                                     .arg(QString::fromStdString(info.audio_server_ip))
                                     .arg(info.audio_server_port));
                             done();
                         });
        Lyn::ConnectRoomRequest request;
        // The demo lecture, which every demo account belongs to.
        request.room_id = 800001;
        request.uid = PLoginManager::getInstance()->getInfo().uid;
        request.course_id = QStringLiteral("900001");
        room.ConnectRoom(request);
    });

    Lyn::VerifyHttpHelper verify;
    step([&](const std::function<void()>& done) {
        QObject::connect(&verify, &Lyn::VerifyHttpHelper::fetchMsgCodeSucceed, [done] {
            say(QStringLiteral("fetched ok"));
            done();
        });
        QObject::connect(&verify, &Lyn::VerifyHttpHelper::fetchMsgCodeRejected, [done](const QString& d) {
            say(QStringLiteral("fetched rejected ") + d);
            done();
        });
        QObject::connect(&verify, &Lyn::VerifyHttpHelper::fetchMsgCodeWaitAmonment, [done](const QString& d) {
            say(QStringLiteral("fetched wait ") + d);
            done();
        });
        verify.fetchMsgCode(phone, Lyn::LoginBizType);
    });

    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    const QString code = QString::fromLatin1(in.readLine()).trimmed();
    QString digest;
    step([&](const std::function<void()>& done) {
        QObject::connect(&login, &Lyn::LoginHttpHelper::signal_verifyCodeLoginResponse,
                         [&, done](const Lyn::VerifyCodeLoginResponse& r) {
                             digest = r.pwd;
                             say(QStringLiteral("code %1 %2 %3").arg(r.code).arg(r.uid).arg(r.pwd.size()));
                             done();
                         });
        login.LoginWithVerifyCode(Lyn::LoginVerifyData::populate(phone, code));
    });
    login.disconnect();

    step([&](const std::function<void()>& done) {
        QObject::connect(&login, &Lyn::LoginHttpHelper::signal_loginResponse, [done](const Lyn::LoginResponse& r) {
            say(QStringLiteral("digest %1").arg(r.code));
            done();
        });
        login.Login(Lyn::LoginData::populate(phone, digest, true));
    });
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    return 0;
}
