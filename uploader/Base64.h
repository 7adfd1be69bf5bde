#pragma once

#include <cstddef>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" padding) of the upload library's "X-Key" and "X-Token"
// headers. Stateless; any thread.
class Base64 {
public:
    static std::string encodeFromArray(const void* data, size_t length);
    static std::string encode(const std::string& text);
    // Characters outside the alphabet are skipped; decoding ends at the first "=" in the third or
    // fourth place of a group.
    static std::string decode(const std::string& text);
};
