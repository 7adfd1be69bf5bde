/*
 * Binds the answer card's scalar JSON keys to their fields, each with the rule that reads its
 * value.
 */
#include "Http/Gadget/AnswerCardGadgetStatus.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void AnswerCardGadgetStatus::RegisterJSONConverter(JSONValueConverter<AnswerCardGadgetStatus>* converter) {
    converter->RegisterFieldWith<WholeNumberOr<int>>("card_flag", &AnswerCardGadgetStatus::card_flag);
    // Both times are 64-bit because they count milliseconds: a signed 32-bit value would run out
    // after about 24 days.
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("card_start_ts",
                                                                   &AnswerCardGadgetStatus::card_start_ts);
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("server_now_ts",
                                                                   &AnswerCardGadgetStatus::server_now_ts);
}

}  // namespace Lyn
