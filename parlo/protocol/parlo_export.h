#pragma once
/* Symbols of the protocol layer that other deliverables may call (the runtime is shared with the main
 * program's push-channel transport). Everything else stays hidden inside libParlo. */
#define PARLO_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define PARLO_BEGIN_DECLS extern "C" {
#define PARLO_END_DECLS }
#else
#define PARLO_BEGIN_DECLS
#define PARLO_END_DECLS
#endif
