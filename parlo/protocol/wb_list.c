/*
 * Provides a linked FIFO list and a fixed-size ring queue, both of which carry element pointers
 * without owning them. The list does no locking. The queue works without locks because the
 * producer alone writes write_index and the consumer alone writes read_index; each publishes its
 * progress with a release store that the other side reads with acquire.
 */
#include "wb_list.h"

#include <stdatomic.h>
#include <stdlib.h>

#include "wb_fatal.h"

struct queue_s {
    _Atomic int32_t read_index;
    _Atomic int32_t write_index;
    int32_t capacity;
    void* slots[];
};

#define CHECK_LIST(l) WB_FATAL_CHECK((l) != NULL, "l != NULL")

list_t* create_list(void) { return (list_t*)calloc(1, sizeof(list_t)); }

/* Frees the nodes only; elements that need freeing have to be popped first. */
void list_clear(list_t* l) {
    CHECK_LIST(l);
    list_node_t* n = l->first;
    while (n) {
        list_node_t* next = n->next;
        free(n);
        n = next;
    }
    l->first = l->last = NULL;
    l->count = 0;
}

void destroy_list(list_t* l) {
    if (!l) return;
    list_clear(l);
    free(l);
}

list_node_t* list_push(list_t* l, void* e) {
    CHECK_LIST(l);
    list_node_t* n = (list_node_t*)malloc(sizeof(*n));
    if (!n) return NULL;
    n->next = NULL;
    n->e = e;
    if (l->last)
        l->last->next = n;
    else
        l->first = n;
    l->last = n;
    l->count++;
    return n;
}

void* list_pop(list_t* l) {
    CHECK_LIST(l);
    list_node_t* n = l->first;
    if (!n) return NULL;
    l->first = n->next;
    /* Without this, the next push would append to the freed node through last. */
    if (!l->first) l->last = NULL;
    l->count--;
    void* e = n->e;
    free(n);
    return e;
}

void* list_front(list_t* l) {
    CHECK_LIST(l);
    return l->first ? l->first->e : NULL;
}

uint64_t list_size(list_t* l) {
    CHECK_LIST(l);
    return l->count;
}

queue_t* queue_create(int32_t capacity) {
    /* One slot always stays empty to tell full from empty, so a capacity of 1 could hold nothing. */
    if (capacity < 2) capacity = 2;
    queue_t* q = (queue_t*)calloc(1, sizeof(queue_t) + (size_t)capacity * sizeof(void*));
    if (!q) return NULL;
    q->capacity = capacity;
    atomic_init(&q->read_index, 0);
    atomic_init(&q->write_index, 0);
    return q;
}

void queue_destroy(queue_t* q) { free(q); }

int queue_put(queue_t* q, void* e) {
    int32_t w = atomic_load_explicit(&q->write_index, memory_order_relaxed);
    int32_t next = (w + 1 == q->capacity) ? 0 : w + 1;
    /* With capacity 4, read_index 0 and write_index 3, next is 0 and the put is refused: three
       elements fill the queue. */
    if (next == atomic_load_explicit(&q->read_index, memory_order_acquire)) return 1;
    q->slots[w] = e;
    /* Stored after the slot is written, so a consumer that sees the new index also sees the
       element. */
    atomic_store_explicit(&q->write_index, next, memory_order_release);
    return 0;
}

int queue_get(queue_t* q, void** out) {
    int32_t r = atomic_load_explicit(&q->read_index, memory_order_relaxed);
    if (r == atomic_load_explicit(&q->write_index, memory_order_acquire)) return 1;
    *out = q->slots[r];
    /* Advancing only after the slot is read keeps the producer from overwriting it too early. */
    atomic_store_explicit(&q->read_index, (r + 1 == q->capacity) ? 0 : r + 1, memory_order_release);
    return 0;
}

int32_t queue_size(queue_t* q) {
    int32_t r = atomic_load_explicit(&q->read_index, memory_order_acquire);
    int32_t w = atomic_load_explicit(&q->write_index, memory_order_acquire);
    /* A wrapped queue has w below r: with capacity 4, r = 3 and w = 1 the size is 2. */
    return w >= r ? w - r : w - r + q->capacity;
}

int queue_full(queue_t* q) {
    int32_t w = atomic_load_explicit(&q->write_index, memory_order_acquire);
    int32_t next = (w + 1 == q->capacity) ? 0 : w + 1;
    return next == atomic_load_explicit(&q->read_index, memory_order_acquire) ? 1 : 0;
}
