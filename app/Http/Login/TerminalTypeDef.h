#pragma once

namespace Lyn {

// The terminal type this client announces to the account service with every login and
// verification-code request.
class TerminalTypeDef {
public:
    static constexpr int kLoginTerminalType = 70;

    static int getLoginTerminalType() { return kLoginTerminalType; }
};

}  // namespace Lyn
