#pragma once
/* Skip list ordered by 64-bit keys (integer ids, or pointers when the owner keys by object). */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

#define SKIPLIST_MAX_LEVEL 8

typedef int (*skiplist_compare_fn)(uint64_t a, uint64_t b);
typedef void (*skiplist_release_fn)(uint64_t key, void* e);

typedef struct skiplist_node_s {
    uint64_t key;
    void* e;
    int32_t level;
    struct skiplist_node_s** forward; /* level entries, level 0 first, stored right after the node */
} skiplist_node_t;

typedef struct skiplist_s {
    uint64_t count;
    skiplist_compare_fn compare;
    skiplist_release_fn release;
    skiplist_node_t* head[SKIPLIST_MAX_LEVEL];
} skiplist_t;

int idu64_compare(uint64_t a, uint64_t b);
int idu32_compare(uint64_t a, uint64_t b);
int idu16_compare(uint64_t a, uint64_t b);
int idu8_compare(uint64_t a, uint64_t b);

skiplist_t* skiplist_create(skiplist_compare_fn compare, skiplist_release_fn release);
void skiplist_destroy(skiplist_t* l);
void skiplist_clear(skiplist_t* l);
int skiplist_insert(skiplist_t* l, uint64_t key, void* e);
skiplist_node_t* skiplist_search(skiplist_t* l, uint64_t key);
skiplist_node_t* skiplist_remove(skiplist_t* l, uint64_t key);
skiplist_node_t* skiplist_first(skiplist_t* l);
int skiplist_has_next(skiplist_node_t* n);
uint64_t skiplist_size(skiplist_t* l);

PARLO_END_DECLS
