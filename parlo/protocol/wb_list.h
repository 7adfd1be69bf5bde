#pragma once
/* Singly linked FIFO list of element pointers, and the bounded ring queue shared by one producer thread
 * and one consumer thread. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

typedef struct list_node_s {
    struct list_node_s* next;
    void* e;
} list_node_t;

typedef struct list_s {
    list_node_t* first;
    list_node_t* last;
    uint64_t count;
} list_t;

list_t* create_list(void);
void destroy_list(list_t* l);
void list_clear(list_t* l);
list_node_t* list_push(list_t* l, void* e);
void* list_pop(list_t* l);
void* list_front(list_t* l);
uint64_t list_size(list_t* l);

/* Opaque: its indexes are atomics of C. */
typedef struct queue_s queue_t;

queue_t* queue_create(int32_t capacity);
void queue_destroy(queue_t* q);
int queue_put(queue_t* q, void* e);
int queue_get(queue_t* q, void** out);
int32_t queue_size(queue_t* q);
int queue_full(queue_t* q);

PARLO_END_DECLS
