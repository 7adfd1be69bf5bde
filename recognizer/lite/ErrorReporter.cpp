/*
 * Supplies the fallback reporter, which prints each message to standard error.
 */
#include "lite/ErrorReporter.h"

#include <iostream>

namespace Lyn {
namespace Plugin {
namespace Lite {

namespace {

class StderrReporter : public ErrorReporter {
public:
    void Report(const std::string& message) override { std::cerr << "[lite] " << message << std::endl; }
};

}  // namespace

ErrorReporter* DefaultErrorReporter() {
    // Built on first use and shared by all callers, who must not delete it.
    static StderrReporter reporter;
    return &reporter;
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
