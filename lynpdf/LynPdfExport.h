#pragma once

// Only LynPdfReader leaves the library; everything else stays hidden behind it.
#if defined(LYNPDF_BUILDING_SHARED)
#define LYNPDF_EXPORT __attribute__((visibility("default")))
#else
#define LYNPDF_EXPORT
#endif
