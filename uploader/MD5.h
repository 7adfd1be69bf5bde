#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The raw 16-byte MD5 digest (RFC 1321) of a buffer, written into digest.
void md5bin(const void* data, size_t length, unsigned char digest[16]);

// MD5 digests (RFC 1321). The upload library recognises changed files by the hex digest of their
// content and sends hex digests of texts in the "X-File-Md5" and "X-Token" headers. Hex texts are
// 32 lower-case characters. The static functions keep no state and may run on any thread.
class MD5 {
public:
    // Files are read in blocks of this many bytes.
    static constexpr size_t kFileBlockBytes = 1024;

    MD5();
    void update(const void* data, size_t length);
    // The digest of everything given so far; the object is spent afterwards.
    void finalize(unsigned char digest[16]);

    static std::string md5(const void* data, size_t length);
    static std::string md5(const std::string& text);
    // The hex digest of a whole file; empty when it cannot be opened or read.
    static std::string md5file(const char* path);
    static std::string md5file(const std::string& path) { return md5file(path.c_str()); }
    // From the start of an open file to its end; empty on a read error.
    static std::string md5file(FILE* file);
    // A 6-character short digest over "0-9a-zA-Z".
    static std::string md5sum6(const void* data, size_t length);
    static std::string md5sum6(const std::string& text);

    static std::string to_hex(const unsigned char digest[16]);

private:
    void transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint64_t m_bytes = 0;
    unsigned char m_buffer[64];
};
