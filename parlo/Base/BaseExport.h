#pragma once
// What of the base utilities other deliverables may call (libParlo.so exports it); the rest stays inside
// the library, which builds with hidden visibility.
#define PARLO_BASE_API __attribute__((visibility("default")))
