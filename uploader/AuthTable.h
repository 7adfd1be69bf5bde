#pragma once

#include <array>
#include <cstddef>
#include <string>

// The 32-byte table the credential request shares with the credential service, and our transform
// behind "X-Token". The table is a setting: a file named by "auth_table_file" in "upload.json", 64
// hexadecimal characters (blanks and line ends around them allowed), readable by its owner only. Its
// content is never logged.
class AuthTable {
public:
    static constexpr size_t kSize = 32;
    using Bytes = std::array<unsigned char, kSize>;

    enum class LoadError { None, Unreadable, NotOwnerOnly, BadContent };

    // Reads the table file; on failure the table stays empty.
    LoadError load(const std::string& path);
    // From the text of a table file (64 hex characters).
    bool parse(const std::string& text);
    bool isSet() const { return m_set; }
    const Bytes& bytes() const { return m_table; }
    void set(const Bytes& table) {
        m_table = table;
        m_set = true;
    }

    // Each nonce byte combined with the table byte at its position (and its neighbour).
    static Bytes transform(const Bytes& nonce, const Bytes& table);
    // "X-Key": Base64 of the nonce (44 characters).
    static std::string xKey(const Bytes& nonce);
    // "X-Token": Base64 of the hex MD5 of the transformed nonce (44 characters).
    static std::string xToken(const Bytes& nonce, const Bytes& table);

private:
    Bytes m_table{};
    bool m_set = false;
};
