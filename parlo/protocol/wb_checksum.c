/*
 * Computes checksums and hashes, and converts bytes to and from Base64 and hexadecimal text. The
 * functions share a single piece of state, the CRC table, which the first crc32 call fills under
 * pthread_once so that concurrent first calls see it complete. The Base64 functions return new
 * heap blocks, while the hexadecimal ones write into the caller's buffer and refuse one that is
 * too small.
 */
#include "wb_checksum.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#define CRC32_REFLECTED_POLY 0xEDB88320u
#define MUR_MULTIPLIER 0x5BD1E995u

static uint32_t crc_table[256];
static pthread_once_t crc_once = PTHREAD_ONCE_INIT;

static void build_crc_table(void) {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        /* Runs the eight bit steps for one byte value. For i = 128 seven shifts leave 1, and the
           eighth step gives 0xEDB88320. */
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (CRC32_REFLECTED_POLY ^ (c >> 1)) : (c >> 1);
        crc_table[i] = c;
    }
}

uint32_t crc32(uint32_t crc, const void* data, size_t len) {
    pthread_once(&crc_once, build_crc_table);
    const uint8_t* p = (const uint8_t*)data;
    /* Undoes the final inversion of the previous result, which is what makes chaining work; with
       len 0 the two inversions cancel and crc comes back unchanged. */
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < len; ++i) c = crc_table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t mur_hash(const void* data, size_t len) {
    const uint8_t* p = (const uint8_t*)data;
    uint32_t h = WB_MUR_HASH_SEED ^ (uint32_t)len;
    while (len >= 4) {
        /* Assembled byte by byte, so the hash is the same on either byte order and data needs no
           alignment. */
        uint32_t k = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
        k *= MUR_MULTIPLIER;
        k ^= k >> 24;
        k *= MUR_MULTIPLIER;
        h *= MUR_MULTIPLIER;
        h ^= k;
        p += 4;
        len -= 4;
    }
    /* The 1 to 3 bytes left over fall through to one shared multiplication; with none left h is
       not touched here. */
    switch (len) {
        case 3:
            h ^= (uint32_t)p[2] << 16;
            /* fall through */
        case 2:
            h ^= (uint32_t)p[1] << 8;
            /* fall through */
        case 1:
            h ^= p[0];
            h *= MUR_MULTIPLIER;
            break;
        default:
            break;
    }
    h ^= h >> 13;
    h *= MUR_MULTIPLIER;
    h ^= h >> 15;
    return h;
}

static const char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

char* base64_encode(const void* data, size_t len, size_t* out_len) {
    const uint8_t* p = (const uint8_t*)data;
    size_t chars = (len + 2) / 3 * 4;
    /* Room for the newline of each full line, one more for a partial last line, and the
       terminator. For 55 bytes: 76 characters, cap 76 + 1 + 2 = 79, all of it used. */
    size_t cap = chars + chars / WB_BASE64_LINE_CHARS + 2;
    char* out = (char*)malloc(cap);
    if (!out) return NULL;
    size_t n = 0, line = 0;
    for (size_t i = 0; i < len; i += 3) {
        uint32_t v = (uint32_t)p[i] << 16;
        size_t left = len - i;
        if (left > 1) v |= (uint32_t)p[i + 1] << 8;
        if (left > 2) v |= p[i + 2];
        char quad[4] = {B64[(v >> 18) & 63], B64[(v >> 12) & 63], left > 1 ? B64[(v >> 6) & 63] : '=',
                        left > 2 ? B64[v & 63] : '='};
        for (int k = 0; k < 4; ++k) {
            out[n++] = quad[k];
            if (++line == WB_BASE64_LINE_CHARS) {
                out[n++] = '\n';
                line = 0;
            }
        }
    }
    if (line > 0) out[n++] = '\n';
    out[n] = '\0';
    if (out_len) *out_len = n;
    return out;
}

static int b64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    /* Padding counts as a zero value so that it fills its group; base64_decode cuts the extra
       bytes off afterwards. */
    if (c == '=') return 0;
    return -1;
}

uint8_t* base64_decode(const char* text, size_t len, size_t* out_len) {
    size_t counted = 0;
    for (size_t i = 0; i < len; ++i)
        if (b64_value(text[i]) >= 0) ++counted;
    if (counted % 4 != 0) return NULL;
    uint8_t* out = (uint8_t*)malloc(counted / 4 * 3 + 1);
    if (!out) return NULL;
    size_t n = 0;
    int group[4];
    char last[4] = {0, 0, 0, 0};
    int g = 0;
    for (size_t i = 0; i < len; ++i) {
        int v = b64_value(text[i]);
        if (v < 0) continue;
        last[g] = text[i];
        group[g++] = v;
        if (g == 4) {
            uint32_t x = ((uint32_t)group[0] << 18) | ((uint32_t)group[1] << 12) | ((uint32_t)group[2] << 6) |
                         (uint32_t)group[3];
            out[n++] = (uint8_t)(x >> 16);
            out[n++] = (uint8_t)(x >> 8);
            out[n++] = (uint8_t)x;
            g = 0;
        }
    }
    if (counted > 0) {
        /* last still holds the final group. "TQ==" decodes to three bytes and loses two, leaving
           "M". */
        if (last[2] == '=')
            n -= 2;
        else if (last[3] == '=')
            n -= 1;
    }
    if (out_len) *out_len = n;
    return out;
}

char* wb_bin2asc(const void* src, size_t n, char* dst, size_t dst_size) {
    static const char HEX[] = "0123456789abcdef";
    if (!dst || dst_size < 2 * n + 1) return dst;
    const uint8_t* p = (const uint8_t*)src;
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = HEX[p[i] >> 4];
        dst[2 * i + 1] = HEX[p[i] & 15];
    }
    dst[2 * n] = '\0';
    return dst;
}

static uint8_t hex_digit(char c) {
    if (c >= '0' && c <= '9') return (uint8_t)(c - '0');
    if (c >= 'a' && c <= 'f') return (uint8_t)(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return (uint8_t)(c - 'A' + 10);
    return 0;
}

void wb_asc2bin(const char* text, int text_len, uint8_t* dst, size_t dst_size, int* out_len) {
    /* Odd or empty text, or a dst that is too small, gives length 0 and leaves dst untouched. */
    if (text_len <= 0 || (text_len & 1) || dst_size < (size_t)(text_len / 2)) {
        if (out_len) *out_len = 0;
        return;
    }
    for (int i = 0; i < text_len / 2; ++i)
        dst[i] = (uint8_t)((hex_digit(text[2 * i]) << 4) | hex_digit(text[2 * i + 1]));
    if (out_len) *out_len = text_len / 2;
}
