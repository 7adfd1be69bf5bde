#pragma once
/* CRC-32, MurmurHash2, Base64 and hexadecimal text of the runtime. */
#include <stddef.h>
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* Seed of the hash behind the hash map. */
#define WB_MUR_HASH_SEED 0x61u
/* Base64 text is broken into lines of this many characters. */
#define WB_BASE64_LINE_CHARS 72

/* Chained like zlib's function of the same name: pass 0 to start, or a previous result to continue. */
uint32_t crc32(uint32_t crc, const void* data, size_t len);
uint32_t mur_hash(const void* data, size_t len);
/* Heap results, terminated; the caller frees them. */
PARLO_API char* base64_encode(const void* data, size_t len, size_t* out_len);
PARLO_API uint8_t* base64_decode(const char* text, size_t len, size_t* out_len);
PARLO_API char* wb_bin2asc(const void* src, size_t n, char* dst, size_t dst_size);
PARLO_API void wb_asc2bin(const char* text, int text_len, uint8_t* dst, size_t dst_size, int* out_len);

PARLO_END_DECLS
