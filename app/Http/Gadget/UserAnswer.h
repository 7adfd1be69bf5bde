#pragma once

#include <QDebug>
#include <QString>
#include <QtGlobal>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One answer of a student to one question of the answer card.
struct UserAnswer {
    qint64 answer_ts = 0;  // ms, on the clock of the card's start; a number or numeric text
    QString answer;

    static void RegisterJSONConverter(JSONValueConverter<UserAnswer>* converter);
    bool operator==(const UserAnswer& other) const { return answer_ts == other.answer_ts && answer == other.answer; }
};

QDebug operator<<(QDebug stream, const UserAnswer& answer);

}  // namespace Lyn
