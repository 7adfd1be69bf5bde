#pragma once

#include <QString>

namespace Lyn {

// The CA file FFmpeg's TLS verifies media streams with. FFmpeg trusts the system store unless it is given
// a CA file, and then that file alone; so when "config" names an extra CA (Lyn::ServerConfig::
// caCertificateFile, honoured only in the test environment) the player hands FFmpeg one bundle holding
// the system store and that CA, written to the user's cache folder. Any thread.
class MediaCaBundle {
public:
    // The file to pass as FFmpeg's "ca_file"; empty: none needed (the system store alone is trusted) or
    // the bundle could not be written (then also empty, with a warning: the system store stays trusted).
    static QString caFileForStreams();
    // The bundle for an extra CA file (tests): rewritten when the extra file's content changes.
    static QString bundleFor(const QString& extraCaFile);
};

}  // namespace Lyn
