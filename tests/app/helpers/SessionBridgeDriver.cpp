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
#include <QCoreApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "Base/Locale.h"
#include "Common/SyncTypeConvert/SyncCmds.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Http/Global/GlobalNetworkManager.h"

using Lyn::ZoneFrameWrapper;

namespace {

void out(const QString& line) {
    // The line and its end in one call: the library's own writes to standard output never land inside it.
    const QByteArray whole = line.toUtf8() + '\n';
    std::fwrite(whole.constData(), 1, static_cast<size_t>(whole.size()), stdout);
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
    } else if (cmd == QLatin1String("quit")) {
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
