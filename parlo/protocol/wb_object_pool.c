/*
 * Keeps idle objects in an array used as a stack, so that constructed objects can be reused
 * instead of rebuilt. Taking one pops the newest idle object or, when there is none, allocates and
 * constructs a new one; giving it back checks it, resets it and pushes it. The type-specific work
 * is done by optional callbacks, and the end of the file binds them to binary streams.
 */
#include "wb_object_pool.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wb_fatal.h"
#include "wb_stream.h"

#define CHECK_POOL(p) WB_FATAL_CHECK((p) != NULL, "pool != NULL")

object_pool_t* pool_create(const char* name, size_t object_size, int32_t capacity, pool_construct_fn construct,
                           pool_destruct_fn destruct, pool_check_fn check, pool_reset_fn reset) {
    /* Capacity is the initial number of slots for idle objects, neither a limit nor a
       preallocation: count starts at 0. */
    if (capacity <= 0) capacity = POOL_GROWTH_STEP;
    object_pool_t* p = (object_pool_t*)calloc(1, sizeof(*p));
    if (!p) return NULL;
    p->name = strdup(name ? name : "");
    p->objects = (void**)calloc((size_t)capacity, sizeof(void*));
    if (!p->name || !p->objects) {
        free(p->name);
        free(p->objects);
        free(p);
        return NULL;
    }
    p->object_size = object_size;
    p->capacity = capacity;
    p->construct = construct;
    p->destruct = destruct;
    p->check = check;
    p->reset = reset;
    return p;
}

void* pool_alloc(object_pool_t* pool) {
    CHECK_POOL(pool);
    void* obj;
    if (pool->count > 0) {
        obj = pool->objects[--pool->count];
        if (!obj) return NULL;
    } else {
        obj = calloc(1, pool->object_size);
        if (!obj) return NULL;
        /* A failed constructor has to clean up after itself, because the object is freed without
           calling destruct. */
        if (pool->construct && pool->construct(obj) != 0) {
            free(obj);
            return NULL;
        }
    }
    /* Runs for new and reused objects alike; the second argument is 1 on the way out and 0 on the
       way back. */
    if (pool->reset) pool->reset(obj, 1);
    return obj;
}

void pool_free(object_pool_t* pool, void* obj) {
    if (!pool || !obj) return;
    /* An object refused by the check is neither reset, stored nor freed. */
    if (pool->check && pool->check(obj) != 0) return;
    if (pool->reset) pool->reset(obj, 0);
    if (pool->count == pool->capacity) {
        int32_t cap = pool->capacity + POOL_GROWTH_STEP;
        void** grown = (void**)realloc(pool->objects, (size_t)cap * sizeof(void*));
        if (!grown) {
            /* With no slot to keep it in, the object is destroyed, so the caller must not touch it
               after this call in any case. */
            if (pool->destruct) pool->destruct(obj);
            free(obj);
            return;
        }
        pool->objects = grown;
        pool->capacity = cap;
    }
    pool->objects[pool->count++] = obj;
}

void pool_destroy(object_pool_t* pool) {
    if (!pool) return;
    /* Only idle objects are destroyed; those handed out remain with their holders. */
    for (int32_t i = 0; i < pool->count; ++i) {
        if (!pool->objects[i]) continue;
        if (pool->destruct) pool->destruct(pool->objects[i]);
        free(pool->objects[i]);
    }
    free(pool->name);
    free(pool->objects);
    free(pool);
}

void pool_print(object_pool_t* pool) {
    if (!pool) {
        printf("cell pool's ptr = NULL!");
        return;
    }
    printf("cell pool:");
    printf("\t name = %s\n\tob size = %d\n\tarray size = %d\n\tcurr = %d\n", pool->name, (int)pool->object_size,
           pool->capacity, pool->count);
}

int get_pool_info(object_pool_t* pool, char* buffer, size_t size) {
    CHECK_POOL(pool);
    int n = snprintf(buffer, size, "%s pool:\n\tob size = %d\n\tarray size = %d\n\tcurr = %d\n", pool->name,
                     (int)pool->object_size, pool->capacity, pool->count);
    if (n < 0) return 0;
    /* snprintf returns the full length even when it truncates. With size 10 and 50 characters
       needed the result is 9, the characters actually written; size 0 gives 0. */
    return (size_t)n >= size ? (int)(size ? size - 1 : 0) : n;
}

static int stream_construct(void* o) { return wb_bin_stream_init((wb_bin_stream_t*)o); }
static void stream_destruct(void* o) { wb_bin_stream_destroy((wb_bin_stream_t*)o); }
static int stream_check(void* o) { return wb_bin_stream_check((wb_bin_stream_t*)o); }
static void stream_reset(void* o, int out) { wb_bin_stream_reset((wb_bin_stream_t*)o, out); }

object_pool_t* pool_create_bin_stream(const char* name, int32_t capacity) {
    return pool_create(name, sizeof(wb_bin_stream_t), capacity, stream_construct, stream_destruct, stream_check,
                       stream_reset);
}
