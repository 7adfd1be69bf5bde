#pragma once
// Hand-overs between threads that Qt carries out (a queued signal, a blocking queued call, the end of a
// QThread): the thread that hands an object over marks it, and so does the thread that takes it. The
// marks tell ThreadSanitizer of an order it cannot see by itself, as Qt's own locks are built without it:
// what one thread wrote before the hand-over would otherwise look racy with what the other reads after
// it. Outside a ThreadSanitizer build they are nothing.
#if defined(__SANITIZE_THREAD__)
#define SKYVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SKYVANE_THREAD_SANITIZER 1
#endif
#endif

#if defined(SKYVANE_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace Lyn {

inline void markHandedOver(const void* object) {
#if defined(SKYVANE_THREAD_SANITIZER)
    __tsan_release(const_cast<void*>(object));
#else
    (void)object;
#endif
}

inline void markTakenOver(const void* object) {
#if defined(SKYVANE_THREAD_SANITIZER)
    __tsan_acquire(const_cast<void*>(object));
#else
    (void)object;
#endif
}

}  // namespace Lyn
