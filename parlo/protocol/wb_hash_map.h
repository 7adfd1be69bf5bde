#pragma once
/* Hash map with byte-string keys; keys and values are copied into the entries. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

typedef struct hash_entry_s {
    struct hash_entry_s* next;
    uint32_t hash;
    uint64_t key_len;
    uint64_t value_len;
    /* the key bytes, then the value bytes, follow the record */
} hash_entry_t;

typedef struct hash_map_s {
    uint32_t bucket_count;
    hash_entry_t** buckets;
} hash_map_t;

hash_map_t* create_map(uint32_t buckets);
void destroy_map(hash_map_t* m);
hash_entry_t* insert_map(hash_map_t* m, const void* key, uint64_t key_len, const void* value, uint64_t value_len);
hash_entry_t* get_map(hash_map_t* m, const void* key, uint64_t key_len);
void del_map(hash_map_t* m, const void* key, uint64_t key_len);
/* The key bytes and the value bytes of an entry. */
void* hash_entry_key(hash_entry_t* e);
void* hash_entry_value(hash_entry_t* e);

PARLO_END_DECLS
