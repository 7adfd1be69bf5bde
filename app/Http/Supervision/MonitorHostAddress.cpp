#include "Http/Supervision/MonitorHostAddress.h"

namespace Lyn {

void MonitorHostAddress::RegisterJSONConverter(JSONValueConverter<MonitorHostAddress>* converter) {
    converter->RegisterField("code", &MonitorHostAddress::code);
    converter->RegisterField("msg", &MonitorHostAddress::msg);
    converter->RegisterField("service_addr", &MonitorHostAddress::service_addr);
}

}  // namespace Lyn
