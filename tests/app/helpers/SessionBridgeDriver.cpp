// The session bridge over the real libParlo in a process of its own (the facade is one per process),
// driven by line commands on stdin. What its GUI-thread receivers hear becomes one line each on stdout;
// sync commands are decoded with the program's codec first.
//
// Commands: init <dir> | enter <uid> <room> <nick> <conn param> | praise <uid> |
// ctl <uid> <0|1> <flag>... | boardtext <key> <object id> <text> | rotate <0|1> | chat <text> | idblock |
// roomstate <state> | player <uid> (plays that member's audio) | local | quit
// Output: READY, OK <cmd> <result>, connect <result>, local <uid> <identity>, remote <uid> <identity>,
// ctrl <sender> <type> [<uid>], state <kind> <uid> <0|1>, kvsync <key> <type> <detail>,
// kvop <op> <key> <type>, chat <sender> <text>, atomic <type> <base> <limit>, error <code>, BYE.
//
// A whole classroom client on top: sign in to the service, launch a course through the class launcher
// and enter its room with the connect parameters the classroom window is handed, with the room model
// and the classroom window's decoding of praise and stage-rotation commands.
// Commands: signin <phone> <password> | launch <course id> | classroom | mpraise <uid> |
// mstage <uid> <0|1> | mrotate <0|1> <seconds> <time scale> | quota
// Output: OK signin <code> <uid>, launched <room> <course id>, launch rejected|neterror,
// OK classroom <result>, member <uid> <identity> <on stage 0|1>, changed <uid> <change types>,
// mstage <uid> <0|1>, praised <uid> <count>, stage error <code>, rotating <0|1>, OK mpraise <0|1>,
// OK mstage <error code>, quota <total>.
#include <QCoreApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "Base/Locale.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "model/course/PCourseUserManager.h"
#include "model/others/PStageManager.h"
#include "model/user/PUserManager.h"

using Lyn::ZoneFrameWrapper;

namespace {

void out(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What one decoded command says, for the lines the test compares.
QString describe(const std::shared_ptr<Lyn::BaseCmd>& cmd) {
    if (!cmd) return QStringLiteral("none");
    QString text = QString::number(cmd->type);
    if (auto praise = std::dynamic_pointer_cast<Lyn::PraiseCmd>(cmd)) text += QStringLiteral(" %1").arg(praise->uid);
    if (auto board = std::dynamic_pointer_cast<Lyn::BoardTextSyncEvent>(cmd)) {
        text += QStringLiteral(" text %1 %2").arg(board->object_id).arg(board->value);
    }
    if (auto rotate = std::dynamic_pointer_cast<Lyn::RotateStageData>(cmd)) {
        text += QStringLiteral(" rotate %1 %2").arg(rotate->is_on).arg(rotate->time);
    }
    if (auto chat = std::dynamic_pointer_cast<Lyn::ChatEvent>(cmd)) text += QStringLiteral(" ") + QString::fromUtf8(chat->msg);
    return text;
}

void connectReceivers(ZoneFrameWrapper* bridge, QObject* context) {
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_connect_notify, context,
                     [](uint result) { out(QStringLiteral("connect %1").arg(result)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_local_user_add, context, [](const Parlo::UserInfo& u) {
        out(QStringLiteral("local %1 %2").arg(u.uid).arg(u.identity));
    });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_remote_user_add, context, [](const Parlo::UserInfo& u) {
        out(QStringLiteral("remote %1 %2").arg(u.uid).arg(u.identity));
    });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, context,
                     [](uint sender, uint, uchar, const QByteArray& txt) {
                         out(QStringLiteral("ctrl %1 %2").arg(sender).arg(describe(Lyn::ConvertJsonToSyncCmd(txt))));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_chat_message, context,
                     [](uint sender, uint, uchar, const QByteArray& txt, uint) {
                         out(QStringLiteral("chat %1 %2").arg(sender).arg(describe(Lyn::ConvertJsonToSyncCmd(txt))));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_user_stage_state_change, context,
                     [](uint uid, bool set) { out(QStringLiteral("state stage %1 %2").arg(uid).arg(set)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_user_mic_state_change, context,
                     [](uint uid, bool set) { out(QStringLiteral("state mic %1 %2").arg(uid).arg(set)); });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, context,
                     [](const QMap<unsigned, QByteArray>& entries) {
                         for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                             out(QStringLiteral("kvsync %1 %2")
                                     .arg(it.key())
                                     .arg(describe(Lyn::ConvertJsonToSyncCmd(it.value()))));
                         }
                         out(QStringLiteral("kvsync done %1").arg(entries.size()));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_op_notify, context,
                     [](uint op, uint key, const QByteArray& data) {
                         out(QStringLiteral("kvop %1 %2 %3").arg(op).arg(key).arg(describe(Lyn::ConvertJsonToSyncCmd(data))));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_atomic_id_notify, context,
                     [](uint type, uint base, uint limit) {
                         out(QStringLiteral("atomic %1 %2 %3").arg(type).arg(base).arg(limit));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_error, context,
                     [](uint code) { out(QStringLiteral("error %1").arg(code)); });
}

// The stage-rotation key of the room key-value store.
constexpr uint kRotateKey = 0x06000000;

// What the launcher handed the classroom window.
struct Entered {
    Lyn::CourseInfo info;
    QString connParam;
};
Entered g_entered;
Lyn::ClassroomLauncher* g_launcher = nullptr;
bool g_inClassroom = false;

// The classroom window's part: the stage rotation's key applied to the stage manager, a praise of
// another client handed back to the bridge.
void applyRotation(const QByteArray& value) {
    const auto rotate = std::dynamic_pointer_cast<Lyn::RotateStageData>(Lyn::ConvertJsonToSyncCmd(value));
    if (rotate) PStageManager::getInstance()->setIsRotatingStage(rotate->is_on, false);
}

void connectClassroom(ZoneFrameWrapper* bridge, QObject* context) {
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_ctrl_message, context,
                     [bridge](uint, uint, uchar, const QByteArray& txt) {
                         if (auto praise = std::dynamic_pointer_cast<Lyn::PraiseCmd>(Lyn::ConvertJsonToSyncCmd(txt))) {
                             bridge->OnUserPraised(praise->uid);
                         }
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_sync_notify, context,
                     [](const QMap<unsigned, QByteArray>& entries) {
                         if (entries.contains(kRotateKey)) applyRotation(entries.value(kRotateKey));
                     });
    QObject::connect(bridge, &ZoneFrameWrapper::signal_on_kv_op_notify, context,
                     [](uint op, uint key, const QByteArray& data) {
                         if (key != kRotateKey) return;
                         if (op == Parlo::kKVOperationSet) applyRotation(data);
                         if (op == Parlo::kKVOperationDelete) {
                             PStageManager::getInstance()->setIsRotatingStage(false, false);
                         }
                     });
    PUserManager* users = PUserManager::getInstance();
    QObject::connect(users, &PUserManager::sigUserAdd, context, [](const QSharedPointer<PUser>& user) {
        const Parlo::UserInfo info = user->getInfo();
        out(QStringLiteral("member %1 %2 %3").arg(info.uid).arg(info.identity).arg(user->IsOnStage()));
    });
    QObject::connect(users, &PUserManager::sigDataChanged, context,
                     [users](uint32_t uid, PUser::ChangeTypes types, const QVariant&) {
                         out(QStringLiteral("changed %1 %2").arg(uid).arg(static_cast<int>(types)));
                         const QSharedPointer<PUser> user = users->getUser(uid);
                         if (!user) return;
                         if (types & PUser::ChangeStage) {
                             out(QStringLiteral("mstage %1 %2").arg(uid).arg(user->IsOnStage()));
                         }
                         if (types & PUser::ChangePraised) {
                             out(QStringLiteral("praised %1 %2").arg(uid).arg(user->getPraiseCount()));
                         }
                     });
    PStageManager* stage = PStageManager::getInstance();
    QObject::connect(stage, &PStageManager::sigRotateErrorHappend, context,
                     [](int code) { out(QStringLiteral("stage error %1").arg(code)); });
    QObject::connect(stage, &PStageManager::sigRotatingChanged, context,
                     [](bool on) { out(QStringLiteral("rotating %1").arg(on)); });
}

void handle(const QString& line) {
    ZoneFrameWrapper* bridge = ZoneFrameWrapper::GetInstance();
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return;
    const QString cmd = words[0];
    auto arg = [&](int i) { return words.value(i); };
    if (cmd == QLatin1String("init")) {
        const bool ok = bridge->Init(arg(1));
        out(QStringLiteral("OK init %1").arg(ok ? 0 : -1));
    } else if (cmd == QLatin1String("enter")) {
        Parlo::ConnectRoomInfo info;
        info.uid = arg(1).toUInt();
        info.room_id = arg(2).toUInt();
        info.nick_name = arg(3).toStdString();
        info.conn_param = arg(4).toStdString();
        info.course_id = "course-27";
        info.connect_flag = 1;
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        out(QStringLiteral("OK enter %1").arg(frame ? frame->enter_room(info) : -1));
    } else if (cmd == QLatin1String("praise")) {
        out(QStringLiteral("OK praise %1").arg(bridge->GivePraise(arg(1).toUInt()) ? 0 : -1));
    } else if (cmd == QLatin1String("ctl")) {
        QList<Parlo::UserStateFlag> flags;
        for (int i = 3; i < words.size(); ++i) flags << static_cast<Parlo::UserStateFlag>(words[i].toUInt());
        out(QStringLiteral("OK ctl %1").arg(bridge->SetUserCtlValue(arg(1).toUInt(), flags, arg(2) == "1")));
    } else if (cmd == QLatin1String("boardtext")) {
        Lyn::BoardTextSyncEvent text;
        text.object_id = static_cast<qint16>(arg(2).toInt());
        text.value = words.mid(3).join(QLatin1Char(' '));
        text.pos_x = 100;
        text.pos_y = 200;
        out(QStringLiteral("OK boardtext %1").arg(bridge->KVSet(arg(1).toUInt(), &text)));
    } else if (cmd == QLatin1String("ranking")) {
        // "ranking 1" opens the praise ranking for the room, "ranking 0" closes it.
        constexpr uint kPraiseRankingKey = 0x07000000;
        if (arg(1) == QLatin1String("1")) {
            Lyn::PraiseRankingData ranking;
            out(QStringLiteral("OK ranking %1").arg(bridge->KVSet(kPraiseRankingKey, &ranking)));
        } else {
            out(QStringLiteral("OK ranking %1").arg(bridge->KVDelete(kPraiseRankingKey)));
        }
    } else if (cmd == QLatin1String("kvraw")) {
        // "kvraw <key> <hex>" writes raw bytes under a key, "kvraw <key>" deletes it.
        Parlo::IZoneFrame* zone = bridge->GetZoneFrameInterface();
        const uint key = arg(1).toUInt();
        const QByteArray value = QByteArray::fromHex(arg(2).toLatin1());
        int result = -1;
        if (zone && words.size() > 2) {
            result = zone->kv_set(key, reinterpret_cast<const unsigned char*>(value.constData()), value.size());
        } else if (zone) {
            result = zone->kv_delete(key);
        }
        out(QStringLiteral("OK kvraw %1").arg(result));
    } else if (cmd == QLatin1String("rotate")) {
        bridge->setRotatingStage(arg(1) == QLatin1String("1"));
        out(QStringLiteral("OK rotate 0"));
    } else if (cmd == QLatin1String("chat")) {
        Lyn::ChatEvent chat;
        const QByteArray text = words.mid(1).join(QLatin1Char(' ')).toUtf8().left(Lyn::ChatEvent::kMaxMsgBytes);
        qstrncpy(chat.msg, text.constData(), sizeof chat.msg);
        Parlo::UserInfo local;
        if (bridge->GetZoneFrameInterface() && bridge->GetZoneFrameInterface()->get_local_user_info(local) == 0) {
            chat.uid = local.uid;
        }
        out(QStringLiteral("OK chat %1").arg(bridge->SendChatMsg(0, 0, &chat, 0)));
    } else if (cmd == QLatin1String("idblock")) {
        bridge->RequestBoardObjectIdBlock();
        out(QStringLiteral("OK idblock 0"));
    } else if (cmd == QLatin1String("roomstate")) {
        out(QStringLiteral("OK roomstate %1").arg(bridge->SetRoomState(arg(1).toUInt())));
    } else if (cmd == QLatin1String("player")) {
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        out(QStringLiteral("OK player %1").arg(frame ? frame->start_audio_player(arg(1).toUInt()) : -1));
    } else if (cmd == QLatin1String("local")) {
        out(QStringLiteral("OK local %1 %2").arg(bridge->IsSelfTeacher()).arg(bridge->IsSelfStudent()));
    } else if (cmd == QLatin1String("signin")) {
        auto* helper = new Lyn::LoginHttpHelper(QCoreApplication::instance());
        QObject::connect(helper, &Lyn::LoginHttpHelper::signal_loginResponse, helper,
                         [helper](const Lyn::LoginResponse& response) {
                             out(QStringLiteral("OK signin %1 %2")
                                     .arg(response.code)
                                     .arg(PLoginManager::getInstance()->getInfo().uid));
                             helper->deleteLater();
                         });
        QObject::connect(helper, &Lyn::LoginHttpHelper::signal_loginNetworkError, helper,
                         [helper](int code, const QString&) {
                             out(QStringLiteral("OK signin neterror %1").arg(code));
                             helper->deleteLater();
                         });
        helper->Login(Lyn::LoginData::populate(arg(1), arg(2), false));
    } else if (cmd == QLatin1String("launch")) {
        if (!g_launcher) {
            // The room-connect reply makes the course current and asks for its roster, as in the program.
            PCourseUserManager::installRoomServiceHook();
            g_launcher = new Lyn::ClassroomLauncher(QCoreApplication::instance());
            Lyn::HttpUiHooks::classroomEnterRoom = [](const Lyn::CourseInfo& info, const QString& connParam, bool) {
                g_entered = Entered{info, connParam};
                out(QStringLiteral("launched %1 %2").arg(info.room_id).arg(info.course_id));
                return true;
            };
            QObject::connect(g_launcher, &Lyn::ClassroomLauncher::enterRoomRejected, g_launcher,
                             [](const QString&) { out(QStringLiteral("launch rejected")); });
            QObject::connect(g_launcher, &Lyn::ClassroomLauncher::fetchCourseInfoNetError, g_launcher,
                             [] { out(QStringLiteral("launch neterror")); });
        }
        g_launcher->launch(arg(1));
    } else if (cmd == QLatin1String("classroom")) {
        g_inClassroom = true;
        PUserManager::getInstance()->init();
        PStageManager::getInstance()->init();
        connectClassroom(bridge, QCoreApplication::instance());
        Parlo::ConnectRoomInfo info;
        info.uid = PLoginManager::getInstance()->getInfo().uid;
        info.room_id = g_entered.info.room_id;
        info.nick_name = QStringLiteral("n%1").arg(info.uid).toStdString();
        info.conn_param = g_entered.connParam.toStdString();
        info.course_id = g_entered.info.course_id.toStdString();
        info.connect_flag = 1;
        Parlo::IZoneFrame* frame = bridge->GetZoneFrameInterface();
        out(QStringLiteral("OK classroom %1").arg(frame ? frame->enter_room(info) : -1));
        PUserManager::getInstance()->requestPraise();
    } else if (cmd == QLatin1String("mpraise")) {
        out(QStringLiteral("OK mpraise %1").arg(PUserManager::getInstance()->praiseUser(arg(1).toUInt())));
    } else if (cmd == QLatin1String("mstage")) {
        const int code = PStageManager::getInstance()->setState(arg(1).toUInt(), Parlo::UserStateStage, arg(2) == "1");
        out(QStringLiteral("OK mstage %1").arg(code));
    } else if (cmd == QLatin1String("mrotate")) {
        PStageManager* stage = PStageManager::getInstance();
        stage->setTimeScale(arg(3).toDouble());
        stage->setLoopTimeType(arg(2).toInt());
        stage->setIsRotatingStage(arg(1) == QLatin1String("1"), true);
        out(QStringLiteral("OK mrotate 0"));
    } else if (cmd == QLatin1String("quota")) {
        out(QStringLiteral("quota %1").arg(PUserManager::getInstance()->getPraiseTotalCount()));
    } else if (cmd == QLatin1String("quit")) {
        if (g_inClassroom) {
            PStageManager::getInstance()->uninitialize();
            PUserManager::getInstance()->uninitialize();
        }
        bridge->UnInit();
        ZoneFrameWrapper::DestroyInstance();
        out(QStringLiteral("BYE"));
        QCoreApplication::quit();
    } else {
        out(QStringLiteral("OK %1 unknown").arg(cmd));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Skyvane"));
    QCoreApplication app(argc, argv);
    // The string table, for the service clients' messages.
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    // Usage events go to the service of the "config" file the test wrote.
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
    connectReceivers(ZoneFrameWrapper::GetInstance(), &app);
    // Lines are read on a thread of their own and handled on the GUI thread, in order.
    std::thread reader([&app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line);
            QMetaObject::invokeMethod(&app, [text] { handle(text); }, Qt::QueuedConnection);
            if (line == "quit") return;
        }
        QMetaObject::invokeMethod(&app, [] { handle(QStringLiteral("quit")); }, Qt::QueuedConnection);
    });
    out(QStringLiteral("READY"));
    const int rc = app.exec();
    reader.join();
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    return rc;
}
