/* The wait uses poll(): descriptor sets overflow silently for descriptors of 1024 and above, and a
 * process that hosts a web engine easily has that many open. */
#include "wb_ae.h"

#include <poll.h>
#include <stdlib.h>

#include "su_platform.h"
#include "wb_fatal.h"

/* Adding a descriptor that is already present merges the new events into its mask and replaces the
   user pointer. The whole table is searched before a free slot is taken, so a descriptor never
   occupies two. Returns -1 when all slots are taken. */
static int ae_add(wb_ae_t* loop, int32_t fd, uint32_t mask, void* user) {
    if (!loop->slots) return -1;
    for (int i = 0; i < WB_AE_SLOTS; ++i) {
        if (loop->slots[i].fd == fd) {
            loop->slots[i].mask |= mask;
            loop->slots[i].user = user;
            return 0;
        }
    }
    for (int i = 0; i < WB_AE_SLOTS; ++i) {
        if (loop->slots[i].fd == -1) {
            loop->slots[i].fd = fd;
            loop->slots[i].mask = mask;
            loop->slots[i].user = user;
            return 0;
        }
    }
    return -1;
}

/* Replaces the mask, where ae_add merges it: this is how an event is switched off. An unknown
   descriptor gives -1. */
static int ae_mod(wb_ae_t* loop, int32_t fd, uint32_t mask, void* user) {
    if (!loop->slots) return -1;
    for (int i = 0; i < WB_AE_SLOTS; ++i) {
        if (loop->slots[i].fd == fd) {
            loop->slots[i].mask = mask;
            loop->slots[i].user = user;
            return 0;
        }
    }
    return -1;
}

/* Removing an unknown descriptor also succeeds. The slot is emptied in place and nothing shifts,
   so ae_wait's saved slot indices stay valid when a handler calls this. */
static int ae_del(wb_ae_t* loop, int32_t fd) {
    if (!loop->slots) return -1;
    for (int i = 0; i < WB_AE_SLOTS; ++i) {
        if (loop->slots[i].fd == fd) {
            loop->slots[i].fd = -1;
            loop->slots[i].mask = 0;
            loop->slots[i].user = NULL;
        }
    }
    return 0;
}

static int ae_wait(wb_ae_t* loop, int timeout_ms) {
    WB_FATAL_CHECK(loop->slots, "loop->slots");
    struct pollfd fds[WB_AE_SLOTS];
    int slot_of[WB_AE_SLOTS];
    int n = 0;
    for (int i = 0; i < WB_AE_SLOTS; ++i) {
        const wb_ae_slot_t* s = &loop->slots[i];
        /* Free slots are skipped, so fds is packed and slot_of maps back: with slots 0 and 3 in
           use, fds[1] belongs to slot 3. */
        if (s->fd == -1) continue;
        fds[n].fd = s->fd;
        fds[n].events =
            (short)(((s->mask & WB_AE_READ) ? POLLIN : 0) | ((s->mask & WB_AE_WRITE) ? POLLOUT : 0) | POLLPRI);
        fds[n].revents = 0;
        slot_of[n] = i;
        ++n;
    }
    /* With nothing to watch, sleeping for the time-out keeps the owner's loop from spinning. */
    if (n == 0) {
        su_sleep(0, (uint32_t)timeout_ms * 1000u);
        return 0;
    }
    int ready = poll(fds, (nfds_t)n, timeout_ms);
    if (ready <= 0) return ready;
    for (int k = 0; k < n; ++k) {
        /* A handler may have deleted or replaced a registration: trust only what the slot holds now. */
        const wb_ae_slot_t* s = &loop->slots[slot_of[k]];
        if (s->fd != fds[k].fd || fds[k].revents == 0) continue;
        short rev = fds[k].revents;
        void* user = s->user;
        /* A hang-up goes to the read handler, which finds the end of the stream by reading. The
           mask is read live, so interest dropped by an earlier handler is respected. */
        if ((rev & (POLLIN | POLLHUP)) && (s->mask & WB_AE_READ)) {
            /* A nonzero result skips the remaining events of this socket for this round. */
            if (loop->on_read && loop->on_read(user) != 0) continue;
        }
        /* The read handler may have removed this socket, and its user pointer with it, so the slot
           is checked again before each further handler. */
        if (s->fd != fds[k].fd) continue;
        if ((rev & POLLOUT) && (s->mask & WB_AE_WRITE)) {
            if (loop->on_write && loop->on_write(user) != 0) continue;
        }
        if (s->fd != fds[k].fd) continue;
        if (rev & (POLLERR | POLLNVAL | POLLPRI)) {
            if (loop->on_close) loop->on_close(user);
        }
    }
    return ready;
}

int install_ae(wb_ae_handler on_read, wb_ae_handler on_write, wb_ae_handler on_close, wb_ae_t** out_loop) {
    wb_ae_t* loop = (wb_ae_t*)calloc(1, sizeof(*loop));
    if (!loop) return -1;
    loop->slots = (wb_ae_slot_t*)calloc(WB_AE_SLOTS, sizeof(wb_ae_slot_t));
    if (!loop->slots) {
        free(loop);
        return -1;
    }
    /* calloc leaves 0, which is a valid descriptor, so free slots must be marked -1 explicitly. */
    for (int i = 0; i < WB_AE_SLOTS; ++i) loop->slots[i].fd = -1;
    loop->installed = 1;
    loop->wb_add = ae_add;
    loop->wb_mod = ae_mod;
    loop->wb_del = ae_del;
    loop->wb_wait = ae_wait;
    loop->on_read = on_read;
    loop->on_write = on_write;
    loop->on_close = on_close;
    *out_loop = loop;
    return 0;
}

/* Frees the table and the loop but closes no sockets; those stay with their owner. The loop must
   not be used afterwards, so this cannot be called from a handler inside ae_wait. */
int uninstall_ae(wb_ae_t* loop) {
    if (!loop) return 0;
    if (loop->installed == 1) {
        loop->installed = 0;
        free(loop->slots);
        loop->slots = NULL;
    }
    free(loop);
    return 0;
}
