#pragma once
/* Growable array of element pointers; it never frees the elements. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

#define ARRAYLIST_DEFAULT_CAPACITY 16
/* Below this count the array doubles; above it, it grows by half. */
#define ARRAYLIST_DOUBLING_LIMIT 64

typedef struct arraylist_s {
    uint32_t count;
    uint32_t capacity;
    void** data;
} arraylist_t;

arraylist_t* arraylist_create(uint32_t capacity);
void arraylist_destory(arraylist_t* l);
int arraylist_push(arraylist_t* l, void* e);
int arraylist_insert(arraylist_t* l, uint32_t index, void* e);
int arraylist_set(arraylist_t* l, uint32_t index, void* e);
void* arraylist_get(arraylist_t* l, uint32_t index);
void* arraylist_remove_at(arraylist_t* l, uint32_t index);
void* arraylist_remove(arraylist_t* l, void* e);
int arraylist_index_of(arraylist_t* l, void* e);
void* arraylist_pop_first(arraylist_t* l);
void* arraylist_pop_last(arraylist_t* l);
void* arraylist_first(arraylist_t* l);
void* arraylist_last(arraylist_t* l);
void** arraylist_array(arraylist_t* l);
void arraylist_clear(arraylist_t* l);

PARLO_END_DECLS
