#pragma once

#include <QString>

#include <functional>

namespace Lyn {

// What the class launcher needs of the application shell, which it does not own, as a replaceable call
// named after the call it stands for. The shell plugs the real one in; tests plug in fakes. GUI thread
// only.
class LauncherHooks {
public:
    // Lyn::NickNameValidator::validateName(name, flag). Unset: only an empty name fails (what the
    // validator says of it with the flag false), with a log line that the full check is missing.
    static std::function<bool(const QString& name, bool flag)> validateName;

    static bool callValidateName(const QString& name, bool flag);
    // Back to the unset state (tests).
    static void reset();
};

}  // namespace Lyn
