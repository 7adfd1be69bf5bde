#pragma once

#include <QMetaType>
#include <map>
#include <memory>

#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"

namespace Lyn {

// A block of at most 128 contest members stored under one room key (0x0A000000 + number).
class PKKVPackage {
public:
    static constexpr int kCapacity = 128;
    static constexpr int kBufferBytes = 900;

    int number = 0;
    int capacity = kCapacity;
    std::map<quint32, PKUserInfo> members;  // ascending uid

    std::map<quint32, PKUserInfo> userInfoMap() const { return members; }
    // A member's praise plus one (wrapping at 16 bits); `info` gets the member's whole record.
    bool increasePraiseIfContains(uint uid, PKUserInfo& info);
    // Takes `info` for a known member whose praise differs; false changes nothing.
    bool updateUserInfo(uint uid, const PKUserInfo& info);
    // The room value: the records one after another in ascending uid, at most 128 of them, in a zeroed
    // buffer of 900 bytes; `length` is 7 x the records written.
    std::unique_ptr<char[]> generateBuffer(int& length) const;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::PKKVPackage)
