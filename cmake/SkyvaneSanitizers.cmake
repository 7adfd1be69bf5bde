# SKYVANE_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
option(SKYVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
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
