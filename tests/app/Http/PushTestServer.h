#pragma once

#include "NetTestEnvironment.h"
#include "PushServer.h"

namespace SkyvaneNetTest {

// One push server per test binary, named in the "config" of the network tests: a test file that uses it
// starts it during static initialisation (before the environment writes "config"), e.g.
// `[[maybe_unused]] push_test::PushServer& g_started = SkyvaneNetTest::pushServer();`.
inline push_test::PushServer& pushServer() {
    static push_test::PushServer* const server = [] {
        auto* s = new push_test::PushServer;
        if (s->start()) {
            NetTestEnvironment::addConfigLine(QStringLiteral("PUSH_SERVER=127.0.0.1:%1").arg(s->port()));
        }
        return s;
    }();
    return *server;
}

}  // namespace SkyvaneNetTest
