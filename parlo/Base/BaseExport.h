#pragma once
// Classes of the base utilities that other deliverables may call.
#define PARLO_BASE_API __attribute__((visibility("default")))
