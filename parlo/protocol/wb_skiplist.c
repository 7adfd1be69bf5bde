/*
 * Keeps entries sorted by key in linked lists stacked in levels, where level 0 links every node
 * and higher levels skip ahead. Insert, search and remove share find, which descends from the top
 * and can record the link to patch at each level. Walking forward[0] from the first node therefore
 * visits the entries in key order. An optional release callback receives entries that are removed,
 * cleared or refused as duplicates.
 */
#include "wb_skiplist.h"

#include <stdlib.h>
#include <string.h>

#include "wb_fatal.h"

#define CHECK_SL(l) WB_FATAL_CHECK((l) != NULL, "sl != NULL")
/* Each further level is taken with probability about one in four. */
#define SKIPLIST_LEVEL_THRESHOLD 0x4000

/* Bits outside the mask are ignored, so idu8_compare treats 0x101 and 0x001 as the same key. */
#define CMP_BITS(name, mask)                     \
    int name(uint64_t a, uint64_t b) {           \
        uint64_t x = a & (mask), y = b & (mask); \
        return x > y ? 1 : (x < y ? -1 : 0);     \
    }
CMP_BITS(idu64_compare, 0xFFFFFFFFFFFFFFFFull)
CMP_BITS(idu32_compare, 0xFFFFFFFFull)
CMP_BITS(idu16_compare, 0xFFFFull)
CMP_BITS(idu8_compare, 0xFFull)

static int compare_keys(const skiplist_t* l, uint64_t node_key, uint64_t key) {
    /* Without a comparator, keys are ordered by their bytes in memory. On a little-endian machine
       256 then sorts before 1: a consistent order that suits lookup, but not a numeric one. */
    if (l->compare) return l->compare(node_key, key);
    uint8_t a[8], b[8];
    memcpy(a, &node_key, 8);
    memcpy(b, &key, 8);
    int c = memcmp(a, b, 8);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

static int random_level(void) {
    int level = 1;
    while (level < SKIPLIST_MAX_LEVEL - 1) {
        if ((rand() & 0xFFFF) > SKIPLIST_LEVEL_THRESHOLD) return level;
        ++level;
    }
    return (rand() & 0xFFFF) > SKIPLIST_LEVEL_THRESHOLD ? SKIPLIST_MAX_LEVEL - 1 : SKIPLIST_MAX_LEVEL;
}

skiplist_t* skiplist_create(skiplist_compare_fn compare, skiplist_release_fn release) {
    skiplist_t* l = (skiplist_t*)calloc(1, sizeof(*l));
    if (!l) return NULL;
    l->compare = compare;
    l->release = release;
    return l;
}

void skiplist_clear(skiplist_t* l) {
    CHECK_SL(l);
    skiplist_node_t* n = l->head[0];
    while (n) {
        /* The link is read before the node is freed, as it lives in the same block. */
        skiplist_node_t* next = n->forward[0];
        if (l->release) l->release(n->key, n->e);
        free(n);
        n = next;
    }
    memset(l->head, 0, sizeof(l->head));
    l->count = 0;
}

void skiplist_destroy(skiplist_t* l) {
    if (!l) return;
    skiplist_clear(l);
    free(l);
}

/* Walks down from the top level; update[i] receives the link at level i after which the key belongs.
 * Returns the node holding the key, or null. */
static skiplist_node_t* find(skiplist_t* l, uint64_t key, skiplist_node_t*** update) {
    /* The head array and a node's forward array have the same shape, so links can point at either
       and the list head needs no special case. */
    skiplist_node_t** links = l->head;
    skiplist_node_t* found = NULL;
    for (int level = SKIPLIST_MAX_LEVEL - 1; level >= 0; --level) {
        while (links[level] && compare_keys(l, links[level]->key, key) < 0) links = links[level]->forward;
        if (update) update[level] = &links[level];
        /* The descent goes on after a match, because insert and remove need the links of the lower
           levels too. */
        if (!found && links[level] && compare_keys(l, links[level]->key, key) == 0) found = links[level];
    }
    return found;
}

int skiplist_insert(skiplist_t* l, uint64_t key, void* e) {
    CHECK_SL(l);
    skiplist_node_t** update[SKIPLIST_MAX_LEVEL];
    /* The stored entry wins over a duplicate; the new one is handed to the release callback and
       the caller gets -1. */
    if (find(l, key, update)) {
        if (l->release) l->release(key, e);
        return -1;
    }
    int level = random_level();
    /* The node and its links share one allocation, so a single free releases both. */
    skiplist_node_t* n = (skiplist_node_t*)malloc(sizeof(*n) + (size_t)level * sizeof(skiplist_node_t*));
    if (!n) return -1;
    n->key = key;
    n->e = e;
    n->level = level;
    n->forward = (skiplist_node_t**)(n + 1);
    for (int i = 0; i < level; ++i) {
        /* The new node takes over the old successor before the link is pointed at it; the other
           order would lose the rest of the list. */
        n->forward[i] = *update[i];
        *update[i] = n;
    }
    l->count++;
    return 0;
}

skiplist_node_t* skiplist_search(skiplist_t* l, uint64_t key) {
    CHECK_SL(l);
    return find(l, key, NULL);
}

skiplist_node_t* skiplist_remove(skiplist_t* l, uint64_t key) {
    CHECK_SL(l);
    skiplist_node_t** update[SKIPLIST_MAX_LEVEL];
    skiplist_node_t* n = find(l, key, update);
    if (!n) return NULL;
    for (int i = 0; i < n->level; ++i)
        if (*update[i] == n) *update[i] = n->forward[i];
    /* Taken before the node is freed. Returning the successor lets a caller delete entries while
       walking the list. */
    skiplist_node_t* next = n->forward[0];
    if (l->release) l->release(n->key, n->e);
    free(n);
    l->count--;
    return next;
}

skiplist_node_t* skiplist_first(skiplist_t* l) {
    CHECK_SL(l);
    return l->head[0];
}

int skiplist_has_next(skiplist_node_t* n) { return (n && n->forward[0]) ? 1 : 0; }

uint64_t skiplist_size(skiplist_t* l) {
    CHECK_SL(l);
    return l->count;
}
