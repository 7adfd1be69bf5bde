#pragma once
/* Log function of the C protocol layers. Lines go to the hook given at initialisation of the protocol
 * interface; without one they are dropped. */
#include <stdarg.h>

#include "parlo_export.h"

PARLO_BEGIN_DECLS

enum { ZONE_LOG_DEBUG = 0, ZONE_LOG_INFO = 1, ZONE_LOG_WARNING = 2, ZONE_LOG_ERROR = 3 };

typedef int (*zone_log_hook)(int level, const char* format, va_list args);

void zone_ext_set_log_hook(zone_log_hook hook);
void zone_ext_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* The same with the arguments as a list; -1 (and nothing written) when no hook is set. */
int zone_ext_vlog(int level, const char* format, va_list args);

PARLO_END_DECLS
