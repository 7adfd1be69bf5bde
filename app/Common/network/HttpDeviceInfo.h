#pragma once

#include <QString>

namespace Lyn {

// The device texts the standard request headers carry ("lyn-brand", "lyn-model"). The session library
// reports the same values; the HTTP client reads them here so it does not link the session library.
class HttpDeviceInfo {
public:
    // The brand the service knows this client by; wire data, kept as the service expects it.
    static QString brand();
    // The machine model (DMI product name); empty when the system gives none.
    static QString model();
};

}  // namespace Lyn
