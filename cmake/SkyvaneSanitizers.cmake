# SKYVANE_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
option(SKYVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# SKYVANE_TSAN=ON builds everything with ThreadSanitizer instead (it cannot be combined with ASan). Code
# it is to check must be built with it; libraries from the system are not (their own locks and threads
# are invisible to it), hence the suppression files next to the runs (tests/tsan*.supp).
option(SKYVANE_TSAN "Build with ThreadSanitizer" OFF)
if(SKYVANE_TSAN)
    if(SKYVANE_SANITIZE)
        message(FATAL_ERROR "SKYVANE_TSAN and SKYVANE_SANITIZE exclude each other: configure one tree for each")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(SKYVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)

    # Every sanitized test program carries the whole static stack with full debug info and the
    # sanitizers' per-check data, about half a gigabyte each before these two flags: relative
    # relocations packed (DT_RELR) and debug sections compressed at link roughly halve that, so the
    # tree fits on a build machine's disk. Stack traces still resolve to file and line.
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SKYVANE_LINKER_PACKS_RELOCS)
    if(SKYVANE_LINKER_PACKS_RELOCS)
        add_link_options(-Wl,-z,pack-relative-relocs)
    endif()
    check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" SKYVANE_LINKER_COMPRESSES_DEBUG)
    if(SKYVANE_LINKER_COMPRESSES_DEBUG)
        add_link_options(-Wl,--compress-debug-sections=zlib)
    endif()
endif()
