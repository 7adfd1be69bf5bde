/*
 * Updates single members in place and packs the member map into the byte block kept in the room.
 */
#include "ClassroomWindow/Gadget/PK/PKKVPackage.h"

#include <cstring>

namespace Lyn {

bool PKKVPackage::increasePraiseIfContains(uint uid, PKUserInfo& info) {
    auto it = members.find(uid);
    if (it == members.end()) return false;
    it->second.praise = static_cast<quint16>(it->second.praise + 1);
    info = it->second;
    return true;
}

bool PKKVPackage::updateUserInfo(uint uid, const PKUserInfo& info) {
    auto it = members.find(uid);
    // Praise alone decides: a record that differs just in its group is not taken.
    if (it == members.end() || it->second.praise == info.praise) return false;
    it->second = info;
    return true;
}

std::unique_ptr<char[]> PKKVPackage::generateBuffer(int& length) const {
    // 128 records of 7 bytes need 896, so the 900 bytes hold a full package.
    std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
    std::memset(buffer.get(), 0, kBufferBytes);
    int count = 0;
    for (const auto& entry : members) {
        if (count == kCapacity) break;
        entry.second.writePacked(buffer.get() + PKUserInfo::kPackedSize * count);
        ++count;
    }
    length = PKUserInfo::kPackedSize * count;
    return buffer;
}

}  // namespace Lyn
