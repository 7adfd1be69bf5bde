// Any bytes into the sync-command reader: never a crash, and a command it makes is a fixed point of
// writing and reading again (what a member writes back, the next member reads the same).
#include <QByteArray>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sanitizer/lsan_interface.h>

#include "Common/Log/RuvLog.h"
#include "Common/SyncTypeConvert/SyncTypeConvert.h"

namespace {
void quiet(int, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Ruv::setLogHandler(&quiet);
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // Qt 5.15's JSON parser loses the value it replaces when a key repeats ({"d":{"a":1},"d":2}): the
    // raw input is read with leak checking off. The written text has unique keys, so the second read
    // runs the same reader with it on.
    __lsan_disable();
    const std::shared_ptr<Lyn::BaseCmd> first = Lyn::ConvertJsonToSyncCmd(bytes);
    __lsan_enable();
    if (!first) return 0;
    const QByteArray written = Lyn::ConvertSyncCmdToJson(first.get());
    const std::shared_ptr<Lyn::BaseCmd> second = Lyn::ConvertJsonToSyncCmd(written);
    if (!second) {
        std::fprintf(stderr, "a written command does not read back: %s\n", written.constData());
        std::abort();
    }
    const QByteArray again = Lyn::ConvertSyncCmdToJson(second.get());
    if (again != written) {
        std::fprintf(stderr, "not a fixed point:\n%s\n%s\n", written.constData(), again.constData());
        std::abort();
    }
    return 0;
}
