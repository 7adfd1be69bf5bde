/*
 * Maps byte strings to byte strings with a fixed number of buckets and a chain of entries in each.
 * Every entry is one allocation that holds the record, the key and the value back to back. Insert,
 * lookup and removal share one search that returns the link pointing at the match, or the link
 * ending the chain, so the caller can read, replace or unhook an entry without tracking its
 * predecessor.
 */
#include "wb_hash_map.h"

#include <stdlib.h>
#include <string.h>

#include "wb_checksum.h"
#include "wb_fatal.h"

#define CHECK_MAP(m) WB_FATAL_CHECK((m) != NULL, "m != NULL")

hash_map_t* create_map(uint32_t buckets) {
    /* At least one bucket is needed, since find_link takes the hash modulo bucket_count. */
    if (buckets == 0) buckets = 1;
    hash_map_t* m = (hash_map_t*)calloc(1, sizeof(*m));
    if (!m) return NULL;
    m->buckets = (hash_entry_t**)calloc(buckets, sizeof(hash_entry_t*));
    if (!m->buckets) {
        free(m);
        return NULL;
    }
    m->bucket_count = buckets;
    return m;
}

void destroy_map(hash_map_t* m) {
    if (!m) return;
    for (uint32_t i = 0; i < m->bucket_count; ++i) {
        hash_entry_t* e = m->buckets[i];
        while (e) {
            hash_entry_t* next = e->next;
            free(e);
            e = next;
        }
    }
    free(m->buckets);
    free(m);
}

void* hash_entry_key(hash_entry_t* e) { return (uint8_t*)(e + 1); }
/* The value starts right after the key without padding, so with a 5-byte key it sits 5 bytes past
   the record. Copy wider types out with memcpy instead of casting the pointer. */
void* hash_entry_value(hash_entry_t* e) { return (uint8_t*)(e + 1) + e->key_len; }
#define ENTRY_BYTES(e) ((uint8_t*)((e) + 1))

static hash_entry_t** find_link(hash_map_t* m, const void* key, uint64_t key_len, uint32_t hash) {
    hash_entry_t** link = &m->buckets[hash % m->bucket_count];
    while (*link) {
        hash_entry_t* e = *link;
        if (e->key_len == key_len && (key_len == 0 || memcmp(ENTRY_BYTES(e), key, (size_t)key_len) == 0)) return link;
        link = &e->next;
    }
    return link;
}

hash_entry_t* insert_map(hash_map_t* m, const void* key, uint64_t key_len, const void* value, uint64_t value_len) {
    CHECK_MAP(m);
    uint32_t h = mur_hash(key, (size_t)key_len);
    hash_entry_t** link = find_link(m, key, key_len, h);
    hash_entry_t* e = *link;
    if (e) {
        if (value_len > e->value_len) {
            /* realloc may move the entry, so the link is updated and pointers obtained earlier for
               this key become invalid. On failure the old entry stays linked with its old value. */
            hash_entry_t* grown = (hash_entry_t*)realloc(e, sizeof(*e) + (size_t)(key_len + value_len));
            if (!grown) return NULL;
            e = grown;
            *link = e;
        }
        if (value_len) memcpy(ENTRY_BYTES(e) + key_len, value, (size_t)value_len);
        e->value_len = value_len;
        return e;
    }
    e = (hash_entry_t*)malloc(sizeof(*e) + (size_t)(key_len + value_len));
    if (!e) return NULL;
    e->next = NULL;
    e->hash = h;
    e->key_len = key_len;
    e->value_len = value_len;
    if (key_len) memcpy(ENTRY_BYTES(e), key, (size_t)key_len);
    if (value_len) memcpy(ENTRY_BYTES(e) + key_len, value, (size_t)value_len);
    *link = e;
    return e;
}

hash_entry_t* get_map(hash_map_t* m, const void* key, uint64_t key_len) {
    CHECK_MAP(m);
    /* An unknown key ends at the chain's null link, so the result is null. */
    return *find_link(m, key, key_len, mur_hash(key, (size_t)key_len));
}

void del_map(hash_map_t* m, const void* key, uint64_t key_len) {
    CHECK_MAP(m);
    hash_entry_t** link = find_link(m, key, key_len, mur_hash(key, (size_t)key_len));
    hash_entry_t* e = *link;
    if (!e) return;
    *link = e->next;
    free(e);
}
