#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) on byte strings, without line breaks. A thin face
// over the runtime's codec, which breaks lines and wants whole groups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/BaseExport.h"

namespace Base {

class PARLO_BASE_API Base64 {
public:
    // The 64 characters of the alphabet, in value order.
    static const char Base64Table[65];
    // Each byte's 6-bit value, 0xFF for a byte outside the alphabet.
    static const uint8_t DecodeTable[256];

    static std::string encodeFromArray(const char* data, size_t length);
    static std::string encode(const std::string& data);
    // Decoding skips bytes outside the alphabet and stops at the first "=" after the first character of a
    // group; an incomplete last group gives the bytes its characters complete.
    static std::string decode(const std::string& text);
};

}  // namespace Base
