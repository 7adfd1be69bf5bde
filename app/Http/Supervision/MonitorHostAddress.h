#pragma once

#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// Reply of the peek-server address request. Unlike the other replies a body without "code" reads as
// success; the client still refuses an address that is not "host:port".
struct MonitorHostAddress {
    int code = 0;
    QString msg;
    QString service_addr;  // host and port joined by ":"

    static void RegisterJSONConverter(JSONValueConverter<MonitorHostAddress>* converter);
};

}  // namespace Lyn
