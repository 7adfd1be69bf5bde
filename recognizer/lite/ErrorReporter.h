#pragma once

#include <string>

namespace Lyn {
namespace Plugin {
namespace Lite {

// Where the interpreter layer tells why a model or a run failed.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void Report(const std::string& message) = 0;
};

// Writes each report as one line on standard error.
ErrorReporter* DefaultErrorReporter();

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
