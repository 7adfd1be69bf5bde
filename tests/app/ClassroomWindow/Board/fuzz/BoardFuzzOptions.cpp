// Sanitizer defaults shared by the board fuzzers (the environment's ASAN_OPTIONS still win).
//
// One board input allocates and frees thousands of small objects. With AddressSanitizer's default
// quarantine of 256 MB the leak checks libFuzzer runs after inputs that keep memory get slower as the
// quarantine fills, until a run does a tenth of the inputs it did at the start. A 16 MB quarantine
// still catches a use after free of what the last inputs freed.
//
// A fuzzer may add options of its own by defining skyvane_fuzz_extra_asan_options().
extern "C" __attribute__((weak)) const char* skyvane_fuzz_extra_asan_options();
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    if (skyvane_fuzz_extra_asan_options) return skyvane_fuzz_extra_asan_options();
    return "quarantine_size_mb=16";
}
