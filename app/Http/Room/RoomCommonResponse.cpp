#include "Http/Room/RoomCommonResponse.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void RoomCommonResponse::RegisterJSONConverter(JSONValueConverter<RoomCommonResponse>* converter) {
    converter->RegisterFieldWith<ServiceCodeValue>("code", &RoomCommonResponse::status_code);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("success", &RoomCommonResponse::succeed);
    converter->RegisterFieldWith<TextValue>("msg", &RoomCommonResponse::msg);
}

}  // namespace Lyn
