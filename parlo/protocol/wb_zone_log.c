/*
 * Forwards printf-style log calls to a single hook, and drops them while none is set.
 */
#include "wb_zone_log.h"

#include <stdatomic.h>
#include <stddef.h>

static _Atomic(zone_log_hook) g_hook;

void zone_ext_set_log_hook(zone_log_hook hook) { atomic_store(&g_hook, hook); }

void zone_ext_log(int level, const char* format, ...) {
    /* One load serves both the check and the call, so a concurrent change cannot slip a null in
       between. */
    zone_log_hook hook = atomic_load(&g_hook);
    if (!hook || !format) return;
    va_list args;
    va_start(args, format);
    hook(level, format, args);
    va_end(args);
}

int zone_ext_vlog(int level, const char* format, va_list args) {
    zone_log_hook hook = atomic_load(&g_hook);
    if (!hook || !format) return -1;
    hook(level, format, args);
    return 0;
}
