/*
 * Hands out fixed-size objects from one free list threaded through large blocks. An empty list
 * makes allocation add a whole block, and freed objects return to the head of the list, so the
 * latest one freed is the next one used. The magic in each header records whether the object is in
 * the list or handed out. Blocks are released only when the slab is destroyed, and there is no
 * locking, so calls on one slab must not overlap.
 */
#include "wb_mem_slab.h"

#include <stdlib.h>

#include "wb_fatal.h"
#include "wb_zone_log.h"

#define CHECK_SLAB(s) WB_FATAL_CHECK((s) != NULL, "mem")

_Static_assert(sizeof(slab_object_t) <= SLAB_HEADER_BYTES, "slab header fits");

static slab_object_t* object_at(uint8_t* block, int i) {
    return (slab_object_t*)(block + (size_t)i * SLAB_OBJECT_BYTES);
}

static void add_block(slab_t* s) {
    if (s->block_count == s->block_capacity) {
        /* Doubles the pointer table, 16 to 32 at first. Only the table may move; the blocks stay
           put, so objects already handed out remain valid. */
        int32_t cap = s->block_capacity * 2;
        uint8_t** grown = (uint8_t**)realloc(s->blocks, (size_t)cap * sizeof(uint8_t*));
        if (!grown) abort();
        s->blocks = grown;
        s->block_capacity = cap;
    }
    uint8_t* block = (uint8_t*)malloc((size_t)SLAB_OBJECTS_PER_BLOCK * SLAB_OBJECT_BYTES);
    /* Running out of memory ends the process here, so slab_alloc has no null result to handle. */
    if (!block) abort();
    s->blocks[s->block_count++] = block;
    /* The block's last object becomes the head; each points to the one before it. */
    slab_object_t* prev = s->free_list;
    for (int i = 0; i < SLAB_OBJECTS_PER_BLOCK; ++i) {
        slab_object_t* o = object_at(block, i);
        o->magic = SLAB_IN_MAGIC;
        o->next_free = prev;
        prev = o;
    }
    s->free_list = prev;
}

slab_t* slab_create(void) {
    slab_t* s = (slab_t*)calloc(1, sizeof(*s));
    if (!s) return NULL;
    s->blocks = (uint8_t**)calloc(SLAB_INITIAL_BLOCK_SLOTS, sizeof(uint8_t*));
    if (!s->blocks) {
        free(s);
        return NULL;
    }
    s->block_capacity = SLAB_INITIAL_BLOCK_SLOTS;
    s->usable_size = SLAB_USABLE_BYTES;
    add_block(s);
    return s;
}

void* slab_alloc(slab_t* s) {
    CHECK_SLAB(s);
    if (!s->free_list) {
        zone_ext_log(ZONE_LOG_INFO, "reason=add-4M-block");
        add_block(s);
    }
    slab_object_t* o = s->free_list;
    if (o->magic != SLAB_IN_MAGIC) abort(); /* corrupt free list */
    s->free_list = o->next_free;
    o->magic = SLAB_OUT_MAGIC;
    o->next_free = NULL;
    s->alloc_count++;
    return (uint8_t*)o + SLAB_HEADER_BYTES;
}

void slab_free(slab_t* s, void* p) {
    CHECK_SLAB(s);
    if (!p) return;
    slab_object_t* o = (slab_object_t*)((uint8_t*)p - SLAB_HEADER_BYTES);
    /* Only an object marked as handed out is relinked. A second free finds the other magic and
       leaves the list alone, which would otherwise point back into itself. */
    if (o->magic == SLAB_OUT_MAGIC) {
        o->magic = SLAB_IN_MAGIC;
        o->next_free = s->free_list;
        s->free_list = o;
    }
    s->free_count++;
}

void slab_destroy(slab_t* s) {
    if (!s) return;
    /* This also frees the memory of objects still handed out. */
    for (int32_t i = 0; i < s->block_count; ++i) free(s->blocks[i]);
    free(s->blocks);
    free(s);
}

void slab_print(slab_t* s) {
    CHECK_SLAB(s);
    zone_ext_log(ZONE_LOG_INFO, "reason=info,block-number=%d,alloc-count=%d,free-count=%d", s->block_count,
                 s->alloc_count, s->free_count);
}
