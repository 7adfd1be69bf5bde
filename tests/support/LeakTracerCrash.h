#pragma once
// LeakSanitizer's stop-the-world tracer can crash at a program's exit ("Tracer caught signal ..."), after
// the program did all it had to and before any leak was looked for: the program then ends with the
// sanitizers' exit code, 1, though nothing was found. Tells such an end apart from a real report, from what
// the program wrote on stderr. (tests/support/run-test.sh applies the same rule to whole test programs.)
#include <string>

namespace SkyvaneTest {

inline bool onlyLeakTracerCrashed(int exitCode, const std::string& errors) {
    if (exitCode != 1) return false;
    const bool tracerCrashed = errors.find("Tracer caught signal") != std::string::npos &&
                               errors.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
    const bool reported = errors.find("ERROR: LeakSanitizer: detected memory leaks") != std::string::npos ||
                          errors.find("ERROR: AddressSanitizer") != std::string::npos ||
                          errors.find("runtime error:") != std::string::npos;
    return tracerCrashed && !reported;
}

}  // namespace SkyvaneTest
