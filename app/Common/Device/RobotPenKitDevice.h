#pragma once

#include <string>

namespace Lyn {

// One pen as the pen kit reports it: the same pen compares equal across reports by its identifier.
struct RobotPenKitDevice {
    std::string identifier;  // the radio address
    std::string name;        // UTF-8

    // The kit's printable description for the log.
    std::string description() const { return "RobotPenDevice{name=" + name + ", id=" + identifier + "}"; }

    bool operator==(const RobotPenKitDevice& other) const { return identifier == other.identifier; }
    bool operator!=(const RobotPenKitDevice& other) const { return !(*this == other); }
};

}  // namespace Lyn
