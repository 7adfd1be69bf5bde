/*
 * Keeps element pointers in one contiguous block where the first count entries are live and the
 * rest is spare room. Additions go through a shared growth step before they write, and removals
 * close the gap so that order is kept. Growth may move the block, so a pointer to it lasts only
 * until the next addition. There is no locking, so threads that share a list must serialise their
 * calls.
 */
#include "wb_arraylist.h"

#include <stdlib.h>
#include <string.h>

#include "wb_fatal.h"

#define CHECK_LIST(l) WB_FATAL_CHECK((l) != NULL, "l != NULL")

arraylist_t* arraylist_create(uint32_t capacity) {
    if (capacity == 0) capacity = ARRAYLIST_DEFAULT_CAPACITY;
    arraylist_t* l = (arraylist_t*)calloc(1, sizeof(*l));
    if (!l) return NULL;
    l->data = (void**)calloc(capacity, sizeof(void*));
    if (!l->data) {
        free(l);
        return NULL;
    }
    l->capacity = capacity;
    return l;
}

void arraylist_destory(arraylist_t* l) {
    if (!l) return;
    free(l->data);
    free(l);
}

/* Makes room for at least `need` elements by the growth rule. */
static int grow_to(arraylist_t* l, uint32_t need) {
    /* The capacity never shrinks. */
    if (need <= l->capacity) return 0;
    uint32_t cap = l->capacity;
    while (cap < need) {
        uint32_t base = cap; /* the array is full when it grows, so count == capacity */
        /* Starting from 16 the capacities run 32, 64, 96, 144: 64 is no longer below the limit, so
           it grows by half. */
        cap = base < ARRAYLIST_DOUBLING_LIMIT ? base * 2 : base + base / 2;
        if (cap == 0) cap = ARRAYLIST_DEFAULT_CAPACITY;
    }
    void** grown = (void**)realloc(l->data, (size_t)cap * sizeof(void*));
    /* On failure the old block and its capacity are still in place, so the list stays usable. */
    if (!grown) return -1;
    l->data = grown;
    l->capacity = cap;
    return 0;
}

int arraylist_push(arraylist_t* l, void* e) {
    CHECK_LIST(l);
    if (grow_to(l, l->count + 1) != 0) return -1;
    l->data[l->count++] = e;
    return 0;
}

/* Writing past the end extends the list: with count 2, setting index 5 stores NULL in 2 to 4 and
   makes count 6. */
int arraylist_set(arraylist_t* l, uint32_t index, void* e) {
    CHECK_LIST(l);
    if (index < l->count) {
        l->data[index] = e;
        return 0;
    }
    if (grow_to(l, index + 1) != 0) return -1;
    /* The gap may hold uninitialised memory or pointers of removed elements, so it is cleared. */
    for (uint32_t i = l->count; i < index; ++i) l->data[i] = NULL;
    l->data[index] = e;
    l->count = index + 1;
    return 0;
}

int arraylist_insert(arraylist_t* l, uint32_t index, void* e) {
    CHECK_LIST(l);
    /* At or past the end nothing has to shift, so this becomes a set, including its NULL padding. */
    if (index >= l->count) return arraylist_set(l, index, e);
    if (grow_to(l, l->count + 1) != 0) return -1;
    memmove(&l->data[index + 1], &l->data[index], (size_t)(l->count - index) * sizeof(void*));
    l->data[index] = e;
    l->count++;
    return 0;
}

/* NULL can mean out of range or a stored NULL; compare index with count to tell them apart. */
void* arraylist_get(arraylist_t* l, uint32_t index) {
    CHECK_LIST(l);
    return index < l->count ? l->data[index] : NULL;
}

void* arraylist_remove_at(arraylist_t* l, uint32_t index) {
    CHECK_LIST(l);
    if (index >= l->count) return NULL;
    void* e = l->data[index];
    /* For the last element the length is zero and nothing moves. */
    memmove(&l->data[index], &l->data[index + 1], (size_t)(l->count - index - 1) * sizeof(void*));
    l->count--;
    return e;
}

int arraylist_index_of(arraylist_t* l, void* e) {
    CHECK_LIST(l);
    for (uint32_t i = 0; i < l->count; ++i)
        if (l->data[i] == e) return (int)i;
    return -1;
}

/* Removes only the first match, compared by pointer and not by content. */
void* arraylist_remove(arraylist_t* l, void* e) {
    int i = arraylist_index_of(l, e);
    return i < 0 ? NULL : arraylist_remove_at(l, (uint32_t)i);
}

/* Shifts all remaining elements down, so its cost grows with the list; arraylist_pop_last moves
   nothing. */
void* arraylist_pop_first(arraylist_t* l) {
    CHECK_LIST(l);
    return l->count ? arraylist_remove_at(l, 0) : NULL;
}

void* arraylist_pop_last(arraylist_t* l) {
    CHECK_LIST(l);
    return l->count ? l->data[--l->count] : NULL;
}

void* arraylist_first(arraylist_t* l) {
    CHECK_LIST(l);
    return l->count ? l->data[0] : NULL;
}

void* arraylist_last(arraylist_t* l) {
    CHECK_LIST(l);
    return l->count ? l->data[l->count - 1] : NULL;
}

void** arraylist_array(arraylist_t* l) {
    CHECK_LIST(l);
    return l->data;
}

/* Keeps the block for reuse. The elements are not freed, so their owner must release them first if
   needed. */
void arraylist_clear(arraylist_t* l) {
    CHECK_LIST(l);
    l->count = 0;
}
