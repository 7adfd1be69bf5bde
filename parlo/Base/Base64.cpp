/*
 * Turns byte strings into Base64 text and back by working around the runtime's C codec: encoding
 * strips the line breaks from its output, decoding filters and re-pads its input. Both directions
 * take ownership of the heap buffer the codec returns and copy it into a std::string. No error is
 * reported: empty input or a failed codec call comes back as an empty string.
 */
#include "Base/Base64.h"

#include <cstdlib>
#include <memory>

#include "wb_checksum.h"

namespace Base {

namespace {
constexpr uint8_t kNotInAlphabet = 0xFF;
constexpr size_t kCharsPerGroup = 4;

// The codec's buffers are released with free; unique_ptr's default delete would not match their
// allocation.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Being constexpr, this can fill DecodeTable at compile time. For example 'c' gives 2 + 26 = 28.
constexpr int valueOf(unsigned c) {
    return (c >= 'A' && c <= 'Z')   ? int(c - 'A')
           : (c >= 'a' && c <= 'z') ? int(c - 'a' + 26)
           : (c >= '0' && c <= '9') ? int(c - '0' + 52)
           : c == '+'               ? 62
           : c == '/'               ? 63
                                    : int(kNotInAlphabet);
}
}  // namespace

const char Base64::Base64Table[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Sixteen rows of sixteen entries in order, so the index is the byte value itself: '0' (48) opens
// the fourth row with 52.
const uint8_t Base64::DecodeTable[256] = {
#define B64_ROW(r)                                                                                          \
    uint8_t(valueOf(r + 0)), uint8_t(valueOf(r + 1)), uint8_t(valueOf(r + 2)), uint8_t(valueOf(r + 3)),     \
        uint8_t(valueOf(r + 4)), uint8_t(valueOf(r + 5)), uint8_t(valueOf(r + 6)), uint8_t(valueOf(r + 7)), \
        uint8_t(valueOf(r + 8)), uint8_t(valueOf(r + 9)), uint8_t(valueOf(r + 10)), uint8_t(valueOf(r + 11)), \
        uint8_t(valueOf(r + 12)), uint8_t(valueOf(r + 13)), uint8_t(valueOf(r + 14)), uint8_t(valueOf(r + 15))
    B64_ROW(0),   B64_ROW(16),  B64_ROW(32),  B64_ROW(48),  B64_ROW(64),  B64_ROW(80),  B64_ROW(96),  B64_ROW(112),
    B64_ROW(128), B64_ROW(144), B64_ROW(160), B64_ROW(176), B64_ROW(192), B64_ROW(208), B64_ROW(224), B64_ROW(240),
#undef B64_ROW
};

std::string Base64::encodeFromArray(const char* data, size_t length) {
    if (!data || length == 0) return std::string();
    size_t n = 0;
    std::unique_ptr<char, FreeDeleter> text(base64_encode(data, length, &n));
    if (!text) return std::string();
    // The runtime's codec breaks lines; this face gives one unbroken line.
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (text.get()[i] != '\n') out.push_back(text.get()[i]);
    return out;
}

std::string Base64::encode(const std::string& data) { return encodeFromArray(data.data(), data.size()); }

std::string Base64::decode(const std::string& text) {
    // Keep only alphabet characters up to the padding, so a stray byte can never enter the output bits,
    // then hand the runtime's codec whole groups.
    std::string clean;
    clean.reserve(text.size() + kCharsPerGroup);
    for (unsigned char c : text) {
        if (c == '=') {
            // Padding before the first character of a group is just a stray byte.
            if (clean.size() % kCharsPerGroup == 0) continue;
            break;
        }
        if (DecodeTable[c] != kNotInAlphabet) clean.push_back(char(c));
    }
    // "TWE" leaves 3, gains one "=" and decodes to two bytes; "TWFuT" leaves 1, loses its last
    // character and decodes to three.
    switch (clean.size() % kCharsPerGroup) {
        case 1: clean.pop_back(); break;  // one character carries no whole byte
        case 2: clean.append("=="); break;
        case 3: clean.append("="); break;
        default: break;
    }
    if (clean.empty()) return std::string();
    size_t n = 0;
    std::unique_ptr<uint8_t, FreeDeleter> bytes(base64_decode(clean.data(), clean.size(), &n));
    if (!bytes) return std::string();
    // The explicit length keeps zero bytes inside the decoded data.
    return std::string(reinterpret_cast<const char*>(bytes.get()), n);
}

}  // namespace Base
