#pragma once

#include <QString>

namespace Lyn {

// The device texts the standard request headers carry ("lyn-brand", "lyn-model"). The session library
// reports the same values; start-up hands them over here (setDeviceInfo), so the HTTP client does not
// link the session library. Until then, and for a text the library leaves empty, the defaults below.
class HttpDeviceInfo {
public:
    // The brand the service knows this client by: the session library's, else ours.
    static QString brand();
    // The machine model (DMI product name); empty when the system gives none.
    static QString model();
    // The session library's brand and model (start-up, GUI thread, before the first request). Line
    // breaks are dropped: the texts go into header lines.
    static void setDeviceInfo(const QString& brand, const QString& model);
};

}  // namespace Lyn
