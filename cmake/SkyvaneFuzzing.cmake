# skyvane_add_fuzz_test(<name> SOURCE_DIR <dir> FUZZERS <target>... [CORPORA <dir>...] MAX_LEN <bytes>
#                       [SECONDS <s>] [UBSAN_SUPPRESSIONS <file>])
#
# Registers a test that builds the libFuzzer targets of the stand-alone project in <dir> with clang in a
# folder of its own (the main build may use g++; the build has 600 s) and runs each for <s> seconds (20 by default) over a
# copy of its seed folder: CORPORA in the order of FUZZERS, or <dir>/corpus for a single target.
# Nothing is registered without clang.
function(skyvane_add_fuzz_test name)
    cmake_parse_arguments(F "" "SOURCE_DIR;MAX_LEN;SECONDS;UBSAN_SUPPRESSIONS" "FUZZERS;CORPORA" ${ARGN})
    if(NOT F_SECONDS)
        set(F_SECONDS 20)
    endif()
    if(NOT F_CORPORA)
        set(F_CORPORA ${F_SOURCE_DIR}/corpus)
    endif()
    find_program(SKYVANE_FUZZ_CC NAMES clang-14 clang)
    find_program(SKYVANE_FUZZ_CXX NAMES clang++-14 clang++)
    if(NOT SKYVANE_FUZZ_CC OR NOT SKYVANE_FUZZ_CXX)
        message(STATUS "clang not found: the fuzz test ${name} is not registered")
        return()
    endif()
    list(LENGTH F_FUZZERS count)
    math(EXPR timeout "${count} * ${F_SECONDS} + 600")
    string(REPLACE ";" "," fuzzers "${F_FUZZERS}")
    string(REPLACE ";" "," corpora "${F_CORPORA}")
    set(extra)
    if(F_UBSAN_SUPPRESSIONS)
        set(extra -DUBSAN_SUPPRESSIONS=${F_UBSAN_SUPPRESSIONS})
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${F_SOURCE_DIR}
            -DBUILD_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-build
            -DC_COMPILER=${SKYVANE_FUZZ_CC} -DCXX_COMPILER=${SKYVANE_FUZZ_CXX}
            -DSECONDS=${F_SECONDS} -DFUZZERS=${fuzzers} -DCORPORA=${corpora} -DMAX_LEN=${F_MAX_LEN}
            ${extra}
            -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT ${timeout})
endfunction()
