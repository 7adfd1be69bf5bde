#pragma once
/* Symbols of the protocol layer that other deliverables may call: part of the runtime (the main program's
 * push-channel transport) and the text converters. Everything else stays hidden inside libParlo; the
 * version script libParlo.map lists the whole exported surface. */
#define PARLO_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define PARLO_BEGIN_DECLS extern "C" {
#define PARLO_END_DECLS }
#else
#define PARLO_BEGIN_DECLS
#define PARLO_END_DECLS
#endif
