#include "Http/Supervision/GetSupervisionInfoResponse.h"

namespace Lyn {

void GetSupervisionInfoResponse::RegisterJSONConverter(JSONValueConverter<GetSupervisionInfoResponse>* converter) {
    converter->RegisterField("code", &GetSupervisionInfoResponse::code);
    converter->RegisterField("msg", &GetSupervisionInfoResponse::msg);
    converter->RegisterField("infos", &GetSupervisionInfoResponse::infos);
}

}  // namespace Lyn
