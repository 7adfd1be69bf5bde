#pragma once
/* Pool of reusable objects of one size, with construct, destruct, check and reset functions. */
#include <stddef.h>
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* A full pool array grows by this many entries. */
#define POOL_GROWTH_STEP 64

typedef int (*pool_construct_fn)(void* obj);
typedef void (*pool_destruct_fn)(void* obj);
typedef int (*pool_check_fn)(void* obj);
typedef void (*pool_reset_fn)(void* obj, int handing_out);

typedef struct object_pool_s {
    char* name;
    void** objects;
    size_t object_size;
    int32_t capacity;
    int32_t count;
    pool_construct_fn construct;
    pool_destruct_fn destruct;
    pool_check_fn check;
    pool_reset_fn reset;
} object_pool_t;

object_pool_t* pool_create(const char* name, size_t object_size, int32_t capacity, pool_construct_fn construct,
                           pool_destruct_fn destruct, pool_check_fn check, pool_reset_fn reset);
void* pool_alloc(object_pool_t* pool);
void pool_free(object_pool_t* pool, void* obj);
void pool_destroy(object_pool_t* pool);
void pool_print(object_pool_t* pool);
int get_pool_info(object_pool_t* pool, char* buffer, size_t size);

/* The pool of byte streams the transports encode into. */
object_pool_t* pool_create_bin_stream(const char* name, int32_t capacity);

PARLO_END_DECLS
