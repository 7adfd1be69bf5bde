#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <vector>

#include "Common/SyncTypeConvert/AnswerCardSyncCmd.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"
#include "FakeZoneFrame.h"
#include "Http/Gadget/AnswerCardGadgetStatus.h"
#include "parlo/UserInfo.h"

namespace AnswerCardTest {

// A card status: options and right answers per question, and per student its answers as
// (ms after the card's start, answer).
struct StudentAnswers {
    quint32 uid;
    QString name;
    std::vector<std::pair<qint64, QString>> answers;
};

inline Lyn::AnswerCardGadgetStatus status(int flag, const std::vector<QString>& options,
                                          const std::vector<QString>& results,
                                          const std::vector<StudentAnswers>& students = {}, qint64 startMs = 1000000) {
    Lyn::AnswerCardGadgetStatus s;
    s.card_flag = flag;
    s.card_option = options;
    s.card_result = results;
    s.card_start_ts = startMs;
    s.server_now_ts = startMs + 5000;
    for (const StudentAnswers& student : students) {
        std::vector<Lyn::UserAnswer> list;
        for (const auto& a : student.answers) list.push_back({startMs + a.first, a.second});
        s.user_answers_map[{student.uid, student.name}] = list;
    }
    return s;
}

inline Parlo::UserInfo member(quint32 uid, quint32 identity, const char* nick, const char* group = "") {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = identity;
    info.nick_name = nick;
    info.group_name = group;
    return info;
}

// The answer-card commands the bridge sent to the whole room, read back as a receiver reads them.
inline std::vector<Lyn::AnswerCardSyncCmd> sentCards(SkyvaneTest::FakeZoneFrame* fake) {
    std::vector<Lyn::AnswerCardSyncCmd> out;
    for (const auto& call : fake->callsNamed("send_ctrl_message")) {
        if (call.args.empty() || call.args[0] != 0) continue;
        const auto cmd = Lyn::ConvertJsonToSyncCmd(QByteArray::fromStdString(call.data));
        if (const auto* card = dynamic_cast<const Lyn::AnswerCardSyncCmd*>(cmd.get())) out.push_back(*card);
    }
    return out;
}

}  // namespace AnswerCardTest
