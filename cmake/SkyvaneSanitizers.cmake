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

    # The tree's size. Every sanitized test program carries the whole static stack it tests, and with
    # full debug info and every check's data that came to some 24 GB for the tree, more than a build
    # machine's disk had free. Two things shrink it to well under half, keeping every check that finds
    # a fault on this machine:
    # - line tables only (-g1): a report's stack still names function, file and line; what goes is the
    #   description of types and local variables for a debugger (SKYVANE_SANITIZE_FULL_DEBUG=ON keeps it);
    # - in C++ code, no null and alignment checks: each check site carried a record that AddressSanitizer
    #   then padded to 64 bytes, most of each program's data. A null pointer that is followed still stops
    #   the program with AddressSanitizer's report, and x86 reads unaligned data correctly. The C code of
    #   libParlo, which reads the wire formats, keeps both.
    option(SKYVANE_SANITIZE_FULL_DEBUG "Full debug info in the sanitized build" OFF)
    if(NOT SKYVANE_SANITIZE_FULL_DEBUG)
        add_compile_options(-g1)
    endif()
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-sanitize=null,alignment>)

    # Relative relocations packed (DT_RELR) and debug sections compressed at link shrink each program
    # further.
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
