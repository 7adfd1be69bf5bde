#include "Http/Gadget/UserAnswer.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UserAnswer::RegisterJSONConverter(JSONValueConverter<UserAnswer>* converter) {
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("answer_ts", &UserAnswer::answer_ts);
    converter->RegisterFieldWith<TextValue>("answer", &UserAnswer::answer);
}

QDebug operator<<(QDebug stream, const UserAnswer& answer) {
    QDebugStateSaver saver(stream);
    // The answer itself stays out of logs: a student's answer is only the service's and the teacher's.
    stream.nospace() << "UserAnswer(answer_ts=" << answer.answer_ts << ", length=" << answer.answer.size() << ')';
    return stream;
}

}  // namespace Lyn
