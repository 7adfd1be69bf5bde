/*
 * Declares the slab, its object layout and its sizes: each 1400-byte object begins with a 16-byte
 * header, which leaves 1384 bytes for the caller.
 */
#pragma once
/* Slab of fixed-size message objects, handed out from a free list and grown block by block. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

#define SLAB_OBJECT_BYTES 1400
#define SLAB_HEADER_BYTES 16
#define SLAB_USABLE_BYTES (SLAB_OBJECT_BYTES - SLAB_HEADER_BYTES)
#define SLAB_OBJECTS_PER_BLOCK 4096
#define SLAB_INITIAL_BLOCK_SLOTS 16
#define SLAB_IN_MAGIC 0x04958EF0u
#define SLAB_OUT_MAGIC 0x48576EEDu

typedef struct slab_object_s {
    uint32_t magic;
    /* Meaningful only while the object is in the free list; slab_alloc sets it to null. */
    struct slab_object_s* next_free;
} slab_object_t;

typedef struct slab_s {
    slab_object_t* free_list;
    uint8_t** blocks;
    int32_t block_capacity;
    int32_t block_count;
    int32_t usable_size;
    int32_t alloc_count;
    int32_t free_count;
} slab_t;

slab_t* slab_create(void);
void* slab_alloc(slab_t* s);
void slab_free(slab_t* s, void* p);
void slab_destroy(slab_t* s);
void slab_print(slab_t* s);

PARLO_END_DECLS
