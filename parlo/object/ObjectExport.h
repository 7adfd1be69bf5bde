#pragma once
// What of the object layer other deliverables may call (libParlo.so exports it); the rest stays inside the
// library, which builds with hidden visibility. Members of an exported class that only the library itself
// calls are marked internal.
#define PARLO_OBJECT_API __attribute__((visibility("default")))
#define PARLO_OBJECT_INTERNAL __attribute__((visibility("hidden")))
