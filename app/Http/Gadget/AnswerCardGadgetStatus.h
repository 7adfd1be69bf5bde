#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <map>
#include <vector>

#include "Http/Gadget/StudentKey.h"
#include "Http/Gadget/UserAnswer.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The answer card of a course as the class-tool service keeps it.
struct AnswerCardGadgetStatus {
    int card_flag = 0;                     // 0 no card, 1 open for answers, 2 ended with its results
    std::vector<UserAnswer> user_answers;  // the answers of the student whose key was sent, in order
    std::vector<QString> card_option;      // one per question: its options
    std::vector<QString> card_result;      // one per question: its right result
    qint64 card_start_ts = 0;              // ms
    qint64 server_now_ts = 0;              // ms, the service's time of the reply
    std::map<StudentKey, std::vector<UserAnswer>> user_answers_map;  // every student's answers

    // The scalar keys; the lists and the map are read by the class-tool client.
    static void RegisterJSONConverter(JSONValueConverter<AnswerCardGadgetStatus>* converter);
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::AnswerCardGadgetStatus)
