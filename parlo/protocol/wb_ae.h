#pragma once
/* Readiness poller of a protocol thread: a fixed table of sockets, each with an event mask and a user
 * pointer, dispatched to the read, write and close handlers given at installation. No timers: the owner
 * does its timed work between two waits. */
#include <stdint.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

/* A protocol thread watches at most this many sockets. */
#define WB_AE_SLOTS 8
#define WB_AE_READ 1
#define WB_AE_WRITE 2

typedef int (*wb_ae_handler)(void* user);

typedef struct wb_ae_slot_s {
    int32_t fd;
    uint32_t mask;
    void* user;
} wb_ae_slot_t;

typedef struct wb_ae_s wb_ae_t;

struct wb_ae_s {
    uint32_t installed;
    wb_ae_slot_t* slots;
    int (*wb_mod)(wb_ae_t* loop, int32_t fd, uint32_t mask, void* user);
    int (*wb_add)(wb_ae_t* loop, int32_t fd, uint32_t mask, void* user);
    int (*wb_del)(wb_ae_t* loop, int32_t fd);
    int (*wb_wait)(wb_ae_t* loop, int timeout_ms);
    wb_ae_handler on_read;
    wb_ae_handler on_write;
    wb_ae_handler on_close;
};

int install_ae(wb_ae_handler on_read, wb_ae_handler on_write, wb_ae_handler on_close, wb_ae_t** out_loop);
int uninstall_ae(wb_ae_t* loop);

PARLO_END_DECLS
