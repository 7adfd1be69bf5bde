#pragma once

#include <QMetaType>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>

namespace Lyn {

// One contest member as the room value packs it: uid (4 bytes LE), group (1 byte), praise (2 bytes LE),
// no padding. The same 7 bytes in memory and on the wire.
#pragma pack(push, 1)
struct PKUserInfo {
    static constexpr int kPackedSize = 7;

    quint32 uid = 0;
    quint8 group = 0xFF;  // 0 red, 1 blue; handed on as a signed byte
    quint16 praise = 0;   // praises received during this contest

    // The group as the registry and the panels take it (0xFF is -1).
    int signedGroup() const { return static_cast<qint8>(group); }

    // Copies the first `count` (at most 7) packed bytes over this record; missing bytes keep their value.
    void readPacked(const char* bytes, int count) {
        unsigned char packed[kPackedSize];
        writePacked(reinterpret_cast<char*>(packed));
        std::memcpy(packed, bytes, static_cast<size_t>(qBound(0, count, kPackedSize)));
        uid = qFromLittleEndian<quint32>(packed);
        group = packed[4];
        praise = qFromLittleEndian<quint16>(packed + 5);
    }
    void writePacked(char* out) const {
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        qToLittleEndian<quint32>(uid, bytes);
        bytes[4] = group;
        qToLittleEndian<quint16>(praise, bytes + 5);
    }
    bool operator==(const PKUserInfo& other) const {
        return uid == other.uid && group == other.group && praise == other.praise;
    }
};
#pragma pack(pop)
static_assert(sizeof(PKUserInfo) == PKUserInfo::kPackedSize, "the contest member record packs to 7 bytes");

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::PKUserInfo)
