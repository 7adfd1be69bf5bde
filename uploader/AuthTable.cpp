#include "AuthTable.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "Base64.h"
#include "MD5.h"

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline unsigned char rotl8(unsigned char v, unsigned s) {
    s &= 7;
    return static_cast<unsigned char>(((v << s) | (v >> ((8 - s) & 7))) & 0xff);
}

// Longest table file accepted (the 64 characters with some blanks around them).
constexpr long kMaxFileBytes = 256;

}  // namespace

bool AuthTable::parse(const std::string& text) {
    Bytes table{};
    size_t nibbles = 0;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    for (; i < text.size() && nibbles < 2 * kSize; ++i) {
        const int v = hex_value(text[i]);
        if (v < 0) return false;
        table[nibbles / 2] = static_cast<unsigned char>((table[nibbles / 2] << 4) | v);
        ++nibbles;
    }
    if (nibbles != 2 * kSize) return false;
    for (; i < text.size(); ++i) {
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
    }
    set(table);
    return true;
}

AuthTable::LoadError AuthTable::load(const std::string& path) {
    m_set = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return LoadError::Unreadable;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return LoadError::Unreadable;
    }
    // A table others can read is no longer a shared secret.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        std::fclose(file);
        return LoadError::NotOwnerOnly;
    }
    std::string text;
    char buffer[kMaxFileBytes + 1];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    if (got > static_cast<size_t>(kMaxFileBytes)) return LoadError::BadContent;
    text.assign(buffer, got);
    return parse(text) ? LoadError::None : LoadError::BadContent;
}

AuthTable::Bytes AuthTable::transform(const Bytes& nonce, const Bytes& table) {
    Bytes out{};
    for (size_t i = 0; i < kSize; ++i) {
        const unsigned char key = table[i];
        unsigned char b = static_cast<unsigned char>(nonce[i] ^ key);
        b = rotl8(b, (key % 7u) + 1u);
        b = static_cast<unsigned char>((b + table[(i + 1) % kSize] + 3u * i) & 0xff);
        out[i] = static_cast<unsigned char>(b ^ ((i * 0x1du) & 0xff));
    }
    return out;
}

std::string AuthTable::xKey(const Bytes& nonce) { return Base64::encodeFromArray(nonce.data(), nonce.size()); }

std::string AuthTable::xToken(const Bytes& nonce, const Bytes& table) {
    const Bytes mixed = transform(nonce, table);
    return Base64::encode(MD5::md5(mixed.data(), mixed.size()));
}
