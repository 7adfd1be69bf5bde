#pragma once
// What of the session facade other deliverables link against: the factory functions and the instance
// pointer. libParlo.so builds with hidden visibility and its version script keeps only what is marked.
#define PARLO_EXPORT __attribute__((visibility("default")))
